// The transfer buffer behind the private clipboard format "Quintor1.0":
// one block of fixed capacity filled by typed writes and published whole,
// and a bounded reader over a pasted block.
//
// The pasted block may come from any program, so every read is checked
// against the block's end; the element reader also checks the layout of
// the copied elements (kind slot, items of name and data, end marks).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace shell {

inline constexpr int32_t kClipCapacity = 64000;
inline constexpr char kClipFormatName[] = "Quintor1.0";
inline constexpr int32_t kClipElementEnd = -1;
inline constexpr int32_t kClipBlockEnd = -2;
// The longest item name an element folder can hold.
inline constexpr int32_t kClipMaxItemName = 31;

void RegisterClipFormat();
// Forgets the block of the last copy; every copy starts here.
void ClipReset();
// Makes sure n more bytes fit; otherwise message 34, the block is freed and
// the answer is false.
bool ClipReserve(int32_t n);
bool ClipWriteLong(int32_t value);
bool ClipWriteBytes(const void* bytes, int32_t n);
inline bool ClipWriteBytes(const QByteArray& bytes) { return ClipWriteBytes(bytes.constData(), int32_t(bytes.size())); }
// Puts the bytes written so far on the clipboard (message 35 when it cannot
// be had or refuses them); true when the clipboard took them.
bool ClipPublish(QWidget* owner);
void ClipFree();
int32_t ClipWritePos();
int32_t ClipSize();

bool ClipboardHasElements();

// A read position in a pasted block.
class ClipReader {
 public:
  explicit ClipReader(QByteArray block) : block_(std::move(block)) {}
  int32_t position() const { return pos_; }
  int32_t size() const { return int32_t(block_.size()); }
  int32_t remaining() const { return size() - pos_; }
  // The next n bytes, advancing; nullptr (nothing moves) when fewer remain.
  const char* take(int32_t n);

 private:
  QByteArray block_;
  int32_t pos_ = 0;
};

// The clipboard's block of the private format; message 35 when there is none.
std::optional<ClipReader> ClipOpenForPaste();

// Each is false, reading nothing, when the block ends too soon.
bool ClipReadLong(ClipReader& r, int32_t& value);
bool ClipReadBytes(ClipReader& r, QByteArray& bytes, int32_t n);
// n bytes; the text ends at the first zero among them.
bool ClipReadString(ClipReader& r, QString& text, int32_t n);

// The layout of copied elements.
enum class ClipRead { Ok, End, Bad };

// The next element's kind slot; End at the block's end mark, and also when
// the block stops before one; Bad for a slot that is not a kind folder.
ClipRead ClipReadElementStart(ClipReader& r, int32_t& kindSlot);
// The element's next item; End at its end mark; Bad for a length past the
// block or an item name that is empty, too long or not a plain name.
ClipRead ClipReadItem(ClipReader& r, QString& name, QByteArray& data);

}  // namespace shell
