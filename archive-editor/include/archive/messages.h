// The editors' numbered messages (Quintarch 1-40, Ternarch 1-39, both
// without 22) and the boxes built on them.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace archive {

inline constexpr int16_t kMsgCannotCreateTemp = 2;
inline constexpr int16_t kMsgWriteError = 34;
inline constexpr int16_t kMsgCannotOpen = 36;
inline constexpr int16_t kMsgWrongFormat = 38;  // Quintarch

// The text of message n in the running game's table; empty where the table
// has none.
QString MessageText(int n);

// Message n and the words, each trimmed after one blank; a beep, then the
// critical box titled "Errore". The program always goes on.
void ShowMessage(int16_t n, const QStringList& words = {});

// The warning after a save that left n columns out.
QString UnsavedColumnsText(int n);
void ShowUnsavedColumns(int n);

// A box with the OK button under the program's title.
void ShowPlain(const QString& text);

}  // namespace archive
