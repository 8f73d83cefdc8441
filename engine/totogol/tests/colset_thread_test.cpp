// A result set written by the calculation thread and read by the host's
// thread at the same time. Run under ThreadSanitizer too.
#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "colset_file.h"
#include "colset_mem.h"
#include "test_util.h"

namespace quintcore {
namespace {

// Column i of the run: the 8-combination of rank i, so a reader can tell
// from the index alone which numbers it must see.
uint32_t ColumnOf(int32_t i) { return ColumnFromRank(static_cast<uint32_t>(i), 8); }

struct ReaderTally {
  int64_t whole = 0, busy = 0, past = 0, torn = 0;
};

// Reads columns at spread indexes until the writer is done; every answer
// must be "busy", "past the end" or exactly the column of that index.
ReaderTally ReadWhileWriting(CColSet& set, const std::atomic<bool>& done, int32_t total) {
  ReaderTally tally;
  uint32_t step = 0;
  while (!done.load()) {
    const int32_t index =
        static_cast<int32_t>((step++ * 7919u) % static_cast<uint32_t>(total + 16));
    uint8_t buffer[kColumnBufferSize];
    const int32_t answer = set.FetchColAt(index, buffer);
    if (answer == -1) {
      ++tally.busy;
    } else if (answer == -2) {
      ++tally.past;
    } else {
      uint8_t expected[kColumnBufferSize];
      DecodeNumbers(ColumnOf(index), expected);
      if (answer <= index || std::memcmp(buffer, expected, 9) != 0)
        ++tally.torn;
      else
        ++tally.whole;
    }
  }
  return tally;
}

template <class Set>
void RunWriterAndReader(Set& set, int32_t total, bool rearrange) {
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int32_t i = 0; i < total; ++i) {
      TotogolColRec r{};
      SetColWord(r, ColumnOf(i));
      if (!set.AddColumn(r))
        break;
      if (rearrange && i % 4000 == 3999) {
        // A reduction pass: rewrite everything inside a busy window, and
        // leave every record where and as it was.
        set.SetBusy();
        const int32_t n = set.GetStoredCount();
        for (int32_t j = 0; j < n; ++j)
          set.SetColKind(j, 3);
        set.Sort(0);
        for (int32_t j = 0; j < n; ++j)
          set.SetColKind(j, 0);
        set.ClearBusy();
      }
    }
    done.store(true);
  });
  const ReaderTally tally = ReadWhileWriting(set, done, total);
  writer.join();
  EXPECT_EQ(tally.torn, 0);
  EXPECT_EQ(set.GetStoredCount(), total);
  uint8_t buffer[kColumnBufferSize];
  EXPECT_EQ(set.FetchColAt(total, buffer), -2);
  EXPECT_EQ(set.FetchColAt(total - 1, buffer), total);
}

TEST(ColSetThreads, MemorySetReadWhileItGrows) {
  CColSetMem set(nullptr);
  RunWriterAndReader(set, 30000, false);
}

TEST(ColSetThreads, MemorySetReadWhileItIsRearranged) {
  CColSetMem set(nullptr);
  RunWriterAndReader(set, 16000, true);
}

TEST(ColSetThreads, OwnRearrangementsAreBusyForReaders) {
  // Sorts and mark resets open a busy window of their own when the worker
  // has none open.
  CColSetMem set(nullptr);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int32_t i = 0; i < 8000; ++i) {
      TotogolColRec r{};
      SetColWord(r, ColumnOf(i));
      set.AddRecord(r);
      if (i % 2000 == 1999) {
        // Each leaves the records in the order of addition (rank order).
        set.Sort(0);
        set.ResetColMarks();
        set.ClearColKinds();
        set.Sort(0);
      }
    }
    done.store(true);
  });
  const ReaderTally tally = ReadWhileWriting(set, done, 8000);
  writer.join();
  EXPECT_EQ(tally.torn, 0);
  EXPECT_FALSE(set.IsBusy());
}

TEST(ColSetThreads, FileSetReadWhileItGrows) {
  test::ScratchDir dir;
  CColSetFile set(dir.File("run.buf").c_str());
  ASSERT_EQ(set.Init(0), 1);
  ASSERT_EQ(set.Open(), 1);
  RunWriterAndReader(set, 3000, false);
}

}  // namespace
}  // namespace quintcore
