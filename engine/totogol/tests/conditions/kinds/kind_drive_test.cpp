#include "kind_drive.h"

#include <gtest/gtest.h>

namespace quintcore {
namespace {

using test::Column;

// The walk with nothing to refuse: every column once, in increasing order
// of its numbers, and every prefix of one stepped once.
TEST(WalkDepthFirstTest, VisitsEveryColumnOnce) {
  struct Case {
    int pool, size;
    int64_t columns, steps;
  } const cases[] = {
      {12, 8, 495, 1286},       // C(12, 8); C(4+k, k) prefixes of k numbers
      {20, 8, 125970, 203489},  // C(20, 8); C(21, 8) - 1
      {8, 8, 1, 8},
      {7, 8, 0, 0},  // fewer matches than numbers
      {5, 1, 5, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pool << " matches, " << k.size << " numbers");
    CondContext ctx;
    ctx.SetNumbersPerColumn(k.size);
    Column previous{};
    bool ordered = true;
    const test::WalkCounts w = test::WalkDepthFirst(
        ctx, k.pool, [](int) { return true; },
        [&] {
          Column c{};
          for (int i = 0; i < k.size; ++i) {
            c[static_cast<size_t>(i)] = ctx.currentColumn[i];
            if (c[static_cast<size_t>(i)] < 1 || c[static_cast<size_t>(i)] > k.pool ||
                (i > 0 && c[static_cast<size_t>(i)] <= c[static_cast<size_t>(i - 1)]))
              ordered = false;
          }
          if (!(previous < c))
            ordered = false;
          previous = c;
          return true;
        });
    EXPECT_EQ(w.columns, k.columns);
    EXPECT_EQ(w.accepted, k.columns);
    EXPECT_EQ(w.steps, k.steps);
    EXPECT_TRUE(ordered);
  }
}

// A refused number is not gone into: nothing below it is stepped. Three
// numbers from 1..6 with 2 refused first: 1 opens C(5, 2) = 10 columns,
// 3 opens 3 and 4 opens 1; 7 of those 14 end with 6.
TEST(WalkDepthFirstTest, RefusedBranchIsNotEntered) {
  CondContext ctx;
  ctx.SetNumbersPerColumn(3);
  int belowRefused = 0;
  const test::WalkCounts w = test::WalkDepthFirst(
      ctx, 6,
      [&](int level) {
        if (level > 0 && ctx.currentColumn[0] == 2)
          ++belowRefused;
        return level != 0 || ctx.currentColumn[0] != 2;
      },
      [&] { return ctx.currentColumn[2] != 6; });
  EXPECT_EQ(belowRefused, 0);
  EXPECT_EQ(w.steps, 4 + 7 + 14);
  EXPECT_EQ(w.columns, 14);
  EXPECT_EQ(w.accepted, 7);
}

}  // namespace
}  // namespace quintcore
