// Replacing a file without ever losing it: the new bytes go to a temporary
// file in the target's folder, are synced, and the temporary file is
// renamed over the target. On any failure the old file stays as it was.
// Copies a killed writer left in the folder are removed when it is next
// written to or opened from.
#pragma once

#include <QByteArray>
#include <QString>

namespace archive {

// True when the target now holds exactly bytes; else error says why (the
// system's text) and the target is untouched.
bool ReplaceFile(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// Removes from folder the copies that writers killed before their rename
// left behind: those of target, and those of any archive or column file.
// A copy still held by its writer, or not the user's own plain file, stays.
void RemoveLeftoverCopies(const QString& folder, const QString& target = QString());

}  // namespace archive
