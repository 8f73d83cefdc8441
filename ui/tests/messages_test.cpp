/*
 * Holds the texts of the numbered messages and file errors and checks that the show routines bring
 * them up in the right box. The tables are filled before each test, then a routine is called and
 * its beep and box are read back from the script, which is cleared between the cases of a loop.
 * The same path covers added words, numbers without a text, questions with their answers, and
 * system error codes turned into file errors. The handler for fatal errors is shared by the whole
 * process, so it is removed before and after each test.
 */
#include "shell/messages.h"
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using ui::ScriptedPrompts;

struct Case {
  int n;
  const char* text;
};

// The texts as the users know them, trailing blanks included.
const Case kMessages[] = {
    {1, "Dati incompleti: completare specifica punteggi"},
    {2, "Impossibile creare il file"},
    {3, "Impossibile creare/salvare sul file corrente"},
    {4, "Impossibile aprire il file "},
    {5, "Impossibile leggere sul file "},
    {6, "Operazione non disponibile: occorre selezionare un sistema "},
    {7, "Nome invalido o nome duplicato"},
    {8, "Vuoi salvare i dati correnti?"},
    {9, "Impossibile registrare nuovo nome"},
    {10, "Impossibile attivare il calcolo"},
    {11, "Impossibile creare un'altra finestra. Max num:"},
    {12, "Impossibile cancellare la finestra iniziale"},
    {13, "Operazione non disponibile: occorre selezionare un pronostico"},
    {14, "Colonna inammissibile"},
    {15, "Errore di sistema: uscire dall'applicazione"},
    {16, "Impossibile aggiungere/togliere condizione in link/tra"},
    {17, "Specificare almeno una condizione in link/tra"},
    {18, "Errore: Impossibile completare l'operazione di copia"},
    {19, "Errore nella specifica dell'intervallo"},
    {20, "Specificare un nome valido"},
    {21, "Specificare:  num. doppie - num. triple (es. 7-3)"},
    {22, "Il file esiste già: scegliere se usare un altro nome o sovrascrivere il file esistente"},
    {23, "Attenzione: le modifiche apportate alle sezioni del pronostico possono rendere incongruente il sistema. "
         "Vuoi controllare subito la consistenza delle condizioni?"},
    {24, "Non è possibile rimuovere il pronostico corrente"},
    {25, "Verifica che la sezione ridotta contenga almeno due partite"},
    {26, "Il riduttore scelto si applica ad un diverso numero di partite"},
    {27, "Archivio dei riduttori non trovato"},
    {28, "I dati incompatibili con l'attuale definizione di sezione condizionata sono stati cancellati."},
    {29, "Attenzione: il file colonnare selezionato sostituirà quello già definito. Vuoi continuare?"},
    {30, "Non è disponibile alcun risultato. Eseguire un calcolo con l'opzione 'Salva risultati' prima di "
         "richiedere questa funzione"},
    {31, "Specificare un file colonnare valido"},
    {32, "La condizione appartiene a condizioni di tipo link/tra. Vuoi comunque cancellarla? "},
    {33, "Il riduttore specificato non è stato trovato"},
    {34, "Operazione abortita (memoria esaurita)"},
    {35, "Impossibile accedere ai dati della clipboard"},
    {36, "Il file selezionato è di tipo errato"},
    {37, "Impossibile eseguire l'applicazione "},
    {38, "Non è possibile copiare condizioni di tipo Link e Tra"},
    {39, "Statistiche non disponibili"},
    {40, "Attenzione: verranno usati solo i primi 9 punteggi specificati"},
    {41, "Impossibile impaginare: dimensioni font/pagina non compatibili"},
    {42, "Errore nella specifica dell'adattamento "},
    {43, "Numero di partite inferiore allo sviluppo specificato"},
    {44, "La somma degli sviluppi non deve superare 8."},
    {45, "Verificare la configurazione dell'applicazione dal menu Strumenti/Configurazione (dati mancanti o "
         "inesatti)"},
    {46, "Il valore risultante non è rappresentabile e sarà sostituito con zero."},
    {47, "Dati scorretti: specificare un'opportuna azione"},
    {48, "Numero di quote non valido"},
    {49, "Vuoi abbandonare le modifiche e uscire?"},
};

