/*
 * Puts a program's own data block on the system clipboard and reads it back, under a MIME type
 * derived from a format name. Writer and readers derive the type through the same function, so
 * they agree as long as they pass the same name.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {
namespace {

QClipboard* clipboard() {
  // QGuiApplication::clipboard() needs a GUI application object; callers treat null as no
  // clipboard.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

// "My Format10" gives application/x-my-format-10. Different names can meet in one type: "a b" and
// "a-b" both end in a-b.
QString PrivateFormatMime(const QString& formatName) {
  // Lower case; a hyphen where a name's letters give way to its version.
  QString sub;
  QChar previous;
  for (QChar c : formatName) {
    if (c.isDigit() && previous.isLetter()) sub += QLatin1Char('-');
    const bool plain = c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-'));
    sub += plain ? c.toLower() : QLatin1Char('-');
    previous = c;
  }
  return QStringLiteral("application/x-") + sub;
}

bool SetPrivateClipboardData(const QString& formatName, const QByteArray& block) {
  QClipboard* cb = clipboard();
  if (cb == nullptr) return false;
  const QString mime = PrivateFormatMime(formatName);
  auto* data = new QMimeData;
  data->setData(mime, block);
  cb->setMimeData(data);  // the clipboard owns it now
  // Reads the clipboard back to learn whether the block arrived; only its size is compared, not
  // its bytes.
  const QMimeData* now = cb->mimeData();
  return now != nullptr && now->hasFormat(mime) && now->data(mime).size() == block.size();
}

bool HasPrivateClipboardData(const QString& formatName) {
  QClipboard* cb = clipboard();
  if (cb == nullptr) return false;
  const QMimeData* data = cb->mimeData();
  return data != nullptr && data->hasFormat(PrivateFormatMime(formatName));
}

std::optional<QByteArray> PrivateClipboardData(const QString& formatName) {
  QClipboard* cb = clipboard();
  if (cb == nullptr) return std::nullopt;
  const QMimeData* data = cb->mimeData();
  const QString mime = PrivateFormatMime(formatName);
  // An absent format gives nullopt, which differs from a block that is present but empty.
  if (data == nullptr || !data->hasFormat(mime)) return std::nullopt;
  return data->data(mime);
}

}  // namespace ui
