/*
 * Tests the info block that a calculation core writes and reads back, and what it does with a file
 * handle it was given. The derived Core sets the counters directly, so no calculation has to run.
 */
#include "enginecommon/calc_core.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace calc = enginecommon::calc;

constexpr uint32_t kReduction = calc::kFlagsReduce;

class Core : public enginecommon::CalcCore {
 public:
  // The handle 77 stands for a file the host opened; as it is not 0, the path is never opened.
  Core() : CalcCore("sys.qsy", 77) {}
  void Counters(uint32_t flags, uint32_t accepted, uint32_t examined, uint32_t reduced,
                uint32_t grouped) {
    flags_ = flags;
    accepted_ = accepted;
    examined_ = examined;
    reduced_ = reduced;
    grouped_ = grouped;
  }
  template <class Word>
  void Fill(Word* info, uint32_t factor) const {
    FillInfo(info, kReduction, factor, 1000);
  }
  template <class Word>
  void Restore(const Word* info) {
    RestoreInfo(info, kReduction);
  }
};

// The final count follows grouping, then reduction, then acceptance; the
// column counters stand for factor columns, the final count does not.
TEST(CalcCore, InfoBlockOfEachFlagSet) {
  // Every case starts from 40 accepted, 90 examined, 12 reduced and 5 grouped. Factor 3 turns the
  // first three into 120, 270 and 36 but leaves the final count at 12; without a reduction flag
  // the reduced count is written as 0.
  struct Case {
    uint32_t flags, factor;
    uint32_t accepted, examined, reduced, final;
  } cases[] = {
      {0, 1, 40, 90, 0, 40},
      {calc::kFlagReduce1, 1, 40, 90, 12, 12},
      {calc::kFlagGroup, 1, 40, 90, 0, 5},
      {calc::kFlagGroup | calc::kFlagReduce2, 1, 40, 90, 12, 5},
      {calc::kFlagReduce1, 3, 120, 270, 36, 12},
  };
  for (const Case& c : cases) {
    Core core;
    core.Counters(c.flags, 40, 90, 12, 5);
    core.AddError(calc::kErrCondition);
    uint32_t info[8] = {};
    core.Fill(info, c.factor);
    EXPECT_EQ(info[calc::kInfoAccepted], c.accepted) << c.flags;
    EXPECT_EQ(info[calc::kInfoExamined], c.examined) << c.flags;
    EXPECT_EQ(info[calc::kInfoReduced], c.reduced) << c.flags;
    EXPECT_EQ(info[calc::kInfoFinal], c.final) << c.flags;
    EXPECT_EQ(info[calc::kInfoTotal], 1000u);
    EXPECT_EQ(info[calc::kInfoFlags], c.flags);
    EXPECT_EQ(info[calc::kInfoErrors], calc::kErrCondition);
    EXPECT_EQ(info[calc::kInfoStopped], 0u);

    // Back into a core whose flags made the same counts.
    Core back;
    back.Counters(c.flags, 0, 0, 0, 0);
    int32_t words[8];
    for (int i = 0; i < 8; ++i)
      words[i] = static_cast<int32_t>(info[i]);
    // The block was written with 0 here, so a stop seen in the restored core can only have come
    // from these words.
    words[calc::kInfoStopped] = 1;
    back.Restore(words);
    // Restoring does not divide by the factor: the last case gives 120 back, not 40.
    EXPECT_EQ(back.acceptedCount(), c.accepted);
    EXPECT_EQ(back.reducedCount(), (c.flags & kReduction) ? static_cast<int32_t>(c.reduced) : 0);
    EXPECT_EQ(back.groupedCount(), (c.flags & calc::kFlagGroup) ? 5 : 0);
    EXPECT_EQ(back.calcFlags(), c.flags);
    EXPECT_EQ(back.ErrorBits(), calc::kErrCondition);
    EXPECT_TRUE(back.Stopped());
  }
}

TEST(CalcCore, TheHostsHandleIsNeverClosed) {
  Core core;
  EXPECT_EQ(core.OpenSystemFile(), 77u);
  core.CloseSystemFile(77);  // nothing to close: the host's
  EXPECT_STREQ(core.GetFileName(), "sys.qsy");
  // The 300 characters are cut to 259, and the terminator brings the answer to 260.
  EXPECT_EQ(core.SetFileName(std::string(300, 'a').c_str()), 260);
}

}  // namespace
