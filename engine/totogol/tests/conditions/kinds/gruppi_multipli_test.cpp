/*
 * Writes small column files in a scratch directory and loads them into CCondGruppiMultipli, where
 * each record becomes one group of numbers. A one-record file is checked against
 * CCondGruppiCondizionati given the same group, so that condition serves as the reference for
 * pruning, acceptance and letter counts. Two-record and shortened files then cover what the
 * reference cannot: several groups judged together, and how many groups are read.
 */
#include "conditions/kinds/gruppi_multipli.h"

#include <array>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "colonnare.h"
#include "conditions/kinds/gruppi.h"
#include "kind_test_util.h"
#include "test_util.h"

namespace quintcore {
namespace {

using test::AzioneOf;
using test::Column;
using test::Develop;

constexpr uint8_t kStar = records::kRecCodeStar;
constexpr int kA = 0, kB = 1, kStarIndex = records::kRecIndexStar;
const auto kAll = AzioneOf({0, 1, 2, 3, 4, 5, 6, 7});

class GruppiMultipliTest : public ::testing::Test {
 protected:
  std::string Write(std::initializer_list<std::initializer_list<int>> sets,
                    const char* name = "gruppi.qcf") {
    const std::string path = dir_.File(name);
    CColonnareDisco file(path.c_str(), MagicColonnare);
    EXPECT_TRUE(file.Create());
    EXPECT_TRUE(file.OpenVerified());
    for (auto numbers : sets)
      EXPECT_TRUE(file.Append(test::Col(numbers)));
    return path;
  }
  quintcore::test::ScratchDir dir_;
};

TEST_F(GruppiMultipliTest, OneRecordIsGruppiCondizionati) {
  const std::string path = Write({{3, 5, 6, 11}});
  // Indexed by a group's score: 1 takes the star, 2 takes 'A', 3 takes 'B'. A zero code refuses
  // the score, so 0 and everything from 4 up fail.
  const std::array<uint8_t, 9> scores{0, kStar, 'A', 'B', 0};
  const records::PConsRec rows[] = {[] {
    records::PConsRec r;
    r.score = 2;
    r.codes[0] = 'C';
    r.codes[1] = 'D';
    return r;
  }()};
  // The levels select which positions of the column are tested; the sparse second set checks that
  // both conditions skip the same positions.
  for (auto levels : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 6}}) {
    CondContext ctx;
    CCondGruppiMultipli multi(ctx, "1.123");
    ASSERT_EQ(multi.SetParameters(path), 1);
    ASSERT_EQ(multi.groupCount(), 1u);
    EXPECT_EQ(multi.fileTitle(), "gruppi");
    multi.SetGroups(AzioneOf(levels), scores, rows);
    // Each condition counts letters in its own context; sharing one would mix the counters
    // compared below.
    CondContext plainCtx;
    CCondGruppiCondizionati plain(plainCtx, "1.101");
    std::array<uint8_t, 30> flags{};
    for (int n : {3, 5, 6, 11})
      flags[size_t(n - 1)] = 1;
    plain.SetParameters(AzioneOf(levels), flags, scores, rows);
    int held = 0;
    test::ForEachColumn(12, 8, [&](const Column& col) {
      const test::Development a = Develop(multi, ctx, col);
      const test::Development b = Develop(plain, plainCtx, col);
      ASSERT_EQ(a.firstFailure, b.firstFailure);
      ASSERT_EQ(a.holds, b.holds);
      // The score class is just the verdict, 1 or 0, not the score the group reached.
      ASSERT_EQ(multi.GetScoreClass(), b.holds);
      for (int i = 0; i < kRecoveryCounters; ++i)
        ASSERT_EQ(ctx.recoveryCounters[i], plainCtx.recoveryCounters[i]);
      held += a.holds;
    });
    // Without an accepted column the comparisons would only cover refusals.
    EXPECT_GT(held, 0);
  }
}

TEST_F(GruppiMultipliTest, EveryGroupMustHold) {
  const std::string path = Write({{1, 2, 3}, {10, 11, 12}});
  CondContext ctx;
  CCondGruppiMultipli c(ctx, "1.123");
  ASSERT_EQ(c.SetParameters(path), 1);
  c.SetGroups(kAll, std::array<uint8_t, 9>{0, 'A', 'B'}, {});
  // Group 1: 1, 2 (run 2), class B; group 2: 10, class A.
  test::Development d = Develop(c, ctx, {1, 2, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(d.firstFailure, -1);
  EXPECT_EQ(d.holds, 1);
  EXPECT_EQ(c.GetScore(), 1);
  EXPECT_EQ(ctx.recoveryCounters[kA], 1u);
  EXPECT_EQ(ctx.recoveryCounters[kB], 1u);
  // Each group that holds counts the star besides its own letter, hence one A, one B and two
  // stars.
  EXPECT_EQ(ctx.recoveryCounters[kStarIndex], 2u);
  // Group 2 has no member: pruned at the last level, and rejected at the
  // end after group 1 counted its letters.
  d = Develop(c, ctx, {1, 4, 5, 6, 7, 8, 9, 13});
  EXPECT_EQ(d.firstFailure, 7);
  EXPECT_EQ(d.holds, 0);
  EXPECT_EQ(c.GetScore(), 0);
  // Group 1 contains only number 1 here, so its score 1 gives 'A' and one star.
  EXPECT_EQ(ctx.recoveryCounters[kA], 1u);
  EXPECT_EQ(ctx.recoveryCounters[kStarIndex], 1u);

  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 0, 0), 1);
  EXPECT_STREQ(row->cells[4], "File:");
  EXPECT_STREQ(row->cells[5], "gruppi");
  EXPECT_EQ(c.GetBoxLines(), 4);
}

TEST_F(GruppiMultipliTest, ReadsNoMoreGroupsThanTheHeaderCounts) {
  const std::string path = Write({{1, 2, 3}, {10, 11, 12}, {20, 21}});
  {
    // The header's record count (offset 8) says 1.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the existing bytes, so all three records stay in
    // the file and only the count changes, stored low byte first.
    const char one[4] = {1, 0, 0, 0};
    f.seekp(8);
    f.write(one, 4);
  }
  CondContext ctx;
  CCondGruppiMultipli c(ctx, "1.123");
  ASSERT_EQ(c.SetParameters(path), 1);
  EXPECT_EQ(c.groupCount(), 1u);
  // A failed load also drops the group read before it, rather than leaving the old one in force.
  EXPECT_EQ(c.SetParameters(dir_.File("missing.qcf")), 0);
  EXPECT_EQ(c.groupCount(), 0u);
  // No group: every level passes.
  c.SetGroups(kAll, std::array<uint8_t, 9>{kStar}, {});
  EXPECT_EQ(Develop(c, ctx, {1, 2, 3, 4, 5, 6, 7, 8}).firstFailure, -1);
}

}  // namespace
}  // namespace quintcore