// The numbers have gaps, such as 56 and 60. These have no text here and are tested separately with
// their fallback.
const Case kFileErrors[] = {
    {52, "nome file non corretto"},
    {53, "file non trovato"},
    {54, "Bad file mode"},
    {55, "file già in uso"},
    {57, "errore del dispositvio di I/O"},
    {58, "il file già esiste"},
    {59, "Bad record length"},
    {61, "disco pieno"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {67, "troppi files in uso"},
    {68, "dispositivo non disponibile"},
    {70, "permesso di accesso negato"},
    {71, "disco non pronto"},
    {74, "non si può rinominare il file su un altro drive"},
    {75, "errore di accesso al path/file"},
    {76, "file/directory non trovato"},
};

class Messages : public testing::Test {
 protected:
  void SetUp() override {
    // Both tables are filled before anything is shown, since the show routines and FileErrorText
    // take their texts from them.
    shell::InitMessageTable();
    shell::InitFileErrorTable();
    shell::SetFatalErrorHandler(nullptr);
  }
  // A test's handler captures its local counters by reference, so it must be gone before another
  // test can raise a fatal error.
  void TearDown() override { shell::SetFatalErrorHandler(nullptr); }

  // The one box of a show routine, after its beep.
  ScriptedPrompts::Record onlyBox() const {
    const auto& r = script.records();
    // EXPECT is used because ASSERT cannot return from a function that gives back a value. The
    // count is therefore tested again below, which keeps r[1] from being read when it is not
    // there.
    EXPECT_EQ(r.size(), 2u);
    if (r.size() != 2) return {};
    // The order matters too: the beep is recorded before the box.
    EXPECT_EQ(r[0].kind, ScriptedPrompts::Kind::Beep);
    EXPECT_EQ(r[1].kind, ScriptedPrompts::Kind::Message);
    return r[1];
  }

  ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
};

TEST_F(Messages, EveryNumberedMessageShowsItsTextAsACriticalErrorBox) {
  for (const Case& c : kMessages) {
    // onlyBox expects exactly two records, so those of the message before have to go first.
    script.clear();
    shell::ShowError(int16_t(c.n));
    const auto box = onlyBox();
    // The texts hold accented letters, so they are decoded as UTF-8 and compared in full, trailing
    // blanks included.
    EXPECT_EQ(box.message.text, QString::fromUtf8(c.text)) << "message " << c.n;
    EXPECT_EQ(box.message.title, QStringLiteral("Errore"));
    EXPECT_EQ(box.message.icon, ui::Icon::Critical);
    EXPECT_EQ(box.message.buttons, ui::Buttons::Ok);
  }
}

TEST_F(Messages, WordsFollowTheTextEachAfterOneBlankAndTrimmed) {
  struct WordsCase {
    int n;
    QStringList words;
    const char* shown;
  };
  // Each word is trimmed and then joined with one blank, so "  a  " and " b" add " a b". The text
  // itself is not trimmed, hence the two blanks after messages 4 and 37. An empty word still adds
  // its blank, as the last case shows.
  const WordsCase cases[] = {
      // A text with its own trailing blank shows two before the word.
      {4, {QStringLiteral("x.qsy: risulta già aperto")}, "Impossibile aprire il file  x.qsy: risulta già aperto"},
      {37, {QStringLiteral("/opt/quintor/quintally")}, "Impossibile eseguire l'applicazione  /opt/quintor/quintally"},
      {3, {QStringLiteral("  a  "), QStringLiteral(" b")}, "Impossibile creare/salvare sul file corrente a b"},
      {3, {QStringLiteral(". Configurazione calcolo")}, "Impossibile creare/salvare sul file corrente . Configurazione calcolo"},
      {2, {QString()}, "Impossibile creare il file "},
  };
  for (const WordsCase& c : cases) {
    script.clear();
    shell::ShowError(int16_t(c.n), false, c.words);
    EXPECT_EQ(onlyBox().message.text, QString::fromUtf8(c.shown));
  }
}

TEST_F(Messages, NumbersOutsideTheTableShowTheirNumberInsteadOfFailing) {
  // 0 and 50 lie just outside the numbers 1 to 49, -3 is negative and 32767 is the largest
  // int16_t. Each must give the fallback, for example "messaggio 50", and not read beyond the
  // table.
  for (int n : {0, 50, -3, 32767}) {
    script.clear();
    shell::ShowError(int16_t(n));
    EXPECT_EQ(onlyBox().message.text, QStringLiteral("messaggio %1").arg(n));
  }
}

TEST_F(Messages, AFatalErrorShowsTheAnomalyBoxThenRunsTheShutdown) {
  int shutdowns = 0;
  // The check inside the handler proves the order, because both boxes must already be recorded
  // when it runs. The count afterwards proves that it ran exactly once.
  shell::SetFatalErrorHandler([&] {
    // The boxes come first, the shutdown after them.
    EXPECT_EQ(script.messages().size(), 2u);
    ++shutdowns;
  });
  shell::ShowError(15, true);
  const auto boxes = script.messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].message.text, QStringLiteral("Errore di sistema: uscire dall'applicazione"));
  EXPECT_EQ(boxes[1].message.text, QString::fromUtf8(shell::kAnomalyText));
  EXPECT_EQ(boxes[1].message.title, QStringLiteral("Errore"));
  EXPECT_EQ(boxes[1].message.icon, ui::Icon::Critical);
  // Two boxes but a single beep, so onlyBox, which expects one of each, cannot be used here.
  EXPECT_EQ(script.beeps(), 1);
  EXPECT_EQ(shutdowns, 1);

  script.clear();
  // The same message without the fatal flag shows only its own box and leaves the shutdown count
  // at 1.
  shell::ShowError(15, false);
  EXPECT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(shutdowns, 1);
}

