/*
 * Tests the statistics passes in two halves. The first fills per-number count tables from column
 * words, then writes them to a document as an item of little-endian 32-bit words and compares the
 * stored bytes. The second puts conditions in a list, drives their counters through the advance,
 * reset, close and count calls, and checks the info items written for them. The writers return 1
 * or 0 and report what went wrong through an error mask passed by reference, so the tests check
 * the return value and the exact mask together.
 */
#include "passes/statistiche.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "colset_mem.h"
#include "passes/riduzione.h"
#include "passes_util.h"
#include "test_doc.h"
#include "test_kinds.h"

namespace quintcore::passes {
namespace {

using test::Mask;

// Builds the expected bytes by shifts, low byte first, so the comparison does not depend on the
// machine's byte order: 4321 (0x10E1) gives E1 10 00 00.
std::vector<uint8_t> LE32s(const std::vector<int32_t>& words) {
  std::vector<uint8_t> out;
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
  return out;
}

TEST(RunStats, NumberCounts) {
  uint32_t counts[kNumberCountSlots] = {};
  AddNumberCounts(counts, Mask({1, 2, 30}), 3);
  // The last argument is a weight: number 2, at index 1, gets 3 from the first call and 1 from
  // this one, 4 together. Counting bit 30 would raise slot 30, which must stay 0.
  AddNumberCounts(counts, Mask({2, 15}) | 0xC0000000u, 1);  // kind bits are no numbers
  EXPECT_EQ(counts[0], 3u);
  EXPECT_EQ(counts[1], 4u);
  EXPECT_EQ(counts[14], 1u);
  EXPECT_EQ(counts[29], 3u);
  EXPECT_EQ(counts[30], 0u);

  // Only the first reducedCount columns of the ordered set count, once each.
  CColSetMem set;
  test::Fill(set, {Mask({1, 2, 3, 4, 5, 6, 7, 8}), Mask({1, 2, 3, 4, 5, 6, 7, 9}),
                   Mask({20, 21, 22, 23, 24, 25, 26, 27})});
  uint32_t reduced[kNumberCountSlots];
  // The junk value 77 shows that the call overwrites the slots instead of adding to them, the
  // spare slot 30 included.
  std::fill(std::begin(reduced), std::end(reduced), 77u);
  CountReducedNumbers(set, 2, reduced);
  EXPECT_EQ(reduced[0], 2u);
  EXPECT_EQ(reduced[7], 1u);
  EXPECT_EQ(reduced[8], 1u);
  EXPECT_EQ(reduced[19], 0u);
  EXPECT_EQ(reduced[30], 0u);
  // A count beyond the set's three columns stops at its end; the third column now adds its number
  // 20, at index 19.
  CountReducedNumbers(set, 99, reduced);
  EXPECT_EQ(reduced[19], 1u);
}

class StatItemsTest : public records::test::DocTest {
 protected:
  void Quote() { ASSERT_NE(CreateFolder(doc, "Quote", nullptr), 0); }
  std::vector<uint8_t> StatCaselle() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(records::ReadWholeItem(doc, kItemStatCaselle, nullptr, 1024, bytes));
    return bytes;
  }
};

TEST_F(StatItemsTest, StatCaselleReadsBackByteForByte) {
  Quote();
  // The two tables differ at every index, and so do the totals, so the stored words show which
  // source was picked.
  uint32_t developed[kNumberCountSlots] = {}, reduced[kNumberCountSlots] = {};
  for (int i = 0; i < 30; ++i) {
    developed[i] = static_cast<uint32_t>(1000 + i);
    reduced[i] = static_cast<uint32_t>(i);
  }
  developed[30] = 5;  // never taken as the total
  struct Case {
    uint32_t flags;
    int32_t firstHit;
    int32_t total;
  } cases[] = {
      {kFlagStatSystem, 1000, 4321},
      {kFlagStatSystem | kFlagReduce1, 0, 17},
      {kFlagStatSystem | kFlagReduce2 | kFlagOptimised, 0, 17},
      {kFlagStatSystem | kFlagStatArchive, 1000, 4321},
  };
  // Either reduce flag switches to the reduced table and its total 17; without one the developed
  // table and 4321 are stored. The archive flag beside the system flag changes nothing here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    uint32_t errors = 0;
    const StatCaselleSource source{developed, reduced, 4321, 17};
    ASSERT_EQ(WriteStatCaselle(doc, c.flags, source, errors), 1);
    EXPECT_EQ(errors, 0u);
    Reopen();
    std::vector<int32_t> words;
    for (int i = 0; i < 30; ++i)
      words.push_back(c.firstHit + i);
    words.push_back(c.total);
    EXPECT_EQ(StatCaselle(), LE32s(words));
  }
}

