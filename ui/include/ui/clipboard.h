// Private clipboard formats: a registered format name stands for a MIME
// type of our own ("Quintor1.0" -> application/x-quintor-1.0) holding the
// same bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ui {

QString PrivateFormatMime(const QString& formatName);

// Empties the clipboard and puts the block there; false when the clipboard
// cannot be had or did not take it.
bool SetPrivateClipboardData(const QString& formatName, const QByteArray& block);
bool HasPrivateClipboardData(const QString& formatName);
// The block, or nothing when the clipboard holds none of that format.
std::optional<QByteArray> PrivateClipboardData(const QString& formatName);

}  // namespace ui