TEST_F(Messages, AskMessageIsTrueOnlyForTheAnswerItsButtonsExpect) {
  struct AskCase {
    int16_t buttons;
    ui::Answer answer;
    bool result;
    ui::Buttons shown;
    ui::Icon icon;
  };
  // The buttons word is a sum of the button set and the icon, as the rows show: 4 alone is yes and
  // no without an icon, and 36 = 4 + 32 adds the question mark. Likewise 21 = 5 + 16 is retry and
  // cancel with the critical icon, and 35 = 3 + 32 is yes, no and cancel with the question mark.
  // The result depends on the whole word, so Yes counts for 36 but not for 4 or 35.
  const AskCase cases[] = {
      {36, ui::Answer::Yes, true, ui::Buttons::YesNo, ui::Icon::Question},
      {36, ui::Answer::No, false, ui::Buttons::YesNo, ui::Icon::Question},
      {21, ui::Answer::Retry, true, ui::Buttons::RetryCancel, ui::Icon::Critical},
      {21, ui::Answer::Cancel, false, ui::Buttons::RetryCancel, ui::Icon::Critical},
      // Any other buttons word expects nothing, not even OK.
      {0, ui::Answer::Ok, false, ui::Buttons::Ok, ui::Icon::None},
      {4, ui::Answer::Yes, false, ui::Buttons::YesNo, ui::Icon::None},
      {35, ui::Answer::Yes, false, ui::Buttons::YesNoCancel, ui::Icon::Question},
  };
  for (const AskCase& c : cases) {
    script.clear();
    // The answer is given before the question, as AskMessage returns only after the box has been
    // answered.
    script.answer(c.answer);
    EXPECT_EQ(shell::AskMessage(8, c.buttons), c.result) << "buttons " << c.buttons;
    const auto box = onlyBox();
    EXPECT_EQ(box.message.text, QStringLiteral("Vuoi salvare i dati correnti?"));
    EXPECT_EQ(box.message.title, QStringLiteral("Attenzione"));
    EXPECT_EQ(box.message.buttons, c.shown);
    EXPECT_EQ(box.message.icon, c.icon);
    // Zero here means the box really took the answer set above, so a false result comes from that
    // answer and not from a box left without one.
    EXPECT_EQ(script.unscripted(), 0);
  }
}

