// The exact outcome of each reduction method on fixed sets: every record
// (column, kind, value, gain) in the order the set is left in, folded into
// one hash. Any change in how the methods run must leave these unchanged.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "colset_mem.h"
#include "passes/riduzione.h"
#include "passes_util.h"

namespace quintcore::passes {
namespace {

// One row of the small table. The columns are drawn from the numbers 1 to systemSize, and kept and
// hash are the recorded outcome for exactly this set, these flags and this number of wins, so a
// change to an input field needs both recorded anew.
struct PinCase {
  const char* name;
  int systemSize;
  // At 100 the sampling is skipped and the whole system is reduced; below that, it is the chance
  // in percent that a column is accepted.
  int percent;
  uint32_t flags;
  int32_t multipleWins;
  int32_t kept;
  uint64_t hash;
};

// Each byte is mixed in by xor and then a multiplication, so the result depends on the order of
// the records as well as their content: two records changing places alter it. The pinned hashes
// rest on both constants and on the byte layout of the record.
uint64_t Fnv(const std::vector<TotogolColRec>& records) {
  uint64_t h = 1469598103934665603ull;
  for (const TotogolColRec& r : records)
    for (uint8_t b : r.bytes) {
      h ^= b;
      // The product wraps modulo 2^64, which is well defined for an unsigned type.
      h *= 1099511628211ull;
    }
  return h;
}

// Reduces the accepted columns by the method of flags and checks what it
// leaves against the pinned count and hash.
void ExpectKeeps(const std::vector<uint32_t>& accepted, const std::vector<uint8_t>& numbers, uint32_t flags,
                 int32_t multipleWins, int32_t wantKept, uint64_t wantHash) {
  CColSetMem set;
  test::Fill(set, accepted);
  ReductionArgs args;
  args.set = &set;
  args.systemNumbers = numbers;
  args.calcFlags = flags;
  args.multipleWins = multipleWins;
  uint32_t errors = 0;
  // Both entry points take the same arguments, and the flag bit alone decides here which one runs.
  const int32_t kept = (flags & kFlagOptimised) ? ReduceOptimised(args, errors) : Reduce(args, errors);
  EXPECT_EQ(errors, 0u);
  // Reads every stored record, not just the kept ones, so the hash also pins the marks on the
  // columns that were dropped.
  const std::vector<TotogolColRec> records = test::Records(set, set.GetStoredCount());
  EXPECT_EQ(kept, wantKept);
  // A mismatch prints the hash found in hex, the notation of the tables.
  EXPECT_EQ(Fnv(records), wantHash) << std::hex << Fnv(records);
}

class ReductionPin : public ::testing::TestWithParam<PinCase> {};

TEST_P(ReductionPin, LeavesTheSameRecords) {
  const PinCase& c = GetParam();
  std::vector<uint8_t> numbers;
  for (int n = 1; n <= c.systemSize; ++n)
    numbers.push_back(static_cast<uint8_t>(n));
  // For example, systemSize 12 gives C(12, 8) = 495 columns and 13 gives 1287, in rank order
  // before any sampling.
  std::vector<uint32_t> accepted = test::AllColumns(numbers, 8);
  // The seed depends only on the system size, so rows of equal size and percent reduce the same
  // columns: GreedyN1Part13 and OptimisedN1Part13 share one set, and their 50 and 48 kept columns
  // can be compared.
  if (c.percent < 100)
    accepted = test::Sample(accepted, 0x9E3779B9u + static_cast<uint32_t>(c.systemSize), c.percent);
  ExpectKeeps(accepted, numbers, c.flags, c.multipleWins, c.kept, c.hash);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Methods, ReductionPin,
    ::testing::Values(
        PinCase{"GreedyN1Full12", 12, 100, kFlagReduce1, 1, 31, 0x64e4f2aa9e4f6540ull},
        PinCase{"GreedyN2Full12", 12, 100, kFlagReduce2, 1, 5, 0xa5bb5d7b2e8672a0ull},
        PinCase{"GreedyN1Part13", 13, 45, kFlagReduce1, 1, 50, 0xd441c28660cd3587ull},
        PinCase{"GreedyN2Part13", 13, 45, kFlagReduce2, 1, 11, 0xd43f12c236e4aec1ull},
        PinCase{"GreedyN1Twice", 11, 70, kFlagReduce1, 2, 19, 0x09c327f49031a560ull},
        PinCase{"GreedyN2Twice", 11, 70, kFlagReduce2, 2, 4, 0x4825e54a597fa9caull},
        PinCase{"OptimisedN1Full12", 12, 100, kFlagReduce1 | kFlagOptimised, 1, 31, 0xca290779c4574d88ull},
        PinCase{"OptimisedN2Full12", 12, 100, kFlagReduce2 | kFlagOptimised, 1, 3, 0x37a0b78091f03eccull},
        PinCase{"OptimisedN1Part13", 13, 45, kFlagReduce1 | kFlagOptimised, 1, 48, 0xda6a1cd7b4844f9aull},
        PinCase{"OptimisedN2Part13", 13, 45, kFlagReduce2 | kFlagOptimised, 1, 9, 0x2682ba6589cfc3bcull},
        PinCase{"OptimisedN1Thrice", 11, 70, kFlagReduce1 | kFlagOptimised, 3, 24, 0x056c1dd467612e5bull},
        PinCase{"OptimisedN2Twice", 11, 70, kFlagReduce2 | kFlagOptimised, 2, 4, 0x0527a9f6a2143dc8ull}),
    [](const auto& info) { return std::string(info.param.name); });

// Larger systems, numbers given out of match order and with gaps, and sets
// holding columns outside the system or of other sizes, which the methods
// must still find their neighbours in.
struct WidePinCase {
  const char* name;
  // The order matters only to the reduction, which gets the list as written; AllColumns folds it
  // into a mask, where the order is lost.
  std::vector<uint8_t> numbers;
  int percent;
  uint32_t flags;
  int32_t multipleWins;
  std::vector<uint32_t> extra;
  int32_t kept;
  uint64_t hash;
};

class ReductionWidePin : public ::testing::TestWithParam<WidePinCase> {};

TEST_P(ReductionWidePin, LeavesTheSameRecords) {
  const WidePinCase& c = GetParam();
  std::vector<uint32_t> accepted = test::AllColumns(c.numbers, 8);
  if (c.percent < 100)
    accepted = test::Sample(accepted, 0x51u + static_cast<uint32_t>(c.numbers.size()), c.percent);
  // The extra columns go in after sampling, so they are present whatever the percent. One of
  // kSizes, 0x24212105, has eight numbers of kScattered and may repeat a column already accepted.
  accepted.insert(accepted.end(), c.extra.begin(), c.extra.end());
  ExpectKeeps(accepted, c.numbers, c.flags, c.multipleWins, c.kept, c.hash);
}

const std::vector<uint8_t> k16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Fourteen numbers between 1 and 30, so C(14, 8) = 3003 columns before sampling. A number's place
// in this list differs from its bit in the mask, which a method must not mix up.
const std::vector<uint8_t> kScattered = {27, 3, 14, 9, 30, 1, 22, 17, 6, 11, 25, 19, 8, 2};
// Columns with a number outside kScattered, and one of nine numbers.
const std::vector<uint32_t> kStray = {0x000000FFu, 0x20212115u, 0x24212125u};
// Columns of nine and seven numbers, all of kScattered.
const std::vector<uint32_t> kSizes = {0x24212125u, 0x24202105u, 0x24212105u};

// Compare rows only where percent and wins agree: GreedyN1Scattered samples 70 percent and asks
// for two wins, while OptimisedN1Scattered takes every column and asks for one.
INSTANTIATE_TEST_SUITE_P(
    Methods, ReductionWidePin,
    ::testing::Values(
        WidePinCase{"OptimisedN1Full16", k16, 100, kFlagReduce1 | kFlagOptimised, 1, {}, 434, 0x669fe9a521456806ull},
        WidePinCase{"OptimisedN1Part16", k16, 30, kFlagReduce1 | kFlagOptimised, 1, {}, 327, 0x8c57e8a86b7cf90cull},
        WidePinCase{"OptimisedN1Twice16", k16, 60, kFlagReduce1 | kFlagOptimised, 2, {}, 621, 0x786b0247fe3c4fd3ull},
        WidePinCase{"OptimisedN2Part14", kScattered, 50, kFlagReduce2 | kFlagOptimised, 1, {}, 16, 0x89f92af775e5b7cdull},
        WidePinCase{"OptimisedN1Scattered", kScattered, 100, kFlagReduce1 | kFlagOptimised, 1, {}, 125, 0xde4145becd4c69d5ull},
        WidePinCase{"OptimisedN1Stray", kScattered, 40, kFlagReduce1 | kFlagOptimised, 1, kStray, 99, 0x8bd417638dcab1e5ull},
        WidePinCase{"OptimisedN2Stray", kScattered, 40, kFlagReduce2 | kFlagOptimised, 1, kStray, 19, 0x8de566ec3a7870bbull},
        WidePinCase{"OptimisedN1Sizes", kScattered, 60, kFlagReduce1 | kFlagOptimised, 1, kSizes, 114, 0x1b3b47a68b5f9a19ull},
        WidePinCase{"OptimisedN2Sizes", kScattered, 60, kFlagReduce2 | kFlagOptimised, 1, kSizes, 19, 0xbb8e41a6a5bbff51ull},
        WidePinCase{"GreedyN1Full16", k16, 100, kFlagReduce1, 1, {}, 447, 0xa79e5e856ae7f0f0ull},
        WidePinCase{"GreedyN1Scattered", kScattered, 70, kFlagReduce1, 2, {}, 198, 0x924ccbc4d1959c4cull},
        WidePinCase{"GreedyN2Stray", kScattered, 40, kFlagReduce2, 1, kStray, 24, 0xff79d6369325fa81ull},
        WidePinCase{"GreedyN2Sizes", kScattered, 60, kFlagReduce2, 1, kSizes, 22, 0x7894a8459684ddc7ull}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quintcore::passes
