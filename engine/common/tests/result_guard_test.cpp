#include "enginecommon/result_guard.h"

#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "enginecommon/reserved_block.h"

namespace {

using enginecommon::ReservedBlock;
using enginecommon::ResultSetGuard;

constexpr size_t kRecord = 7;

// One writer fills records whose 7 bytes all carry the same value, and now
// and then rewrites every record inside a busy window; a reader never sees
// a record whose bytes disagree, nor one past the published count.
TEST(ResultSetGuard, ReaderSeesWholeRecordsOrBusy) {
  ResultSetGuard guard;
  ReservedBlock block(kRecord, 64 * 1024);
  constexpr int32_t kTotal = 20000;
  std::atomic<bool> done{false};

  std::thread writer([&] {
    for (int32_t i = 0; i < kTotal; ++i) {
      const int32_t n = guard.Count();
      if (static_cast<size_t>(n) == block.capacity()) {
        std::lock_guard<std::mutex> lock(guard.mutex());
        ASSERT_TRUE(block.Grow());
      }
      std::memset(block.record(n), static_cast<uint8_t>(n), kRecord);
      guard.PublishCount(n + 1);
      if (i % 5000 == 4999) {
        guard.SetBusy();
        for (int32_t j = 0; j <= n; ++j)
          std::memset(block.record(j), static_cast<uint8_t>(j + 1), kRecord);
        for (int32_t j = 0; j <= n; ++j)
          std::memset(block.record(j), static_cast<uint8_t>(j), kRecord);
        guard.ClearBusy();
      }
    }
    done.store(true);
  });

  int64_t torn = 0;
  uint32_t step = 0;
  while (!done.load()) {
    const int32_t index = static_cast<int32_t>((step++ * 7919u) % kTotal);
    uint8_t copy[kRecord];
    {
      auto lock = guard.ReadLock();
      if (guard.Busy() || index >= guard.Count())
        continue;
      std::memcpy(copy, block.record(index), kRecord);
    }
    for (size_t b = 0; b < kRecord; ++b)
      if (copy[b] != static_cast<uint8_t>(index))
        ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(guard.Count(), kTotal);
}

}  // namespace