TEST_F(Messages, EveryFileErrorShowsItsTextAsACriticalErrorBox) {
  for (const Case& c : kFileErrors) {
    script.clear();
    shell::ShowFileError(int16_t(c.n), {QStringLiteral(" prova.qsy ")});
    const auto box = onlyBox();
    // The word is passed with blanks on both sides and appears trimmed after a single one, so 53
    // shows "file non trovato prova.qsy".
    EXPECT_EQ(box.message.text, QString::fromUtf8(c.text) + QStringLiteral(" prova.qsy")) << "error " << c.n;
    EXPECT_EQ(box.message.title, QStringLiteral("Errore"));
    EXPECT_EQ(box.message.icon, ui::Icon::Critical);
    EXPECT_EQ(box.message.buttons, ui::Buttons::Ok);
  }
}

TEST_F(Messages, FileErrorsWithoutATextShowTheRunTimesOwnAndAreNeverFatal) {
  int shutdowns = 0;
  shell::SetFatalErrorHandler([&] { ++shutdowns; });
  // The gaps between 52 and 76, then the numbers just below and above that range, and zero.
  for (int n : {56, 60, 64, 65, 66, 69, 72, 73, 51, 77, 0}) {
    script.clear();
    shell::ShowFileError(int16_t(n));
    EXPECT_EQ(onlyBox().message.text, QStringLiteral("Errore %1").arg(n));
    // FileErrorText stays empty for these numbers, so "Errore 56" is made up by the show routine
    // and a caller can still tell that there is no text.
    EXPECT_TRUE(shell::FileErrorText(n).isEmpty());
  }
  // The handler is set for the whole loop, so a single shutdown by one of the numbers would show
  // here.
  EXPECT_EQ(shutdowns, 0);
}

TEST_F(Messages, ErrnoValuesShowTheirFileErrorOrTheSystemsText) {
  // Several codes may share one file error: EACCES and EPERM both give 70, ENOTDIR and EISDIR both
  // give 75. The mapping therefore cannot be turned back into a single errno.
  const struct {
    int e;
    int fileError;
  } mapped[] = {{ENOENT, 53}, {EBUSY, 55}, {EIO, 57}, {EEXIST, 58}, {ENOSPC, 61}, {EMFILE, 67},
                {ENXIO, 68},  {EACCES, 70}, {EPERM, 70}, {EXDEV, 74}, {ENOTDIR, 75}, {EISDIR, 75}};
  for (const auto& m : mapped) {
    EXPECT_EQ(shell::FileErrorFromErrno(m.e), m.fileError);
    script.clear();
    shell::ShowFileErrorErrno(m.e, {QStringLiteral("a.qsy")});
    // The expected text is built from the file error's own, so ENOENT gives 53 and shows "file non
    // trovato a.qsy".
    EXPECT_EQ(onlyBox().message.text, shell::FileErrorText(m.fileError) + QStringLiteral(" a.qsy"));
  }
  // Zero means that the code has no file error. ShowFileErrorErrno then shows the system's
  // description of the errno value instead of "Errore 0".
  EXPECT_EQ(shell::FileErrorFromErrno(ELOOP), 0);
  script.clear();
  shell::ShowFileErrorErrno(ELOOP);
  EXPECT_EQ(onlyBox().message.text, QString::fromLocal8Bit(std::strerror(ELOOP)));
}

}  // namespace
