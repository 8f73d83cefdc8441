/*
 * Builds a block of copied elements in memory, passes it to the clipboard and reads such a block
 * back. A copy appends numbers and bytes and ends with ClipPublish; a paste opens a ClipReader,
 * then alternates between an element start and its items until the end marks. The writers share
 * one static buffer, so two copies cannot be built at once, and a failed write discards everything
 * collected so far.
 */
#include "quintor/clipbuffer.h"

#include "qcrecords/kinds.h"
#include "shell/messages.h"
#include "shell/text.h"
#include "ui/clipboard.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <new>

namespace shell {
namespace {

// size is the capacity of the block, 0 while there is none; writePos is how many bytes of it are
// filled.
struct Buffer {
  QString format;
  std::unique_ptr<uint8_t[]> block;
  int32_t size = 0;
  int32_t writePos = 0;
};

Buffer& buffer() {
  static Buffer b;
  return b;
}

QString formatName() {
  const Buffer& b = buffer();
  return b.format.isEmpty() ? QString::fromLatin1(kClipFormatName) : b.format;
}

bool failReserve() {
  ShowError(34, false);
  ClipFree();
  return false;
}

// Refuses control characters, path separators, ':' and '!', so a pasted name cannot point outside
// its element. The cast to uchar keeps accented bytes from 0x80 up from looking negative and
// failing the first test.
bool plainItemName(const QByteArray& name) {
  if (name.isEmpty() || name.size() > kClipMaxItemName) return false;
  for (char ch : name) {
    const auto c = uchar(ch);
    if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '!') return false;
  }
  return true;
}

}  // namespace

void RegisterClipFormat() {
  buffer().format = QString::fromLatin1(kClipFormatName);
  ClipReset();
}

void ClipReset() {
  Buffer& b = buffer();
  b.block.reset();
  b.size = 0;
  b.writePos = 0;
}

void ClipFree() { ClipReset(); }

int32_t ClipWritePos() { return buffer().writePos; }

int32_t ClipSize() { return buffer().size; }

// Checks for room without moving writePos; the first call, even for 0 bytes, allocates the full
// capacity. The block does not grow, so a request beyond it fails and drops the buffer.
bool ClipReserve(int32_t n) {
  Buffer& b = buffer();
  if (n < 0) return failReserve();
  if (b.size == 0) {
    b.block.reset(new (std::nothrow) uint8_t[kClipCapacity]);
    if (!b.block) return failReserve();
    b.size = kClipCapacity;
    b.writePos = 0;
  }
  // Every reservation, the first one too, is measured against the capacity.
  if (int64_t(b.writePos) + n <= b.size) return true;
  return failReserve();
}

bool ClipWriteLong(int32_t value) {
  uint8_t le[4];
  qToLittleEndian(value, le);
  return ClipWriteBytes(le, 4);
}

// A null pointer is accepted only with no bytes to copy. A negative n is turned away by
// ClipReserve.
bool ClipWriteBytes(const void* bytes, int32_t n) {
  if (bytes == nullptr && n > 0) return failReserve();
  if (!ClipReserve(n)) return false;
  Buffer& b = buffer();
  if (n > 0) std::memcpy(b.block.get() + b.writePos, bytes, size_t(n));
  b.writePos += n;
  return true;
}

// Publishes only the filled part of the block. The buffer is empty afterwards whether this
// succeeds or not; with nothing collected it fails without a message.
bool ClipPublish(QWidget*) {
  Buffer& b = buffer();
  if (!b.block) {
    ClipFree();
    return false;
  }
  const QByteArray block(reinterpret_cast<const char*>(b.block.get()), b.writePos);
  if (!ui::SetPrivateClipboardData(formatName(), block)) {
    ShowError(35, false);
    ClipFree();
    return false;
  }
  // The clipboard holds its own copy; ours is done with.
  ClipFree();
  return true;
}

bool ClipboardHasElements() { return ui::HasPrivateClipboardData(formatName()); }

// Returns a pointer into the reader's own block, or null without moving when fewer than n bytes
// are left.
const char* ClipReader::take(int32_t n) {
  if (n < 0 || n > remaining()) return nullptr;
  const char* p = block_.constData() + pos_;
  pos_ += n;
  return p;
}

std::optional<ClipReader> ClipOpenForPaste() {
  std::optional<QByteArray> block = ui::PrivateClipboardData(formatName());
  if (!block) {
    ShowError(35, false);
    return std::nullopt;
  }
  return ClipReader(std::move(*block));
}

bool ClipReadLong(ClipReader& r, int32_t& value) {
  const char* p = r.take(4);
  if (p == nullptr) return false;
  value = qFromLittleEndian<int32_t>(p);
  return true;
}

bool ClipReadBytes(ClipReader& r, QByteArray& bytes, int32_t n) {
  const char* p = r.take(n);
  if (p == nullptr) return false;
  bytes = QByteArray(p, n);
  return true;
}

bool ClipReadString(ClipReader& r, QString& text, int32_t n) {
  const char* p = r.take(n);
  if (p == nullptr) return false;
  text = BytesToString(p, size_t(n));
  return true;
}

// Accepts only slots of kinds that have a folder in the tree; kindSlot is set on Ok alone.
ClipRead ClipReadElementStart(ClipReader& r, int32_t& kindSlot) {
  int32_t slot = 0;
  // A block that stops before its end mark ends as if it had one.
  if (!ClipReadLong(r, slot) || slot == kClipBlockEnd) return ClipRead::End;
  const quintcore::records::ElementKindRow* k = quintcore::records::FindKindBySlot(slot);
  if (k == nullptr || k->node != quintcore::records::KindNode::kKindFolder) return ClipRead::Bad;
  kindSlot = slot;
  return ClipRead::Ok;
}

// An item is a name length, the name, a data length and the data: a 4-byte name with 10 data bytes
// takes 4+4+4+10 = 22. A block that breaks off here is Bad, unlike one that stops between
// elements.
ClipRead ClipReadItem(ClipReader& r, QString& name, QByteArray& data) {
  int32_t n = 0;
  if (!ClipReadLong(r, n)) return ClipRead::Bad;
  if (n == kClipElementEnd) return ClipRead::End;
  QByteArray rawName;
  if (n < 1 || n > kClipMaxItemName || !ClipReadBytes(r, rawName, n) || !plainItemName(rawName)) return ClipRead::Bad;
  int32_t m = 0;
  if (!ClipReadLong(r, m) || !ClipReadBytes(r, data, m)) return ClipRead::Bad;
  name = BytesToString(rawName);
  return ClipRead::Ok;
}

}  // namespace shell
