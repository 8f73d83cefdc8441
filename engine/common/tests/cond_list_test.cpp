/*
 * Tabulates ListTakes: an enabled list is taken even without flags, a disabled one only by bit 0
 * if plain or bit 1 if statistical.
 */
#include "enginecommon/cond_list.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CondListTest, WhichStatesALoadedListTakes) {
  struct Case {
    bool enabled, statistical;
    uint32_t flags;
    bool takes;
  };
  // Higher bits do not count: 0x100 fails, 0x101 passes by bit 0.
  const Case cases[] = {
      {true, false, 0, true},     {true, true, 0, true},      {false, false, 0, false},
      {false, false, 1, true},    {false, false, 2, false},   {false, false, 3, true},
      {false, true, 1, false},    {false, true, 2, true},     {false, true, 3, true},
      {false, true, 0x100, false}, {false, false, 0x101, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(enginecommon::ListTakes(c.enabled, c.statistical, c.flags), c.takes)
        << c.enabled << c.statistical << " " << c.flags;
}

}  // namespace
