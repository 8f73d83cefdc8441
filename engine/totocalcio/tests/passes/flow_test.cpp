// The passes inside a system calculation run by the controller: what the
// host reads afterwards (counts, columns, yield rows) against the columns the
// development accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calc/calc_manager.h"
#include "calc_fixture.h"
#include "conditions/kinds.h"
#include "passes/rendimento.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using test::Col;

// Develops into 3 x 3 x 3 x 2 = 54 single columns. Refusing X on match 2 takes away a third of
// them, which leaves 36.
constexpr const char* kSystem = "1X2 1X2 1X2 1X 1 1 1 1 1 1 1 1 1";

// Gives a test its own scratch directory with sys.tcs, a new manager and zeroed parameters.
// developed_ is the reference: the columns the condition must let through, worked out without
// running a calculation.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", kSystem);
    // Refuses the columns with an X on match 2.
    doc.Element(KindName(102), "1.102", test::Data102(1, 1, 0, "*.............", ".x..........."));
    // GetSign counts matches from 0, so index 1 is match 2, and the value 2 is the sign X.
    for (const TotocalcioColRec& c : test::SinglesOf(kSystem))
      if (GetSign(c, 1) != 2) developed_.push_back(c);
  }
  std::string Path() const { return dir_.File("sys.tcs"); }
  // The parameters travel as raw bytes: threshold in 0 to 1, step in 4 to 7, cover in 8 to 11.
  // Bytes 2 and 3 and the rest of the buffer stay zero.
  void Params(int16_t threshold, int32_t step, int32_t cover) {
    std::memcpy(params_, &threshold, 2);
    std::memcpy(params_ + 4, &step, 4);
    std::memcpy(params_ + 8, &cover, 4);
  }
  // Takes a calculation from SetCalc to its counts and leaves it open, because Columns and Yield
  // read from the same manager afterwards. EndCalc must come before the next Run.
  std::array<int32_t, 8> Run(uint32_t flags) {
    EXPECT_EQ(m_->SetCalc(Path().c_str(), 0, "1.112", params_, static_cast<int32_t>(flags), 0, 4),
              1);
    EXPECT_EQ(m_->StartCalc(), 1);
    EXPECT_EQ(m_->WaitCalc(), 1);
    std::array<int32_t, 8> info{};
    EXPECT_EQ(m_->GetCalcInfo(info.data()), 1);
    return info;
  }
  std::vector<TotocalcioColRec> Columns() {
    std::vector<TotocalcioColRec> out;
    m_->InitColLoop();
    uint8_t s[13];
    while (m_->GetNextCol(s) > 0) {
      TotocalcioColRec c;
      PackSigns(s, c);
      out.push_back(c);
    }
    return out;
  }
  // Does not start the row loop itself, so callers run InitRendimLoop first; they also need its
  // return value, the number of stored columns.
  std::vector<RendimRec> Yield() {
    std::vector<RendimRec> rows;
    for (RendimRec r; m_->GetNextRendim(&r);) rows.push_back(r);
    return rows;
  }

  test::ScratchDir dir_;
  uint8_t params_[50] = {};
  std::unique_ptr<CCalcManager> m_ = std::make_unique<CCalcManager>();
  std::vector<TotocalcioColRec> developed_;
};

TEST_F(FlowTest, AReducedSystemCoversTheDevelopedColumns) {
  Params(11, 2, 1);
  // 0x20 asks for the n-1 reduction and 0x40 for n-2. Without the grouping flag 0x10, the final
  // count in info[3] equals the kept count in info[2].
  for (uint32_t flags : {0x20u, 0x40u}) {
    SCOPED_TRACE(flags);
    const auto info = Run(flags);
    EXPECT_EQ(info[6], 0);
    EXPECT_EQ(info[0], static_cast<int32_t>(developed_.size()));
    const std::vector<TotocalcioColRec> kept = Columns();
    EXPECT_EQ(info[2], static_cast<int32_t>(kept.size()));
    EXPECT_EQ(info[3], info[2]);
    EXPECT_LT(kept.size(), developed_.size());
    for (const TotocalcioColRec& c : developed_) {
      bool near = false;
      for (const TotocalcioColRec& k : kept) near |= test::Distance(c, k) <= 1;
      EXPECT_TRUE(near) << test::Text(c);
    }
    // The yield rows count every stored column once: kept ones first.
    const int32_t stored = m_->InitRendimLoop();
    // The n-2 reduction may add columns from outside the set, so more can be stored than the 36
    // accepted.
    EXPECT_GE(stored, info[0]);
    int32_t keptRows = 0, leftRows = 0;
    for (const RendimRec& r : Yield()) {
      (r.kept ? keptRows : leftRows) += r.count;
      EXPECT_EQ(r.zero, 0);
    }
    EXPECT_EQ(keptRows, info[2]);
    EXPECT_EQ(leftRows, stored - info[2]);
    m_->EndCalc();
  }
}

