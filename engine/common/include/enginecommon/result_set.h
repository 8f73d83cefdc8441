// What the result sets of both games keep alike: the guard (lock, busy
// flag, published stored count), the readers' cursor, the count shown to
// the host and the total of columns the set stands for, and the host's
// fetch by index. The record access stays the game's: a fetch is given as
// a callable, so no call per column goes through a virtual here.
#ifndef ENGINECOMMON_RESULT_SET_H
#define ENGINECOMMON_RESULT_SET_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "enginecommon/calc_words.h"
#include "enginecommon/result_guard.h"
#include "byteorder/little_endian.h"

namespace enginecommon {

// The counts that a result set kept in a column file (a result file)
// carries in the first 16 bytes of the file's user field, so that a later
// run or load finds the set as it was left: four little-endian 32-bit
// words, stored, added since creation, shown (-1: none set) and total
// (-1: none set).
struct ResultFileCounts {
  static constexpr size_t kSize = 16;

  int32_t stored = 0;
  int32_t added = 0;
  int32_t shown = -1;
  int32_t total = -1;

  static ResultFileCounts Load(const uint8_t* user) {
    return {static_cast<int32_t>(byteorder::LoadLE32(user)), static_cast<int32_t>(byteorder::LoadLE32(user + 4)),
            static_cast<int32_t>(byteorder::LoadLE32(user + 8)), static_cast<int32_t>(byteorder::LoadLE32(user + 12))};
  }
  void Store(uint8_t* user) const {
    byteorder::StoreLE32(user, static_cast<uint32_t>(stored));
    byteorder::StoreLE32(user + 4, static_cast<uint32_t>(added));
    byteorder::StoreLE32(user + 8, static_cast<uint32_t>(shown));
    byteorder::StoreLE32(user + 12, static_cast<uint32_t>(total));
  }
};

class ResultSet {
 public:
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;

  int32_t GetStoredCount() const { return guard_.Count(); }
  void SetColCursor(int32_t index) { cursor_.store(index < 0 ? 0 : index); }
  int32_t GetColCursor() const { return cursor_.load(); }
  void SetBusy() { guard_.SetBusy(); }
  void ClearBusy() { guard_.ClearBusy(); }
  bool IsBusy() const { return guard_.Busy(); }
  // The count set for the host, else the stored count.
  int32_t GetCount() const {
    const int32_t shown = shown_.load();
    return shown != -1 ? shown : GetStoredCount();
  }
  void SetCount(int32_t n) { shown_.store(n); }
  // The columns the set stands for, else GetCount.
  int32_t GetTotalCount() const {
    const int32_t total = total_.load();
    return total != -1 ? total : GetCount();
  }
  void SetTotalCount(int32_t n) { total_.store(n); }

 protected:
  ResultSet() = default;
  ~ResultSet() = default;

  // The host's fetch of column index: kColNotThere outside GetCount,
  // fetch's negative answer (busy, not there) as it is, else GetCount.
  template <class Fetch>
  int32_t FetchAt(int32_t index, Fetch&& fetch) {
    const int32_t count = GetCount();
    if (index < 0 || index >= count)
      return calc::kColNotThere;
    const int32_t answer = fetch(index);
    return answer < 0 ? answer : count;
  }
  // FetchAt at the cursor, which moves on whatever the answer.
  template <class Fetch>
  int32_t FetchNext(Fetch&& fetch) {
    const int32_t answer = FetchAt(cursor_.load(), fetch);
    cursor_.fetch_add(1);
    return answer;
  }
  // The counts a result file keeps, with the form's own added count.
  ResultFileCounts FileCounts(int32_t added) const {
    return {GetStoredCount(), added, shown_.load(), total_.load()};
  }
  // The stored, shown and total counts of a result file (added is the
  // form's own).
  void RestoreCounts(const ResultFileCounts& counts) {
    guard_.PublishCount(counts.stored);
    shown_.store(counts.shown);
    total_.store(counts.total);
  }
  // Empty: nothing stored, the cursor at 0, no count or total set.
  void ResetCounters() {
    guard_.PublishCount(0);
    cursor_.store(0);
    shown_.store(-1);
    total_.store(-1);
  }

  // Opens a busy window for a rearrangement unless one is open already.
  class BusyWindow {
   public:
    explicit BusyWindow(ResultSet& set) : set_(set), opened_(!set.IsBusy()) {
      if (opened_)
        set_.SetBusy();
    }
    ~BusyWindow() {
      if (opened_)
        set_.ClearBusy();
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

   private:
    ResultSet& set_;
    bool opened_;
  };

  mutable ResultSetGuard guard_;
  std::atomic<int32_t> cursor_{0};
  std::atomic<int32_t> shown_{-1};
  std::atomic<int32_t> total_{-1};
};

}  // namespace enginecommon

#endif
