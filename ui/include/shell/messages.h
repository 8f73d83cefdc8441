// The numbered messages of the main program (1..49) and the texts of the
// file errors (52..76), and the three routines that show them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace shell {

inline constexpr int kMessageCount = 49;
inline constexpr int kFirstFileError = 52;
inline constexpr int kLastFileError = 76;

inline constexpr char kAnomalyText[] =
    "Si è verificata una condizione anomala. L'applicazione viene chiusa per evitare eventuali perdite dei dati";

void InitMessageTable();
void InitFileErrorTable();

// Message n; "messaggio n" for a number outside 1..49.
QString MessageText(int n);
// The table's text of a file error, empty where it has none.
QString FileErrorText(int errorNumber);
// The file error of an errno value, 0 when there is none.
int FileErrorFromErrno(int errnoValue);

// text, then " " and each word trimmed.
QString ComposeMessage(QString text, const QStringList& words);

// The critical box titled "Errore", after a beep. A fatal error then shows
// the anomaly text and runs the fatal handler (the main window's close,
// with its usual questions).
void ShowError(int16_t n, bool fatal = false, const QStringList& words = {});
// A question titled "Attenzione" with the classic buttons word: 21 is true
// for Retry, 36 for Yes; every other word gives false.
bool AskMessage(int16_t n, int16_t buttons, const QStringList& words = {});
// A file error by its number; where the table has no text, the run time's
// own ("Errore n"). Never fatal.
void ShowFileError(int16_t errorNumber, const QStringList& words = {});
// The same for an errno value: its file error's text, else strerror's.
void ShowFileErrorErrno(int errnoValue, const QStringList& words = {});

void SetFatalErrorHandler(std::function<void()> handler);

}  // namespace shell
