#include "enginecommon/reserved_block.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace enginecommon {

namespace {

size_t PageSize() {
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

constexpr size_t kFirstCommit = size_t{1} << 20;

}  // namespace

ReservedBlock::ReservedBlock(size_t recordSize, size_t maxRecords, size_t step)
    : recordSize_(recordSize ? recordSize : 1),
      maxRecords_(RoundUp(maxRecords, step ? step : 1)),
      step_(step ? step : 1) {}

bool ReservedBlock::Grow() {
  if (capacity_ + step_ > maxRecords_)
    return false;
  const size_t page = PageSize();
  if (!base_) {
    if (maxRecords_ > (SIZE_MAX - page) / recordSize_)
      return false;
    reservedBytes_ = RoundUp(maxRecords_ * recordSize_, page);
    void* p = mmap(nullptr, reservedBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED) {
      reservedBytes_ = 0;
      return false;
    }
    base_ = static_cast<uint8_t*>(p);
    committedBytes_ = 0;
    // Big sets fill millions of records: past their first 2 MB, larger
    // pages fault less. Only touched memory is ever backed, so a big set
    // holds at most one large page more than its records; a small one
    // keeps small pages.
#ifdef MADV_HUGEPAGE
    const size_t large = size_t{2} << 20;
    const uintptr_t from = RoundUp(reinterpret_cast<uintptr_t>(base_) + large, large);
    const uintptr_t end = reinterpret_cast<uintptr_t>(base_) + reservedBytes_;
    if (from < end) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
  }
  const size_t want = RoundUp((capacity_ + step_) * recordSize_, page);
  if (want > committedBytes_) {
    // Open the range ahead of the records, doubling each time: an
    // untouched page costs nothing, and the calls stay few.
    size_t ahead = std::max({want, committedBytes_ * 2, kFirstCommit});
    ahead = std::min(RoundUp(ahead, page), reservedBytes_);
    if (mprotect(base_ + committedBytes_, ahead - committedBytes_, PROT_READ | PROT_WRITE) != 0)
      return false;
    committedBytes_ = ahead;
  }
  capacity_ += step_;
  return true;
}

void ReservedBlock::Release() {
  if (base_)
    munmap(base_, reservedBytes_);
  base_ = nullptr;
  reservedBytes_ = committedBytes_ = 0;
  capacity_ = 0;
}

}  // namespace enginecommon
