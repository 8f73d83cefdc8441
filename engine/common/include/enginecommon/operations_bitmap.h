// The bit array under the column bitmaps of the operations between column
// files: one bit for each possible column of a game, bit (i mod W) of word
// (i / W) for W-bit words. Each game maps its columns to bit indexes; the
// calls are inline, as they run once for every column of every input.
#ifndef ENGINECOMMON_OPERATIONS_BITMAP_H
#define ENGINECOMMON_OPERATIONS_BITMAP_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace enginecommon {

template <class Word, size_t kWords>
class OperationsBitmap {
 public:
  static constexpr size_t kWordBits = sizeof(Word) * 8;
  static constexpr size_t kBytes = sizeof(Word) * kWords;

  // Every bit clear, the words made first when there are none; false when
  // the memory cannot be had.
  bool Clear() {
    if (!words_)
      words_.reset(new (std::nothrow) Word[kWords]);
    if (!words_)
      return false;
    std::memset(words_.get(), 0, kBytes);
    return true;
  }
  bool allocated() const { return words_ != nullptr; }
  void Release() { words_.reset(); }

  bool Get(size_t index) const { return (words_[index / kWordBits] >> (index % kWordBits)) & 1u; }
  void Set(size_t index, bool on) {
    const Word bit = Word{1} << (index % kWordBits);
    if (on)
      words_[index / kWordBits] |= bit;
    else
      words_[index / kWordBits] &= static_cast<Word>(~bit);
  }
  Word word(size_t w) const { return words_[w]; }

  void Swap(OperationsBitmap& other) { words_.swap(other.words_); }
  // Both allocated.
  void CopyFrom(const OperationsBitmap& other) {
    std::memcpy(words_.get(), other.words_.get(), kBytes);
  }

 private:
  std::unique_ptr<Word[]> words_;
};

}  // namespace enginecommon

#endif
