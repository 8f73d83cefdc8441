/*
 * Checks a condition that slides a parity pattern over the tested numbers of a column and scores
 * the windows that match, where P asks for an even number, D for an odd one and * takes either.
 * Parameters go in through SetParameters, then Develop runs a column through the condition and the
 * score is read back. Hand-worked columns come first, refused parameters next. Measure then
 * recomputes the score from the finished column, as a reference for the result built up level by
 * level.
 */
#include "conditions/kinds/cond_sequele.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kind_test_util.h"

namespace quintcore {
namespace {

using test::AzioneOf;
using test::Column;
using test::Develop;

constexpr uint8_t kStar = records::kRecCodeStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});

// Views the characters without the closing zero, so the pattern length is exactly the number of
// symbols. Nothing is copied: s has to stay alive while the span is in use.
std::span<const uint8_t> Text(const char* s) {
  return {reinterpret_cast<const uint8_t*>(s), std::strlen(s)};
}

// One hand-worked column. The azione member lists the tested levels from 0, and a step of 0 stands
// for the step shown as N, where a match uses up its numbers. A firstFailure of -1 means that no
// level pruned the column.
struct Case {
  const char* why;
  const char* pattern;
  int step;
  std::initializer_list<int> azione;
  Column column;
  int firstFailure;
  int score;
};

TEST(SequeleTest, WindowsAndOccurrences) {
  // Every class accepted: nothing prunes.
  const std::array<uint8_t, 9> upTo8{kStar, kStar, kStar, kStar, kStar, kStar, kStar, kStar, kStar};
  const Case cases[] = {
      // Windows end at the 2nd, 4th, 6th and 8th numbers: E O four times.
      {"PD step 2", "PD", 2, {0, 1, 2, 3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7, 8, 9}, -1, 4},
      // O E O O E O E E: 2-3 and 6-7 match; 3-5 and 7-8 are inside them.
      {"PD step N", "PD", 0, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 5, 6, 7, 8, 10}, -1, 2},
      {"one star step 1", "*", 1, {0, 3, 5}, {1, 2, 3, 5, 6, 7, 8, 10}, -1, 3},
      // Two tested numbers never fill a window of three.
      {"too few levels", "PDP", 1, {0, 1}, {2, 3, 4, 5, 6, 7, 8, 9}, -1, 0},
      // Step 3 with a pattern of 2: windows end at the 2nd, 5th and 8th.
      {"skipping step", "DD", 3, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 3, 4, 5, 7, 9, 10, 11}, -1, 2},
      // Even at the first and last tested levels only.
      {"sparse P*P", "P*P", 0, {0, 4, 7}, {2, 3, 5, 7, 9, 11, 13, 30}, -1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    CondContext ctx;
    CCondSequele c(ctx, "1.109");
    ASSERT_EQ(c.SetParameters(AzioneOf(k.azione), upTo8, Text(k.pattern),
                              k.step),
              1);
    const test::Development d = Develop(c, ctx, k.column);
    EXPECT_EQ(d.firstFailure, k.firstFailure);
    EXPECT_EQ(c.GetScore(), k.score);
    EXPECT_EQ(d.holds, 1);
  }
  // At most one window: E O at 2-3 and again at 4-5 prunes at level 3.
  CondContext ctx;
  CCondSequele one(ctx, "2.109");
  // Classes 0 and 1 are accepted and the remaining entries are zero, so the second match is one
  // too many. With step 1 the windows end at every number: 2 3 matches, 3 4 does not, 4 5 does,
  // and that fourth number is level 3.
  ASSERT_EQ(one.SetParameters(kAll, std::array<uint8_t, 9>{kStar, 'A'}, Text("PD"), 1), 1);
  EXPECT_EQ(Develop(one, ctx, {2, 3, 4, 5, 6, 7, 8, 9}).firstFailure, 3);
}

