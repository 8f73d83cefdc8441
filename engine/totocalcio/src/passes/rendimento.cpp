/*
 * Builds a table of runs of equal cover values from a reduced set and hands it out row by row.
 * Init scans the stored columns through NextRow or NextRowOfCopies, appends a row per run and
 * sorts them; Next then merges adjacent rows of the same kind and value. cursor_ is a column index
 * during the scan and a row index afterwards, so Init must come before Next.
 */
#include "rendimento.h"

#include <algorithm>
#include <climits>
#include <new>

namespace ternacore {

namespace {

constexpr int32_t kRowStep = 64;

// Puts rows with equal kept and value side by side, which Next relies on to merge them.
bool RowBefore(const RendimRec& a, const RendimRec& b) {
  if (a.kept != b.kept) return a.kept > b.kept;
  if (a.value != b.value) return a.value > b.value;
  return a.count > b.count;
}

}  // namespace

int32_t CRendimTable::Init(CColSet* set, uint32_t flags, uint32_t reduced, bool copiesAsOne,
                           const std::atomic<uint32_t>& stop) {
  cursor_ = 0;
  rowCount_ = 0;
  set_ = set;
  reduced_ = reduced > INT32_MAX ? INT32_MAX : static_cast<int32_t>(reduced);
  stop_ = &stop;
  if (!set || !(flags & 0x60u)) return 0;
  RendimRec row;
  while (copiesAsOne ? NextRowOfCopies(row) : NextRow(row)) {
    if (!Append(row)) {
      rows_.reset();
      capacity_ = 0;
      rowCount_ = 0;
      return 0;
    }
  }
  std::sort(rows_.get(), rows_.get() + rowCount_, RowBefore);
  cursor_ = 0;
  return set->GetStoredCount();
}

bool CRendimTable::Append(const RendimRec& row) {
  if (rowCount_ == capacity_) {
    if (capacity_ > INT32_MAX - kRowStep) return false;
    const int32_t grown = capacity_ + kRowStep;
    std::unique_ptr<RendimRec[]> rows(new (std::nothrow) RendimRec[static_cast<size_t>(grown)]);
    if (!rows) return false;
    std::copy(rows_.get(), rows_.get() + rowCount_, rows.get());
    rows_ = std::move(rows);
    capacity_ = grown;
  }
  rows_[rowCount_++] = row;
  return true;
}

bool CRendimTable::NextRow(RendimRec& row) {
  const int32_t stored = set_->GetStoredCount();
  if (cursor_ >= stored) return false;
  const int32_t value = set_->GetColValue(cursor_);
  const bool kept = cursor_ < reduced_;
  // A run never crosses from kept to left-out columns. With reduced_ 3 and values 2, 2, 1, 1, 1
  // the rows are kept 2 twice, kept 1 once and left-out 1 twice.
  const int32_t end = kept ? std::min(reduced_, stored) : stored;
  int32_t c = cursor_ + 1;
  while (c < end && set_->GetColValue(c) == value) ++c;
  row = RendimRec{kept ? 1 : 0, value, 0, c - cursor_};
  cursor_ = c;
  return true;
}

bool CRendimTable::NextRowOfCopies(RendimRec& row) {
  const int32_t stored = set_->GetStoredCount();
  auto stopped = [this] { return stop_->load(std::memory_order_relaxed) != 0; };
  // A stop looks like the end of the set: Init keeps the rows gathered so far, and an unfinished
  // run is dropped.
  if (stopped() || cursor_ >= stored) return false;
  int32_t c = cursor_;
  if (c < reduced_) {
    const int32_t end = std::min(reduced_, stored);
    const int32_t value = set_->GetColValue(c);
    int32_t count = 0;
    do {
      if (stopped()) return false;
      count += set_->CountCopies(set_->GetCol(c));
      ++c;
    } while (c < end && set_->GetColValue(c) == value);
    row = RendimRec{1, value, 0, count};
  } else {
    // Columns never covered are copies of kept ones, or not counted.
    while (c < stored && set_->GetColValue(c) == 0) ++c;
    if (c >= stored) {
      cursor_ = c;
      return false;
    }
    const int32_t value = set_->GetColValue(c);
    const int32_t first = c;
    for (++c; c < stored && set_->GetColValue(c) == value; ++c)
      if (stopped()) return false;
    row = RendimRec{0, value, 0, c - first};
  }
  cursor_ = c;
  return true;
}

bool CRendimTable::Next(RendimRec& row) {
  if (!set_ || cursor_ >= rowCount_) return false;
  row = rows_[cursor_++];
  // One value can come from separate runs: kept values 2, 1, 2 sort to rows 2, 2, 1 and are given
  // as 2 with count 2, then 1 with count 1.
  while (cursor_ < rowCount_ && rows_[cursor_].kept == row.kept &&
         rows_[cursor_].value == row.value)
    row.count += rows_[cursor_++].count;
  return true;
}

}  // namespace ternacore
