// Replacing a file without ever losing it: the new bytes go to a temporary
// file in the target's folder, are synced, and the temporary file is
// renamed over the target. On any failure the old file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace archive {

// True when the target now holds exactly bytes; else error says why (the
// system's text) and the target is untouched.
bool ReplaceFile(const QString& target, const QByteArray& bytes, QString* error = nullptr);

}  // namespace archive
