/*
 * Maps message numbers to the Italian texts shown to the user and shows them in prompts. Numbers 1
 * to 37 come from one shared table, and those from 38 on from one of two short tails picked by
 * IsTotogol(), so the same number can read differently in the two games. ShowMessage sends the
 * text through shell::ComposeMessage with the caller's words before prompting. The unsaved-columns
 * and plain prompts build or take their text without the tables.
 */
#include "archive/messages.h"

#include "archive/game.h"
#include "shell/messages.h"
#include "ui/prompt.h"

#include <array>

namespace archive {
namespace {

// Entries 1..37 are the same in both programs; 22 has no text.
constexpr std::array<const char*, 38> kCommon = {
    nullptr,
    "Dati incompleti: completare specifica punteggi",
    "Impossibile creare il file temporaneo",
    "Impossibile creare/salvare sul file corrente",
    "Impossibile aprire il file ",
    "Impossibile leggere sul file ",
    "Operazione non disponibile: occorre selezionare un sistema ",
    "Nome invalido o nome duplicato",
    "Vuoi salvare i dati correnti?",
    "Impossibile registrare nuovo nome",
    "Impossibile attivare il calcolo",
    "Impossibile creare un'altra finestra. Max num:",
    "Impossibile cancellare la finestra iniziale",
    "Operazione non disponibile: occorre selezionare un pronostico",
    "Colonna incompleta",
    "Errore di sistema: uscire dall'applicazione",
    "Impossibile aggiungere/togliere condizione in link/tra",
    "Specificare almeno una condizione in link/tra",
    "Errore: Impossibile completare l'operazione di copia",
    "Errore nella specifica dell'intervallo",
    "Specificare un nome valido",
    "Specificare:  num. doppie - num. triple (es. 7-3)",
    nullptr,
    "Attenzione: le modifiche apportate alle sezioni del pronostico possono rendere incongruente il sistema. "
    "Vuoi controllare subito la consistenza delle condizioni?",
    "Non è possibile rimuovere il pronostico corrente",
    "Verifica che la sezione ridotta contenga almeno due partite e nessuna 'fissa'",
    "Il riduttore scelto si applica ad una diversa combinazione di doppie-triple",
    "Archivio dei riduttori non trovato",
    "I dati incompatibili con l'attuale definizione di sezione condizionata sono stati cancellati.",
    "Attenzione: il file colonnare selezionato sostituirà quello già definito. Vuoi continuare?",
    "Non è disponibile alcun risultato. Eseguire un calcolo con l'opzione 'Salva risultati' prima di richiedere "
    "questa funzione",
    "Specificare un file colonnare (non vuoto)",
    "La condizione appartiene a condizioni di tipo link/tra. Vuoi comunque cancellarla? ",
    "Il riduttore specificato non è stato trovato",
    "Errore di scrittura su file",
    "Errore di lettura dal file",
    "Impossibile aprire il file",
    "Il numero di righe specificate non consente il salvataggio in questo formato.",
};

// Messages 38 to 40 for Totogol: index 0 is message 38. Number 38 is a format error here but a
// memory error in the other tail, while 39 reports an empty clipboard in both.
constexpr std::array<const char*, 3> kQuintarchTail = {
    "Il formato del file non è quello richiesto.",
    "La Clipboard non contiene dati",
    "Errore di sistema: memoria insufficente per completare l'operazione",
};

// Messages 38 and 39 when the game is not Totogol; 40 has no text there.
constexpr std::array<const char*, 2> kTernarchTail = {
    "Errore di sistema : Memoria insufficente per completare l'operazione!",
    "La clipboard non contiene dati !",
};

}  // namespace

// A number outside the tables gives a null QString, not an error. Number 40, for example, is index
// 2 of the Totogol tail and falls through every branch in the other game. The tables must stay
// UTF-8 because of their accented letters.
QString MessageText(int n) {
  const char* text = nullptr;
  // The lower bound also keeps a negative number from turning into a huge size_t index.
  if (n >= 1 && n < int(kCommon.size()))
    text = kCommon[size_t(n)];
  else if (IsTotogol() && n >= 38 && n < 38 + int(kQuintarchTail.size()))
    text = kQuintarchTail[size_t(n - 38)];
  else if (!IsTotogol() && n >= 38 && n < 38 + int(kTernarchTail.size()))
    text = kTernarchTail[size_t(n - 38)];
  // Entry 22 is a null pointer inside the valid range, so it ends here like an unknown number.
  return text != nullptr ? QString::fromUtf8(text) : QString();
}

// A number without text still beeps and prompts; the words are then composed with an empty string.
void ShowMessage(int16_t n, const QStringList& words) {
  const QString text = shell::ComposeMessage(MessageText(n), words);
  ui::prompts().beep();
  ui::prompts().message({text, QStringLiteral("Errore"), ui::Icon::Critical, ui::Buttons::Ok, 0}, nullptr);
}

// Only 1 takes the singular; 0 would read as a plural. Repeated symbols are mentioned for Totogol
// alone, where a number given twice makes a column incomplete.
QString UnsavedColumnsText(int n) {
  QString tail;
  if (IsTotogol())
    tail = n == 1 ? QStringLiteral(" colonna è incompleta o contiene simboli duplicati.")
                  : QStringLiteral(" colonne sono incomplete o contengono simboli duplicati.");
  else
    tail = n == 1 ? QStringLiteral(" colonna è incompleta.") : QStringLiteral(" colonne sono incomplete.");
  return QStringLiteral("Non tutte le colonne sono state salvate !\n ") + QString::number(n) + tail;
}

// Unlike ShowMessage, this does not beep.
void ShowUnsavedColumns(int n) {
  ui::prompts().message({UnsavedColumnsText(n), QStringLiteral("Attenzione"), ui::Icon::Critical, ui::Buttons::Ok, 0},
                        nullptr);
}

void ShowPlain(const QString& text) {
  ui::prompts().message({text, Product(), ui::Icon::None, ui::Buttons::Ok, 0}, nullptr);
}

}  // namespace archive
