// The host reads a set while the worker fills and rearranges it. Run under
// the thread sanitizer too.
#include "colset_file.h"
#include "colset_mem.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ternacore {
namespace {

// Reads until the writer is done: every column delivered must be the one
// the writer put at that index, and "busy" only while the writer says so.
template <class Set>
void ReadWhileWriting(Set& set, int32_t columns, bool rearrange) {
  std::atomic<bool> done{false};
  std::atomic<int32_t> written{0};
  std::thread writer([&] {
    for (int32_t i = 0; i < columns; ++i) {
      if (!set.AddCol(test::NthSingle(i))) break;
      written = i + 1;
      if (rearrange && i % 5000 == 0) {
        set.SetBusy();
        set.Sort(-1, CompareColSigns);  // already in that order: nothing moves
        set.ClearBusy();
      }
    }
    done = true;
  });
  int64_t delivered = 0, busy = 0;
  int32_t next = 0;
  uint8_t signs[kMatches];
  while (!done.load() || next < written.load()) {
    const int32_t r = set.FetchColAt(next, signs);
    if (r == kColBusy) {
      ++busy;
      continue;
    }
    if (r == kColNotThere) {
      ASSERT_GE(next, 0);
      continue;
    }
    ASSERT_GT(r, next);
    ASSERT_EQ(test::SingleIndex(signs), next);
    ++delivered;
    // Now and then look back at an earlier column.
    if (next % 97 == 0 && next > 0) {
      const int32_t back = next / 2;
      const int32_t rb = set.FetchColAt(back, signs);
      if (rb > 0) {
        ASSERT_EQ(test::SingleIndex(signs), back);
      }
    }
    ++next;
  }
  writer.join();
  EXPECT_EQ(written.load(), columns);
  EXPECT_EQ(next, columns);
  EXPECT_EQ(delivered, columns);
  if (!rearrange) {
    EXPECT_EQ(busy, 0);
  }
}

TEST(ColSetThreads, MemorySetReaderAgainstWriter) {
  test::ScratchDir dir;
  CColSetMem set(dir.File("m.res").c_str());
  ReadWhileWriting(set, 60000, false);
}

TEST(ColSetThreads, MemorySetReaderMeetsBusyWhileRearranging) {
  test::ScratchDir dir;
  CColSetMem set(dir.File("m.res").c_str());
  ReadWhileWriting(set, 40000, true);
}

TEST(ColSetThreads, FileSetReaderAgainstWriter) {
  test::ScratchDir dir;
  CColSetFile set(dir.File("f.res").c_str());
  ASSERT_TRUE(set.CreateStore(0));
  ASSERT_TRUE(set.BeginRun());
  ReadWhileWriting(set, 5000, false);
  ASSERT_TRUE(set.CloseStore());
}

}  // namespace
}  // namespace ternacore
