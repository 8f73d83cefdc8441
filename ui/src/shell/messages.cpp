/*
 * Turns message numbers, file error numbers and errno values into Italian texts and shows them
 * through the prompt service. Two tables, each built on first use, hold the texts; lookups outside
 * them give a substitute or a null text, and the show functions fill the latter in. The path is
 * the same for errors and questions: find the text, append the caller's words, beep, then open the
 * box. A fatal error adds a second box and then runs the handler set with SetFatalErrorHandler.
 */
#include "shell/messages.h"

#include "shell/text.h"
#include "ui/prompt.h"

#include <array>
#include <cerrno>
#include <string.h>

namespace shell {
namespace {

using Table = std::array<QString, kMessageCount + 1>;
using FileTable = std::array<QString, kLastFileError - kFirstFileError + 2>;  // by error - 51

// The array has one slot more than there are messages, so that a message number is its own index;
// slot 0 stays null.
const Table& messageTable() {
  static const Table table = [] {
    Table t;
    t[1] = QStringLiteral("Dati incompleti: completare specifica punteggi");
    t[2] = QStringLiteral("Impossibile creare il file");
    t[3] = QStringLiteral("Impossibile creare/salvare sul file corrente");
    t[4] = QStringLiteral("Impossibile aprire il file ");
    t[5] = QStringLiteral("Impossibile leggere sul file ");
    t[6] = QStringLiteral("Operazione non disponibile: occorre selezionare un sistema ");
    t[7] = QStringLiteral("Nome invalido o nome duplicato");
    t[8] = QStringLiteral("Vuoi salvare i dati correnti?");
    t[9] = QStringLiteral("Impossibile registrare nuovo nome");
    t[10] = QStringLiteral("Impossibile attivare il calcolo");
    t[11] = QStringLiteral("Impossibile creare un'altra finestra. Max num:");
    t[12] = QStringLiteral("Impossibile cancellare la finestra iniziale");
    t[13] = QStringLiteral("Operazione non disponibile: occorre selezionare un pronostico");
    t[14] = QStringLiteral("Colonna inammissibile");
    t[15] = QStringLiteral("Errore di sistema: uscire dall'applicazione");
    t[16] = QStringLiteral("Impossibile aggiungere/togliere condizione in link/tra");
    t[17] = QStringLiteral("Specificare almeno una condizione in link/tra");
    t[18] = QStringLiteral("Errore: Impossibile completare l'operazione di copia");
    t[19] = QStringLiteral("Errore nella specifica dell'intervallo");
    t[20] = QStringLiteral("Specificare un nome valido");
    t[21] = QStringLiteral("Specificare:  num. doppie - num. triple (es. 7-3)");
    t[22] = QStringLiteral("Il file esiste già: scegliere se usare un altro nome o sovrascrivere il file esistente");
    t[23] = QStringLiteral(
        "Attenzione: le modifiche apportate alle sezioni del pronostico possono rendere incongruente il sistema. "
        "Vuoi controllare subito la consistenza delle condizioni?");
    t[24] = QStringLiteral("Non è possibile rimuovere il pronostico corrente");
    t[25] = QStringLiteral("Verifica che la sezione ridotta contenga almeno due partite");
    t[26] = QStringLiteral("Il riduttore scelto si applica ad un diverso numero di partite");
    t[27] = QStringLiteral("Archivio dei riduttori non trovato");
    t[28] = QStringLiteral(
        "I dati incompatibili con l'attuale definizione di sezione condizionata sono stati cancellati.");
    t[29] = QStringLiteral(
        "Attenzione: il file colonnare selezionato sostituirà quello già definito. Vuoi continuare?");
    t[30] = QStringLiteral(
        "Non è disponibile alcun risultato. Eseguire un calcolo con l'opzione 'Salva risultati' prima di "
        "richiedere questa funzione");
    t[31] = QStringLiteral("Specificare un file colonnare valido");
    t[32] = QStringLiteral("La condizione appartiene a condizioni di tipo link/tra. Vuoi comunque cancellarla? ");
    t[33] = QStringLiteral("Il riduttore specificato non è stato trovato");
    t[34] = QStringLiteral("Operazione abortita (memoria esaurita)");
    t[35] = QStringLiteral("Impossibile accedere ai dati della clipboard");
    t[36] = QStringLiteral("Il file selezionato è di tipo errato");
    t[37] = QStringLiteral("Impossibile eseguire l'applicazione ");
    t[38] = QStringLiteral("Non è possibile copiare condizioni di tipo Link e Tra");
    t[39] = QStringLiteral("Statistiche non disponibili");
    // The limit is joined in as a number, which makes the text read "solo i primi 9 punteggi
    // specificati".
    t[40] = QStringLiteral("Attenzione: verranno usati solo i primi ") + QString::number(9) +
            QStringLiteral(" punteggi specificati");
    t[41] = QStringLiteral("Impossibile impaginare: dimensioni font/pagina non compatibili");
    t[42] = QStringLiteral("Errore nella specifica dell'adattamento ");
    t[43] = QStringLiteral("Numero di partite inferiore allo sviluppo specificato");
    t[44] = QStringLiteral("La somma degli sviluppi non deve superare 8.");
    t[45] = QStringLiteral(
        "Verificare la configurazione dell'applicazione dal menu Strumenti/Configurazione (dati mancanti o "
        "inesatti)");
    t[46] = QStringLiteral("Il valore risultante non è rappresentabile e sarà sostituito con zero.");
    t[47] = QStringLiteral("Dati scorretti: specificare un'opportuna azione");
    t[48] = QStringLiteral("Numero di quote non valido");
    t[49] = QStringLiteral("Vuoi abbandonare le modifiche e uscire?");
    return t;
  }();
  return table;
}

// Error 53 lies at index 2. Numbers that get no text here, such as 56 and 60, keep a null one, and
// the show functions take that as the sign to use their fallback.
const FileTable& fileErrorTable() {
  static const FileTable table = [] {
    FileTable t;
    auto set = [&t](int error, const char* text) { t[size_t(error - 51)] = QString::fromUtf8(text); };
    set(52, "nome file non corretto");
    set(53, "file non trovato");
    set(54, "Bad file mode");
    set(55, "file già in uso");
    set(57, "errore del dispositvio di I/O");
    set(58, "il file già esiste");
    set(59, "Bad record length");
    set(61, "disco pieno");
    set(62, "Input past end of file");
    set(63, "Bad record number");
    set(67, "troppi files in uso");
    set(68, "dispositivo non disponibile");
    set(70, "permesso di accesso negato");
    set(71, "disco non pronto");
    set(74, "non si può rinominare il file su un altro drive");
    set(75, "errore di accesso al path/file");
    set(76, "file/directory non trovato");
    return t;
  }();
  return table;
}

// The handler lives inside the function so that it is constructed on first use, even when code
// that runs before main sets it.
std::function<void()>& fatalHandler() {
  static std::function<void()> handler;
  return handler;
}

void showCritical(const QString& text) {
  ui::Message m;
  m.text = text;
  m.title = QStringLiteral("Errore");
  m.icon = ui::Icon::Critical;
  m.buttons = ui::Buttons::Ok;
  ui::prompts().message(m, nullptr);
}

// The system's own wording for an errno value, in the locale's 8-bit encoding. The result must be
// read from the returned pointer, not from buf.
QString strerrorText(int e) {
  char buf[256];
  // GNU strerror_r: the text may or may not be in buf.
  const char* s = strerror_r(e, buf, sizeof buf);
  return QString::fromLocal8Bit(s != nullptr ? s : "");
}

void showFileErrorText(const QString& text, const QStringList& words) {
  ui::prompts().beep();
  showCritical(ComposeMessage(text, words));
}

}  // namespace

// Builds the table ahead of time. Lookups don't depend on this call, since the first of them would
// build it as well.
void InitMessageTable() { (void)messageTable(); }

void InitFileErrorTable() { (void)fileErrorTable(); }

// A number outside the table gives a text that names it, such as "messaggio 0", so the box is not
// left blank.
QString MessageText(int n) {
  if (n < 1 || n > kMessageCount) return QStringLiteral("messaggio %1").arg(n);
  return messageTable()[size_t(n)];
}

// The text is null both outside the range and for a number inside it that has no entry; callers
// need to test for it.
QString FileErrorText(int errorNumber) {
  if (errorNumber < kFirstFileError || errorNumber > kLastFileError) return QString();
  return fileErrorTable()[size_t(errorNumber - 51)];
}

// Several errno values can share one file error: EACCES, EPERM and EROFS become 70, "permesso di
// accesso negato". The 0 for the rest lies outside the table, which leads ShowFileErrorErrno to
// the system's wording.
int FileErrorFromErrno(int e) {
  switch (e) {
    case ENAMETOOLONG: return 52;
    case ENOENT: return 53;
    case EBUSY:
    case ETXTBSY: return 55;
    case EIO: return 57;
    case EEXIST: return 58;
    case ENOSPC:
    case EDQUOT: return 61;
    case EMFILE:
    case ENFILE: return 67;
    case ENXIO:
    case ENODEV: return 68;
    case EACCES:
    case EPERM:
    case EROFS: return 70;
    case EXDEV: return 74;
    case ENOTDIR:
    case EISDIR: return 75;
    default: return 0;
  }
}

// The text comes by value, so the caller's copy stays as it was. A blank goes before each word,
// even an empty one: "a" with "b" and "c" gives "a b c".
QString ComposeMessage(QString text, const QStringList& words) {
  for (const QString& w : words) {
    text += QLatin1Char(' ');
    text += TrimBlanks(w);
  }
  return text;
}

// With fatal set, the user closes two boxes before the handler runs. The function itself does not
// end the program: with no handler set, or with one that returns, control goes back to the caller.
void ShowError(int16_t n, bool fatal, const QStringList& words) {
  ui::prompts().beep();
  showCritical(ComposeMessage(MessageText(n), words));
  if (!fatal) return;
  showCritical(QString::fromUtf8(kAnomalyText));
  if (fatalHandler()) fatalHandler()();
}

// True means Retry for style 21 and Yes for style 36. With other styles the box is still shown,
// but the result is false whatever the user answers, so a new style needs its own line here.
bool AskMessage(int16_t n, int16_t buttons, const QStringList& words) {
  ui::prompts().beep();
  const ui::Message m =
      ui::messageFromStyle(ComposeMessage(MessageText(n), words), buttons, QStringLiteral("Attenzione"));
  const ui::Answer a = ui::prompts().message(m, nullptr);
  if (buttons == 21) return a == ui::Answer::Retry;
  if (buttons == 36) return a == ui::Answer::Yes;
  return false;
}

// A number without a text is shown as such, so 56 gives "Errore 56" followed by the words.
void ShowFileError(int16_t errorNumber, const QStringList& words) {
  QString text = FileErrorText(errorNumber);
  if (text.isEmpty()) text = QStringLiteral("Errore %1").arg(errorNumber);
  showFileErrorText(text, words);
}

// The errno value must be passed in as it was right after the failed call, because later calls may
// change errno. ENOENT becomes 53 and shows "file non trovato"; EINVAL has no number and shows the
// system's text.
void ShowFileErrorErrno(int errnoValue, const QStringList& words) {
  QString text = FileErrorText(FileErrorFromErrno(errnoValue));
  if (text.isEmpty()) text = strerrorText(errnoValue);
  showFileErrorText(text, words);
}

// Replaces the handler set before; an empty function removes it, and ShowError then just returns
// after its boxes.
void SetFatalErrorHandler(std::function<void()> handler) { fatalHandler() = std::move(handler); }

}  // namespace shell
