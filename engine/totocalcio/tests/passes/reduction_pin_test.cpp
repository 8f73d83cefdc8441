// The exact outcome of the n-1 and n-2 reductions on fixed sets: the kept
// count and every column with its marks, folded into one hash. The final
// shuffle orders columns of equal marks at random, so the records are
// hashed in sorted order. Any change in how the reductions run must leave
// these unchanged.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "columns_hash.h"
#include "passes/riduzione.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

struct PinCase {
  const char* system;
  int keepOneIn;
  uint32_t cover;
  bool copies;
  uint32_t flags;
  uint32_t reduced;
  uint64_t hash;
  int32_t threshold = 11;
  int32_t step = 2;
  // Non-zero: every such column starts left out with 3 covers, and every
  // one after it starts kept.
  int premarked = 0;
};

const PinCase kPins[] = {
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1", 1, 1, false, 0x20, 240, 0x8829ba6e7fcb4dc3ull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1", 1, 1, false, 0x40, 240, 0xf0c24698655b5333ull},
    {"1X2 X2 1X 1X2 1X2 1X2 1 1X2 1 1 1 1 2", 2, 1, false, 0x20, 100, 0x227b2a2eaf2abf3dull},
    {"1X2 X2 1X 1X2 1X2 1X2 1 1X2 1 1 1 1 2", 2, 1, false, 0x40, 90, 0x25776bf92cda929aull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 1, 2, false, 0x20, 156, 0x2f8cad70aca6a78bull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 1, 2, false, 0x40, 156, 0xe366ba13a7cd40efull},
    {"1X 1X 1X 1X 1X 1X 1X 1X 1X 1 1 1 1", 3, 1, false, 0x20, 59, 0xbab06a05d5a24cf2ull},
    {"1X 1X 1X 1X 1X 1X 1X 1X 1X 1 1 1 1", 3, 1, false, 0x40, 50, 0xff83314eb3310710ull},
    {"1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1", 1, 1, true, 0x20, 27, 0xf4c2f61841536ddaull},
    {"1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1", 1, 1, true, 0x40, 27, 0x9c2ae471376bcd4cull},
    // Sets far smaller than their prognosis.
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 9, 1, false, 0x20, 942, 0x9e40d3368fc3f5b3ull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 9, 1, false, 0x40, 624, 0x517bb78b52f705cfull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 9, 1, true, 0x20, 942, 0x004269362a5973e3ull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 9, 1, false, 0x20, 939, 0x1344305c24135045ull, 6, 1},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 40, 1, false, 0x20, 395, 0xe727bd4589e10dc7ull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1", 40, 2, false, 0x40, 497, 0x6ff565602f8964acull},
    // Signs listed out of order, other thresholds and steps.
    {"2X1 X1 21X 1X2 X2 1X2 1 1 1 1 1 1 1", 1, 1, false, 0x20, 43, 0x6ff536caaa0a99fbull, 7, 1},
    {"2X1 X1 21X 1X2 X2 1X2 1 1 1 1 1 1 1", 1, 1, false, 0x40, 43, 0x0ee5d413fbf9a641ull, 7, 1},
    {"1X2 1X2 1X2 1X2 1X2 1X2 X 1 1 1 1 1 1", 2, 3, false, 0x20, 187, 0x4e14fd9b72b2518bull, 3, 5},
    {"1X2 1X2 1X2 1X2 1X2 1X2 X 1 1 1 1 1 1", 2, 3, false, 0x40, 172, 0x00a886d22f92e9c4ull, 3, 5},
    // A threshold past what the marks hold as bytes.
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1", 1, 1, false, 0x20, 246, 0xd1c592a17813207full, 200, 40},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1", 1, 1, false, 0x40, 246, 0xe6db2257134ec3abull, 200, 40},
    // A whole space large enough for many passes.
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1", 1, 1, false, 0x20, 5232, 0x52907b17e18a6741ull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1", 1, 1, false, 0x40, 5232, 0x19b3b083f96a2eb3ull},
    // The whole space of eight matches, and of all thirteen.
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1", 1, 1, false, 0x20, 682, 0x91ffb9743b80181bull},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2", 1, 1, false, 0x20, 119548, 0xcc74c96001c6287eull},
    // Columns already marked when the reduction starts.
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 1, 1, false, 0x20, 82, 0x8e1b805b41cf24d5ull, 11, 2, 7},
    {"1X2 1X2 1X2 1X2 1X2 1X2 1 1 1 1 1 1 1", 1, 2, false, 0x40, 141, 0x76870c9a61e439b3ull, 11, 2, 7},
};

TEST(ReductionPinTest, LeavesTheSameColumnsAndMarks) {
  for (const PinCase& k : kPins) {
    SCOPED_TRACE(std::string(k.system) + " 1/" + std::to_string(k.keepOneIn) + " cover " +
                 std::to_string(k.cover) + " flags " + std::to_string(k.flags) +
                 (k.copies ? " copies" : "") + " threshold " + std::to_string(k.threshold) +
                 " step " + std::to_string(k.step) + " premarked " +
                 std::to_string(k.premarked));
    std::vector<TotocalcioColRec> columns = test::Thin(test::SinglesOf(k.system), 11, k.keepOneIn);
    // Copies of every fifth column, for the reduction that counts them as one.
    if (k.copies)
      for (size_t i = 0, n = columns.size(); i < n; i += 5) columns.push_back(columns[i]);
    CColSetMem set("");
    test::Fill(set, columns);
    for (int32_t i = 0; k.premarked > 0 && i + 1 < set.GetStoredCount(); i += k.premarked) {
      set.SetColKind(i, 1);
      set.SetColValue(i, 3);
      set.SetColKind(i + 1, 2);
    }
    const test::Bytes slots = test::Slots(k.system);
    std::atomic<uint32_t> stop{0}, errors{0};
    ReductionParams params;
    params.cover = k.cover;
    params.threshold = k.threshold;
    params.step = k.step;
    CRiduzione r(set, slots.data(), params, stop, errors, k.copies);
    const uint32_t reduced = r.Reduce(k.flags);
    EXPECT_EQ(errors.load(), 0u);
    const uint64_t hash = test::SortedColumnsHash(test::Stored(set));
    EXPECT_EQ(reduced, k.reduced);
    EXPECT_EQ(hash, k.hash) << std::hex << "0x" << hash;
  }
}

}  // namespace
}  // namespace ternacore
