// Shared drivers of the condition-kind tests: a column run level by level
// through a condition, and every column of a small pool. The parameter
// builders are in kind_drive.h, which the benchmark shares.
#ifndef QUINTCORE_TEST_KIND_TEST_UTIL_H
#define QUINTCORE_TEST_KIND_TEST_UTIL_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/condizione.h"
#include "kind_drive.h"
#include "qcrecords/records.h"

namespace quintcore::test {

struct Development {
  int firstFailure = -1;  // the first level whose step pruned, -1 when none
  int holds = 0;          // CountRecovery of the complete column
};

// Places the column's numbers and steps every level of it, going on past a
// pruning level so that the complete column is still judged.
inline Development Develop(CCondizione& c, CondContext& ctx, const Column& column) {
  Development d;
  ctx.ClearRecoveryCounters();
  for (int level = 0; level < ctx.numbersPerColumn(); ++level) {
    ctx.currentColumn[level] = column[static_cast<size_t>(level)];
    if (!c.StepLevel(level) && d.firstFailure < 0)
      d.firstFailure = level;
  }
  d.holds = c.CountRecovery();
  return d;
}

// Every increasing column of `size` numbers drawn from 1..pool.
inline void ForEachColumn(int pool, int size, const std::function<void(const Column&)>& visit) {
  Column column{};
  std::function<void(int, int)> place = [&](int index, int from) {
    if (index == size) {
      visit(column);
      return;
    }
    for (int n = from; n <= pool - (size - index) + 1; ++n) {
      column[static_cast<size_t>(index)] = static_cast<uint8_t>(n);
      place(index + 1, n + 1);
    }
  };
  place(0, 1);
}

// Every column of `size` numbers from a pool of 12, developed level by level
// against the plain rule on the complete column: the same score, the same
// verdict, and no column that holds pruned on the way. Returns how many
// columns hold, so that a check can see it did not pass vacuously.
inline int CrossCheck(CCondizione& c, CondContext& ctx, int size,
                      const std::function<int32_t(const Column&)>& score,
                      const std::function<bool(int32_t)>& holds) {
  int held = 0;
  ForEachColumn(12, size, [&](const Column& column) {
    const Development d = Develop(c, ctx, column);
    const int32_t expected = score(column);
    ASSERT_EQ(c.GetScore(), expected);
    const bool h = holds(expected);
    ASSERT_EQ(d.holds, h ? 1 : 0);
    if (h) {
      ASSERT_EQ(d.firstFailure, -1);
      ++held;
    }
  });
  return held;
}

// The tested numbers of a column in order.
inline std::vector<int> Tested(const Column& column, int size, uint8_t azioneMask) {
  std::vector<int> out;
  for (int i = 0; i < size; ++i)
    if (azioneMask & (1u << i))
      out.push_back(column[static_cast<size_t>(i)]);
  return out;
}

// A column with the first level that prunes, the final score and the one
// recovery index its final test counts (-1: the column fails).
struct LetterCase {
  const char* why;
  Column column;
  int firstFailure;
  int32_t score;
  int letter;
};

inline void CheckLetterCases(CCondizione& c, CondContext& ctx, const std::vector<LetterCase>& cases) {
  for (const LetterCase& k : cases) {
    SCOPED_TRACE(k.why);
    const Development d = Develop(c, ctx, k.column);
    EXPECT_EQ(d.firstFailure, k.firstFailure);
    EXPECT_EQ(c.GetScore(), k.score);
    EXPECT_EQ(d.holds, k.letter >= 0 ? 1 : 0);
    for (int i = 0; i < kRecoveryCounters; ++i)
      EXPECT_EQ(ctx.recoveryCounters[i], i == k.letter ? 1u : 0u) << "index " << i;
  }
}

}  // namespace quintcore::test

#endif