TEST_F(StatItemsTest, NoAcceptedColumnWritesZeros) {
  Quote();
  uint32_t zero[kNumberCountSlots] = {};
  uint32_t errors = 0;
  ASSERT_EQ(WriteStatCaselle(doc, kFlagStatSystem, {zero, zero, 0, 0}, errors), 1);
  // Thirty numbers and the total make 31 words of 4 bytes, 124 bytes together.
  EXPECT_EQ(StatCaselle(), std::vector<uint8_t>(124, 0));
}

TEST_F(StatItemsTest, FailuresSetTheirBits) {
  uint32_t zero[kNumberCountSlots] = {};
  const StatCaselleSource source{zero, zero, 0, 0};
  uint32_t errors = 0;
  // No folder "Quote".
  EXPECT_EQ(WriteStatCaselle(doc, kFlagStatSystem, source, errors), 0);
  EXPECT_EQ(errors, kErrStatistics);
  errors = 0;
  EXPECT_EQ(WriteStatCaselle(0, kFlagStatSystem, source, errors), 0);
  EXPECT_EQ(errors, kErrSystemFile);
  // Archive statistics alone have no per-number table.
  errors = 0;
  // With the folder in place, its absence cannot explain the missing item below: the call succeeds
  // and leaves no table.
  Quote();
  EXPECT_EQ(WriteStatCaselle(doc, kFlagStatArchive, source, errors), 1);
  EXPECT_EQ(errors, 0u);
  uint64_t size = 0;
  EXPECT_FALSE(records::ItemSize(doc, kItemStatCaselle, nullptr, size));
}

class ConditionStatsTest : public records::test::DocTest {
 protected:
  ConditionStatsTest() : kinds_(test::TestKinds()), context_(kinds_) {}
  test::EvenCountKind* Add(const char* name) {
    auto* c = new test::EvenCountKind(context_, name);
    EXPECT_EQ(list_.Append(c), 1);
    return c;
  }
  // Members are built in declaration order and context_ takes kinds_ in its constructor, so kinds_
  // has to stay ahead of it.
  std::vector<KindRow> kinds_;
  CondContext context_;
  CCondLista list_;
};

TEST_F(ConditionStatsTest, AFailureDoesNotStopTheNextCondition) {
  MakeFolders("Pari\\2.108");
  MakeFolders("Pari\\3.108");
  Add("2.108");
  Add("1.108");  // its element folder is missing
  Add("3.108");
  for (uint32_t flags : {kFlagStatSystem, kFlagStatArchive}) {
    SCOPED_TRACE(flags);
    uint32_t errors = 0;
    // The result is 0 although two of the three conditions get their item, so 0 does not mean that
    // nothing was written.
    EXPECT_EQ(WriteConditionStats(doc, list_, flags | kFlagReduce1, errors), 0);
    EXPECT_EQ(errors, kErrStatistics);
    const char* info = flags == kFlagStatSystem ? records::kItemStatInfo : records::kItemHStatInfo;
    EXPECT_TRUE(Exists("Pari\\2.108", info));
    EXPECT_TRUE(Exists("Pari\\3.108", info));
    // The second word holds the statistics flag without the reduce bit that was passed along with
    // it.
    EXPECT_EQ(Raw("Pari\\3.108", info), LE32s({0, static_cast<int32_t>(flags)}));
  }
  uint32_t errors = 0;
  EXPECT_EQ(WriteConditionStats(0, list_, kFlagStatSystem, errors), 0);
  EXPECT_EQ(errors, kErrSystemFile);
}

// Delays over three draws: a class met only in the last one, and the
// others, never met.
TEST_F(ConditionStatsTest, DelaysOverTheDraws) {
  test::EvenCountKind* c = Add("2.108");
  const int32_t met = c->GetScoreClass();
  // The loop below visits classes 0 to 8; outside that range its branch for the met class would
  // not run.
  ASSERT_GE(met, 0);
  ASSERT_LT(met, 9);
  for (int draw = 0; draw < 3; ++draw) {
    StatAdvanceAll(list_);
    if (draw == 2)
      StatResetAll(list_);
  }
  StatCloseAll(list_);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    if (k == met) {
      EXPECT_EQ(c->classCount(k), 1u);
      EXPECT_EQ(c->curDelay(k), 0);
      // Two draws pass before the class is met in the third, which itself adds nothing to the
      // delay: the longest wait is 2 and the current one is back at 0.
      EXPECT_EQ(c->maxDelay(k), 2);
    } else {
      EXPECT_EQ(c->classCount(k), 0u);
      EXPECT_EQ(c->curDelay(k), 3);
      EXPECT_EQ(c->maxDelay(k), 3);
    }
  }
  StatCountAll(list_);
  EXPECT_EQ(c->classCount(met), 2u);
}

}  // namespace
}  // namespace quintcore::passes
