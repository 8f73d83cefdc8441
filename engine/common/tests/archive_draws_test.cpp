/*
 * Checks which contests a range takes in, and how the list of draws is filled, read in order,
 * rewound and cleared.
 */
#include "enginecommon/archive_draws.h"

#include <gtest/gtest.h>

namespace {

using enginecommon::ArchiveDraws;
using enginecommon::ArchiveRange;

TEST(ArchiveRange, ContestsByYearThenContest) {
  const ArchiveRange whole;
  EXPECT_TRUE(whole.Contains(1, 1900));
  const ArchiveRange ignored(false, 5, 2001, 6, 2001);  // not partial: all
  EXPECT_TRUE(ignored.Contains(1, 1990));
  // The year weighs more than the contest, so contest 40 of 2001 lies inside a range that ends at
  // contest 6 of 2002. The last two cases put the lower bound at the smallest 16-bit values and
  // one contest above them.
  struct Case {
    ArchiveRange range;
    int16_t contest, year;
    bool in;
  } cases[] = {
      {{true, 5, 2001, 6, 2002}, 5, 2001, true},
      {{true, 5, 2001, 6, 2002}, 4, 2001, false},
      {{true, 5, 2001, 6, 2002}, 40, 2001, true},  // a later contest of the first year
      {{true, 5, 2001, 6, 2002}, 6, 2002, true},
      {{true, 5, 2001, 6, 2002}, 7, 2002, false},
      {{true, 5, 2001, 6, 2002}, 1, 2003, false},
      {{true, 5, 2001, 0, 2002}, 99, 2002, true},  // contest 0: open to the end of 2002
      {{true, 5, 2001, 0, 2002}, 1, 2003, false},
      {{true, 5, 2001, 6, 0}, 1, 3000, true},  // year 0: open upper end
      {{true, 5, 2001, 6, 0}, 4, 2001, false},
      {{true, -32768, -32768, 6, 0}, -32768, -32768, true},  // the lowest key
      {{true, -32767, -32768, 6, 0}, -32768, -32768, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.range.Contains(c.contest, c.year), c.in) << c.contest << "/" << c.year;
}

TEST(ArchiveDraws, FillsToTheCapAndReadsInOrder) {
  ArchiveDraws draws;
  EXPECT_FALSE(draws.loaded());
  // Each word is three times its index, so a word read back shows which place it came from.
  for (uint32_t w = 0; !draws.Full(); ++w)
    draws.Add(w * 3);
  draws.SetLoaded();
  EXPECT_EQ(draws.count(), ArchiveDraws::kMaxDraws);
  uint32_t word = 0;
  ASSERT_TRUE(draws.Next(word));
  EXPECT_EQ(word, 0u);
  ASSERT_TRUE(draws.Next(word));
  EXPECT_EQ(word, 3u);
  // From the last index exactly one word is left.
  draws.Rewind(ArchiveDraws::kMaxDraws - 1);
  ASSERT_TRUE(draws.Next(word));
  EXPECT_EQ(word, 3u * (ArchiveDraws::kMaxDraws - 1));
  EXPECT_FALSE(draws.Next(word));
  // A negative start gives nothing to read; it does not fall back to the first word.
  draws.Rewind(-1);
  EXPECT_FALSE(draws.Next(word));
  draws.Clear();
  draws.Rewind();
  EXPECT_FALSE(draws.loaded());
  EXPECT_FALSE(draws.Next(word));
}

}  // namespace