// Steps run from 0 to 7, so 8 and -1 are refused, as are an unknown symbol and an empty pattern.
// An overlong pattern is accepted but shortened, and small letters come back as capitals in the
// box row.
TEST(SequeleTest, RefusesWhatNoEditorWrites) {
  CondContext ctx;
  CCondSequele c(ctx, "1.109");
  const std::array<uint8_t, 9> scores{kStar};
  EXPECT_EQ(c.SetParameters(kAll, scores, Text("PD"), 8), 0);
  EXPECT_EQ(c.SetParameters(kAll, scores, Text("PD"), -1), 0);
  EXPECT_EQ(c.SetParameters(kAll, scores, Text("PX"), 1), 0);
  EXPECT_EQ(c.SetParameters(kAll, scores, Text(""), 1), 0);
  ASSERT_EQ(c.SetParameters(kAll, scores, Text("pd*PPPPPDD"), 0), 1);
  EXPECT_EQ(c.patternLength(), 8);  // cut at 8
  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[9], "Seq = PD*PPPPP");
  EXPECT_STREQ(row->cells[10], "passo = N");
  ASSERT_EQ(c.SetParameters(kAll, scores, Text("D"), 7), 1);
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[10], "passo = 7");
}

// Reference score, computed from the finished list of tested numbers and sharing no code with the
// condition. The variable k is the count of numbers up to the end of a window, so starting at len
// keeps the first index at 0 or above, and a list shorter than the pattern scores 0.
int Measure(const std::vector<int>& tested, const std::string& pattern, int step) {
  const int len = static_cast<int>(pattern.size());
  const auto matches = [&](int end) {  // window of tested[end - len .. end - 1]
    for (int j = 0; j < len; ++j) {
      // A star meets neither test below, so it lets both parities pass.
      const int parity = tested[size_t(end - len + j)] % 2;
      if ((pattern[size_t(j)] == 'P' && parity != 0) || (pattern[size_t(j)] == 'D' && parity != 1))
        return false;
    }
    return true;
  };
  const int count = static_cast<int>(tested.size());
  int score = 0;
  if (step > 0) {
    for (int k = len; k <= count; k += step)
      score += matches(k);
    return score;
  }
  // After a match the next window starts behind it, otherwise it moves on by one number. For PD on
  // 1 2 3 5 6 7 8 10, k = 3 matches 2 3 and jumps to 5, k = 6 matches 6 7 and jumps to 8, where 8
  // 10 fails: score 2.
  for (int k = len; k <= count;) {
    if (matches(k)) {
      ++score;
      k += len;
    } else {
      ++k;
    }
  }
  return score;
}

TEST(SequeleTest, IncrementalMatchesTheWholeColumn) {
  const std::pair<const char*, int> params[] = {{"PD", 2}, {"PD", 0}, {"D*P", 1},
                                                {"PP", 0}, {"*D", 3}, {"DPD", 0}};
  // Up to three matches are accepted. PD with step 2 can reach four on eight levels, so the
  // comparison also covers columns that have to be rejected.
  const std::array<uint8_t, 9> scores{kStar, kStar, 'A', 'B', 0, 0, 0, 0, 0};
  // At size 7 the full level list still names level 7, which such a column does not have.
  for (int size : {8, 7}) {
    for (auto levels : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 5, 6}}) {
      for (const auto& [pattern, step] : params) {
        SCOPED_TRACE(testing::Message() << pattern << " step " << step << " size " << size
                                        << " levels " << levels.size());
        CondContext ctx;
        ctx.SetNumbersPerColumn(size);
        const auto azione = AzioneOf(levels);
        // Bit l stands for level l: the levels 0, 2, 3, 5 and 6 give 1 + 4 + 8 + 32 + 64 = 109.
        uint8_t mask = 0;
        for (int l : levels)
          mask = static_cast<uint8_t>(mask | (1u << l));
        CCondSequele c(ctx, "1.109");
        ASSERT_EQ(c.SetParameters(azione, scores, Text(pattern), step), 1);
        EXPECT_GT(test::CrossCheck(
                      c, ctx, size,
                      [&](const Column& col) {
                        return Measure(test::Tested(col, size, mask), pattern, step);
                      },
                      [&](int32_t s) { return scores[size_t(s)] != 0; }),
                  0);
      }
    }
  }
}

}  // namespace
}  // namespace quintcore
