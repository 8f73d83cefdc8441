// The historical archive as both games read it: the winning columns of a
// range of contests, loaded once into memory and then served in order.
// Each game decodes its own archive records into one 32-bit word a draw.
#ifndef ENGINECOMMON_ARCHIVE_DRAWS_H
#define ENGINECOMMON_ARCHIVE_DRAWS_H

#include <cstdint>

namespace enginecommon {

// A range of contests, each contest keyed by (year, contest).
class ArchiveRange {
 public:
  // The whole archive.
  ArchiveRange() = default;
  // A to-contest or to-year of 0 stands for an open upper end.
  ArchiveRange(bool partial, int16_t fromContest, int16_t fromYear, int16_t toContest,
               int16_t toYear)
      : partial_(partial),
        lower_(Key(fromContest, fromYear)),
        upper_(Key(toContest ? toContest : kOpenEnd, toYear ? toYear : kOpenEnd)) {}

  bool Contains(int16_t contest, int16_t year) const {
    const int64_t key = Key(contest, year);
    return !partial_ || (lower_ <= key && key <= upper_);
  }

 private:
  static constexpr int16_t kOpenEnd = 32767;
  // Wide enough for any two 16-bit words, negative ones included.
  static int64_t Key(int16_t contest, int16_t year) { return int64_t{year} * 65536 + contest; }

  bool partial_ = false;
  int64_t lower_ = 0;
  int64_t upper_ = 0;
};

class ArchiveDraws {
 public:
  static constexpr int32_t kMaxDraws = 2500;

  // Empty and not loaded.
  void Clear() {
    count_ = 0;
    loaded_ = false;
  }
  bool Full() const { return count_ >= kMaxDraws; }
  // Only while not full.
  void Add(uint32_t word) { words_[count_++] = word; }
  void SetLoaded() { loaded_ = true; }
  bool loaded() const { return loaded_; }
  int32_t count() const { return count_; }

  // The reader stands at draw index; any index may be given, reads outside
  // the draws find nothing.
  void Rewind(int32_t index = 0) { position_ = index; }
  bool Next(uint32_t& word) {
    if (position_ < 0 || position_ >= count_)
      return false;
    word = words_[position_++];
    return true;
  }

 private:
  uint32_t words_[kMaxDraws] = {};
  int32_t count_ = 0;
  int32_t position_ = 0;
  bool loaded_ = false;
};

// A column file over the archive: it makes and writes nothing, its header
// is the one that loading fills, and an open after the first serves the
// draws from memory again. Base is the game's disk column file; the game
// gives OpenArchive (open the storage, load the draws) and ReadRecord.
template <class Base>
class ArchiveColumnFile : public Base {
 public:
  bool OpenFile() override {
    draws_.Rewind();
    if (!draws_.loaded())
      return OpenArchive();
    this->open_ = true;
    return true;
  }
  bool CreateFile() override { return false; }
  bool ReadHeader() override { return true; }
  bool WriteHeader() override { return false; }
  bool WriteRecord(const typename Base::Record&) override { return false; }
  bool Flush() override { return true; }

 protected:
  using Base::Base;
  virtual bool OpenArchive() = 0;

  ArchiveDraws draws_;
  ArchiveRange range_;
};

}  // namespace enginecommon

#endif
