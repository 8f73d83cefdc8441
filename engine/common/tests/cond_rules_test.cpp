/*
 * Tabulates two rules that answer 1 or 0 and act through callbacks, which the tests count to see
 * which effects ran.
 */
#include "enginecommon/cond_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CondRulesTest, CompleteColumn) {
  struct Case {
    bool holds, linkMember, analysis;
    int answer;
    uint32_t held;
    int tras, links;
  };
  // A test that holds counts a tra. When it fails, a link member still answers 1, stays held and
  // counts a link; analysis alone answers 1 but clears held and counts a tra; with neither,
  // nothing is counted.
  const Case cases[] = {
      {true, false, false, 1, 1, 1, 0},  {true, true, true, 1, 1, 1, 0},
      {false, true, false, 1, 1, 0, 1},  // the Link judges
      {false, true, true, 1, 1, 0, 1},   {false, false, true, 1, 0, 1, 0},
      {false, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // 7 is a value no case expects, so a missing write would show.
    uint32_t held = 7;
    int tras = 0, links = 0;
    uint32_t heldAtTest = 0;
    const int answer = enginecommon::CompleteColumn(
        c.linkMember, c.analysis, held,
        [&] {
          // Held must already be 1 while the condition is judged; a failure lowers it only
          // afterwards.
          heldAtTest = held;
          return c.holds;
        },
        [&] { ++tras; }, [&] { ++links; });
    EXPECT_EQ(answer, c.answer) << c.holds << c.linkMember << c.analysis;
    EXPECT_EQ(held, c.held) << c.holds << c.linkMember << c.analysis;
    EXPECT_EQ(heldAtTest, 1u);
    EXPECT_EQ(tras, c.tras) << c.holds << c.linkMember << c.analysis;
    EXPECT_EQ(links, c.links) << c.holds << c.linkMember << c.analysis;
  }
}

TEST(CondRulesTest, LevelFailure) {
  struct Case {
    bool linkMember, analysis, statistical;
    int answer, breaches;
  };
  // Only a link member runs the breach callback, even with the other two flags set.
  const Case cases[] = {{true, false, false, 1, 1}, {true, true, true, 1, 1},
                        {false, true, false, 1, 0}, {false, false, true, 1, 0},
                        {false, false, false, 0, 0}};
  for (const Case& c : cases) {
    int breaches = 0;
    EXPECT_EQ(enginecommon::LevelFailure(c.linkMember, c.analysis, c.statistical,
                                         [&] { ++breaches; }),
              c.answer);
    EXPECT_EQ(breaches, c.breaches);
  }
}

}  // namespace
