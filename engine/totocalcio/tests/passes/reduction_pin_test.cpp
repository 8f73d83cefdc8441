// The exact outcome of the n-1 and n-2 reductions on fixed sets: the kept
// count and every column with its marks, folded into one hash. The final
// shuffle orders columns of equal marks at random, so the records are
// hashed in sorted order. Any change in how the reductions run must leave
// these unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "calc_fixture.h"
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
};

uint64_t Fnv(std::vector<TotocalcioColRec> columns) {
  std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) < 0;
  });
  uint64_t h = 1469598103934665603ull;
  for (const TotocalcioColRec& c : columns) {
    uint8_t bytes[sizeof c];
    std::memcpy(bytes, &c, sizeof c);
    for (uint8_t b : bytes) {
      h ^= b;
      h *= 1099511628211ull;
    }
  }
  return h;
}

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
};

TEST(ReductionPinTest, LeavesTheSameColumnsAndMarks) {
  for (const PinCase& k : kPins) {
    SCOPED_TRACE(std::string(k.system) + " 1/" + std::to_string(k.keepOneIn) + " cover " +
                 std::to_string(k.cover) + " flags " + std::to_string(k.flags) +
                 (k.copies ? " copies" : ""));
    std::vector<TotocalcioColRec> columns = test::Thin(test::SinglesOf(k.system), 11, k.keepOneIn);
    // Copies of every fifth column, for the reduction that counts them as one.
    if (k.copies)
      for (size_t i = 0, n = columns.size(); i < n; i += 5) columns.push_back(columns[i]);
    CColSetMem set("");
    test::Fill(set, columns);
    const test::Bytes slots = test::Slots(k.system);
    std::atomic<uint32_t> stop{0}, errors{0};
    ReductionParams params;
    params.cover = k.cover;
    CRiduzione r(set, slots.data(), params, stop, errors, k.copies);
    const uint32_t reduced = r.Reduce(k.flags);
    EXPECT_EQ(errors.load(), 0u);
    const uint64_t hash = Fnv(test::Stored(set));
    EXPECT_EQ(reduced, k.reduced);
    EXPECT_EQ(hash, k.hash) << std::hex << "0x" << hash;
  }
}

}  // namespace
}  // namespace ternacore