TEST_F(FlowTest, GroupingKeepsTheSingleColumnsItGroups) {
  Params(11, 2, 1);
  Run(0x20);
  // The reference for the 0x30 run, which reduces and then groups. Both sides are expanded to
  // single columns, since grouping changes how the columns are written but not which singles they
  // stand for.
  const std::vector<std::string> reduced = test::Expanded(Columns());
  m_->EndCalc();

  auto info = Run(0x30);
  const std::vector<TotocalcioColRec> grouped = Columns();
  EXPECT_EQ(info[3], static_cast<int32_t>(grouped.size()));
  EXPECT_EQ(test::Expanded(grouped), reduced);
  m_->EndCalc();

  info = Run(0x10);
  EXPECT_EQ(info[2], 0);
  EXPECT_EQ(test::Expanded(Columns()), test::Expanded(developed_));
  // A system developed as 2 x 2 x 3 x 3 groups into one column.
  EXPECT_EQ(info[3], 1);
  // No reduction, no yield table.
  EXPECT_EQ(m_->InitRendimLoop(), 0);
}

TEST_F(FlowTest, AFilterOfOverlappingRecordsKeepsEachColumnOnce) {
  const std::string file = dir_.File("cols.tcf");
  test::WriteColumnFile(file, {"1X2 1X2 1 1 1 1 1 1 1 1 1 1 1", "1X2 1 1 1 1 1 1 1 1 1 1 1 1",
                               "1 1X2 1 1 1 1 1 1 1 1 1 1 1", "2 2 1 1 1 1 1 1 1 1 1 1 1"});
  // The condition refuses X on match 2: six columns pass, most of them more
  // than once.
  std::vector<TotocalcioColRec> distinct;
  for (const TotocalcioColRec& c : test::SinglesOf("1X2 1X2 1 1 1 1 1 1 1 1 1 1 1"))
    if (GetSign(c, 1) != 2) distinct.push_back(c);
  Params(11, 2, 1);
  for (uint32_t flags : {0x20u, 0x40u}) {
    SCOPED_TRACE(flags);
    // Run does not fit here because the source is a column file: its path replaces the condition
    // name, and the sixth argument is 2 instead of 0.
    ASSERT_EQ(
        m_->SetCalc(Path().c_str(), 0, file.c_str(), params_, static_cast<int32_t>(flags), 2, 4),
        1);
    ASSERT_EQ(m_->StartCalc(), 1);
    ASSERT_EQ(m_->WaitCalc(), 1);
    std::array<int32_t, 8> info{};
    ASSERT_EQ(m_->GetCalcInfo(info.data()), 1);
    ASSERT_EQ(info[6], 0);
    // 1 1 passes from three records, X 2 from one and the other four columns from two each: 3 + 1
    // + 8 = 12.
    EXPECT_EQ(info[0], 12);  // 6 + 3 + 2 + 1
    const std::vector<TotocalcioColRec> kept = Columns();
    EXPECT_EQ(static_cast<int32_t>(kept.size()), info[2]);
    // Each column kept once, every column within one sign of one.
    std::vector<std::string> texts;
    for (const TotocalcioColRec& k : kept) texts.push_back(test::Text(k));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
    for (const TotocalcioColRec& c : distinct) {
      bool near = false;
      for (const TotocalcioColRec& k : kept) near |= test::Distance(c, k) <= 1;
      EXPECT_TRUE(near) << test::Text(c);
    }
    // The copies of kept columns count with them.
    const int32_t stored = m_->InitRendimLoop();
    int32_t counted = 0;
    for (const RendimRec& r : Yield()) counted += r.count;
    EXPECT_EQ(counted, stored);
    m_->EndCalc();
  }
}

TEST_F(FlowTest, AZeroStepStillEnds) {
  Params(11, 0, 1);
  // A step of 0 has to give the same kept count as a step of 1, which the second run checks.
  const auto zero = Run(0x20);
  EXPECT_EQ(zero[7], 0);
  m_->EndCalc();
  Params(11, 1, 1);
  EXPECT_EQ(Run(0x20)[2], zero[2]);
}

}  // namespace
}  // namespace ternacore
