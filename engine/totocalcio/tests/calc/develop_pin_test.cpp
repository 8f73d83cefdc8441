// The exact outcome of developments with many sign-count conditions: the
// counters and every stored record, in order, folded into one hash. Any
// change in how the conditions are asked must leave these unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "calc/calcolo_sistema.h"
#include "calc_fixture.h"
#include "colset_mem.h"
#include "conditions/kinds.h"

namespace ternacore {
namespace {

using test::Rule;

// Each case writes a system document with generated conditions, runs the calculation straight into
// a column set and compares two results. The accepted count is checked apart from the hash, so a
// failure shows whether the number of columns moved or only their content or order. The document
// must be complete before the calculation is built on its path, and InitGlobals must succeed
// before Run.
struct DevelopPinCase {
  const char* name;
  const char* groups;
  int rules;
  // 0: only sign counts; 1: and a distance condition; 2: and a sign set.
  int other;
  uint32_t flags;
  int32_t accepted;
  uint64_t hash;
  // "Sezioni": matches played integrally, left out of the conditions.
  test::Bytes sections = {};
};

// Rule k counts sign k % 3 over nine or eleven matches from k % 5 and
// accepts some counts, not always a run of them.
Rule CountRule(int k) {
  Rule r;
  r.kind = 102;
  r.sign = k % 3;
  const int span = k % 4 == 3 ? 11 : 9;
  // The bound at 13 matters for k = 3: eleven matches from 3 would run past the last one, so
  // matches 3 to 12 are asked, ten in all.
  for (int m = k % 5; m < k % 5 + span && m < 13; ++m) r.chosen[m] = true;
  static const char* const kCodes[] = {".****.........", "..****........", ".**.**........",
                                       "*****.........", "..**.*.*......"};
  // The start match and the accepted scores both follow k % 5 and the sign k % 3, so the pairing
  // repeats after 15 rules. Rule 15 still differs from rule 0, because it spans eleven matches
  // instead of nine.
  r.codes = kCodes[k % 5];
  return r;
}

class DevelopPin : public ::testing::TestWithParam<DevelopPinCase> {
 protected:
  test::ScratchDir dir_;
};

TEST_P(DevelopPin, StoresTheSameColumns) {
  const DevelopPinCase& c = GetParam();
  const std::string path = dir_.File("sys.tcs");
  {
    test::SystemDoc doc(path);
    test::WritePronostico(doc, "1.112", c.groups, c.sections);
    doc.Folder("Picchetti");
    for (int k = 0; k < c.rules; ++k)
      doc.Element(KindName(102), std::to_string(k + 1) + ".102", test::RuleData(CountRule(k)));
    if (c.other == 1) {
      Rule r;
      r.kind = 118;
      r.sign = 1;
      r.codes = "*****.........";
      for (int m = 0; m < 13; ++m) r.chosen[m] = true;
      doc.Element(KindName(118), "1.118", test::RuleData(r));
    } else if (c.other == 2) {
      Rule r;
      r.kind = 101;
      r.codes = "...********...";
      const uint8_t sets[13] = {1, 2, 4, 1, 3, 3, 2, 6, 2, 1, 5, 4, 1};
      for (int m = 0; m < 13; ++m) r.sets[m] = sets[m];
      doc.Element(KindName(101), "1.101", test::RuleData(r));
    }
  }
  CCalcoloSistema calc(path.c_str(), 0, "1.112", c.flags, nullptr);
  ASSERT_TRUE(calc.InitGlobals()) << calc.ErrorBits();
  CColSetMem set(nullptr);
  set.CreateStore(1);
  set.BeginRun();
  ASSERT_TRUE(calc.Run(&set, 0, calc.calcFlags()));
  int32_t info[8] = {};
  calc.FillCalcInfo(info);
  // Each byte is xored in before a multiplication that wraps modulo 2^64, so a byte's position
  // counts as well as its value. The pinned hashes hold only for this start value and multiplier.
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<const uint8_t *>(p)[i];
      h *= 1099511628211ull;
    }
  };
  add(info, sizeof info);
  for (int32_t i = 0; i < set.GetStoredCount(); ++i) {
    // The whole record is hashed as it lies in memory, so a change in its layout or in any field
    // besides the signs also alters the hash.
    const TotocalcioColRec r = set.GetCol(i);
    add(&r, sizeof r);
  }
  if (set.GetName()) unlink(set.GetName());
  EXPECT_EQ(info[0], c.accepted);
  // On a mismatch the new hash is printed in hex, in the form the case table uses.
  EXPECT_EQ(h, c.hash) << std::hex << "0x" << h;
}

constexpr const char* kTriples = "1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2";
// These groups allow 3*2*2*2*3*2*3 = 432 columns, against 3^13 = 1594323 for kTriples.
constexpr const char* kMixed = "1X2 X1 X2 1 2 21 1X2 1 X 1X 2 1 2X1";

INSTANTIATE_TEST_SUITE_P(
    Conditions, DevelopPin,
    ::testing::Values(
        DevelopPinCase{"SixteenCounts", kTriples, 16, 0, kFlagKeep, 14185, 0xee9d579c962cde3dull},
        DevelopPinCase{"FiveCounts", kTriples, 5, 0, kFlagKeep, 391749, 0x17d987e5c21fc011ull},
        DevelopPinCase{"CountsOnMixedSlots", kMixed, 12, 0, kFlagKeep, 36, 0x28e84406a27dd77aull},
        DevelopPinCase{"CountsAndADistance", kTriples, 9, 1, kFlagKeep, 85717,
                       0xe50f93262e434ce1ull},
        DevelopPinCase{"CountsAndASignSet", kTriples, 9, 2, kFlagKeep, 131203,
                       0x58bbb1e18d84a4c8ull},
        DevelopPinCase{"CountsWithStatistics", kTriples, 9, 0, kFlagKeep | kFlagStatSystem, 135029,
                       0x87deed7ef1b8dc4aull},
        DevelopPinCase{"CountsNotKept", kTriples, 16, 0, 0u, 14185, 0xe14ad77dbf10aa9bull},
        DevelopPinCase{"CountsBesideIntegralMatches", kTriples, 16, 0, kFlagKeep, 37764,
                       0x2573fc08a6d3184bull,
                       test::Bytes{0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ternacore
