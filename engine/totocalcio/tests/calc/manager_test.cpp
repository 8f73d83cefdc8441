// The controller's protocol on its own instance: runs, stops, reuse, the
// kept calculation and what invalidating may delete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "colset_file.h"
#include "conditions/kinds.h"
#include "manager_fixture.h"

namespace ternacore {
namespace {

using test::Bytes;
using test::Signs;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class ManagerTest : public test::ManagerFixture {
 protected:
  void SetUp() override {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X 1X 1 1 1 1 1 1 1 1 1 1 X2");
    // Refuses the columns with an X on match 2.
    doc.Element(KindName(102), "1.102", test::Data102(1, 1, 0, "*.............", ".x..........."));
  }
  int32_t Set(uint32_t flags = kFlagKeep, int32_t kind = 0, int32_t mode = 4,
              const std::string& name = "1.112") {
    return m_->SetCalc(Path().c_str(), 0, name.c_str(), params_, static_cast<int32_t>(flags), kind,
                       mode);
  }
  std::vector<std::string> Columns() {
    std::vector<std::string> out;
    const int32_t n = m_->InitColLoop();
    Signs s;
    for (int32_t r; (r = m_->GetNextCol(s.data())) > 0;) out.push_back(test::Text(s));
    EXPECT_EQ(static_cast<int32_t>(out.size()), n);
    return out;
  }
};

TEST_F(ManagerTest, RunsAndHandsOutTheColumns) {
  EXPECT_EQ(m_->InitColLoop(), -3);
  ASSERT_EQ(Set(), 1);
  RunToEnd();
  const auto info = Info();
  EXPECT_EQ(info[0], 4);  // 1 and X on match 1, 1 on match 2, X and 2 on 13
  EXPECT_EQ(info[1], 8);
  EXPECT_EQ(info[4], 8);
  EXPECT_EQ(info[6], 0);
  EXPECT_EQ(info[7], 0);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"111111111111X", "1111111111112", "X11111111111X",
                                                 "X111111111112"}));
  // A request runs once.
  EXPECT_EQ(m_->StartCalc(), 0);
  Signs s;
  EXPECT_EQ(m_->GetColAt(3, s.data()), 4);
  EXPECT_EQ(m_->GetColAt(4, s.data()), kColNotThere);
  ASSERT_EQ(m_->EndCalc(), 1);
  char path[260];
  ASSERT_EQ(m_->PendingCalc(path), 1);
  EXPECT_EQ(std::string(path), Path());
}

TEST_F(ManagerTest, RequestsThatAreRefused) {
  // With no current calculation the refused request's word is given.
  int32_t error = -1;
  EXPECT_EQ(Set(kFlagKeep, 0, 4, "9.112"), 0);
  m_->GetCalcError(&error);
  EXPECT_EQ(error, static_cast<int32_t>(kErrPrognosis));

  ASSERT_EQ(Set(), 1);
  RunToEnd();
  m_->EndCalc();
  char path[260];
  EXPECT_EQ(Set(kFlagKeep, 5), 0);
  EXPECT_EQ(m_->PendingCalc(path), 1);  // kind 5 leaves the kept one alone
  EXPECT_EQ(Set(kFlagKeep, 4, 4), 0);
  EXPECT_EQ(m_->SetCalc(Path().c_str(), 0, "1.112", nullptr, 8, 0, 4), 0);
  const std::string longPath(300, 'a');
  EXPECT_EQ(m_->SetCalc(longPath.c_str(), 0, "1.112", params_, 8, 0, 4), 0);
}

TEST_F(ManagerTest, FlagsThatNeedTheColumnsKeepThemInMemory) {
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(Set(mode ? kFlagKeep : kFlagReduce1, 0, mode), 1);
    RunToEnd();
    const auto info = Info();
    EXPECT_TRUE(info[5] & static_cast<int32_t>(kFlagKeep));
    // A reduction leaves only its kept columns visible.
    EXPECT_EQ(Columns().size(), mode ? 4u : static_cast<size_t>(info[2]));
    m_->EndCalc();
  }
  // Without keeping, no result set.
  ASSERT_EQ(Set(0, 0, 0), 1);
  RunToEnd();
  EXPECT_EQ(m_->InitColLoop(), -3);
  EXPECT_EQ(Info()[0], 4);
}

TEST_F(ManagerTest, AnEqualRequestReusesTheFinishedCalculation) {
  ASSERT_EQ(Set(kFlagKeep, 0, 5), 1);
  RunToEnd();
  m_->EndCalc();
  const CCalcolo* calc = m_->Kept()->engine.get();
  const CColSet* set = m_->Kept()->set.get();
  ASSERT_EQ(Set(kFlagKeep, 0, 5), 1);
  EXPECT_EQ(m_->Kept()->engine.get(), calc);
  EXPECT_EQ(m_->Kept()->set.get(), set);
  EXPECT_TRUE(m_->Kept()->mode & kStageDevelop);
  RunToEnd();
  EXPECT_EQ(Info()[0], 4);
  EXPECT_EQ(Columns().size(), 4u);

  // Without mode bit 0 the calculation is made afresh.
  ASSERT_EQ(Set(kFlagKeep, 0, 4), 1);
  EXPECT_FALSE(m_->Kept()->mode & kStageDevelop);
  RunToEnd();
  EXPECT_EQ(Columns().size(), 4u);
}

TEST_F(ManagerTest, AReductionIsReusedOnlyWithTheWholeThresholdStep) {
  // The step is a 32-bit word at offset 4: a change in either half of it is
  // another reduction, so only the development is reused.
  for (const size_t byte : {size_t{4}, size_t{6}}) {
    SCOPED_TRACE(byte);
    std::memset(params_, 0, sizeof params_);
    params_[4] = 1;
    const uint32_t flags = kFlagKeep | kFlagReduce1;
    ASSERT_EQ(Set(flags, 0, 5), 1);
    RunToEnd();
    m_->EndCalc();
    ASSERT_EQ(Set(flags, 0, 5), 1);
    EXPECT_TRUE(m_->Kept()->mode & kStageReduce);  // the same request
    RunToEnd();
    m_->EndCalc();
    params_[byte] ^= 1;
    ASSERT_EQ(Set(flags, 0, 5), 1);
    EXPECT_TRUE(m_->Kept()->mode & kStageDevelop);
    EXPECT_FALSE(m_->Kept()->mode & kStageReduce);
    RunToEnd();
    m_->EndCalc();
  }
}

class BigManagerTest : public ManagerTest {
 protected:
  void SetUp() override {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2");
  }
};

TEST_F(BigManagerTest, AStoppedRunIsFreedByEndCalc) {
  ASSERT_EQ(Set(), 1);
  ASSERT_EQ(m_->StartCalc(), 1);
  ASSERT_EQ(m_->StopCalc(), 1);
  ASSERT_EQ(m_->WaitCalc(), 1);
  const auto info = Info();
  ASSERT_EQ(info[7], 1) << "the run ended before the stop";
  EXPECT_LT(static_cast<uint32_t>(info[1]), 1594323u);
  EXPECT_EQ(info[6], 0);
  m_->EndCalc();
  EXPECT_EQ(m_->InitColLoop(), -3);
  char path[260];
  EXPECT_EQ(m_->PendingCalc(path), 0);
  int32_t error = -1;
  m_->GetCalcError(&error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(m_->StopCalc(), 0);
}

TEST_F(BigManagerTest, TheHostPollsWhileTheWorkerRuns) {
  ASSERT_EQ(Set(), 1);
  ASSERT_EQ(m_->StartCalc(), 1);
  uint32_t last = 0;
  Signs s;
  while (m_->RunningCalc()) {
    const auto info = Info();
    EXPECT_GE(static_cast<uint32_t>(info[1]), last);
    EXPECT_LE(info[0], info[1]);
    last = static_cast<uint32_t>(info[1]);
    // Columns can be read while they are produced.
    const int32_t r = m_->GetColAt(0, s.data());
    EXPECT_TRUE(r == kColNotThere || r > 0) << r;
  }
  ASSERT_EQ(m_->WaitCalc(), 1);
  EXPECT_EQ(Info()[1], 1594323);
  EXPECT_EQ(m_->InitColLoop(), 1594323);
}

TEST_F(BigManagerTest, AReducedRunKeepsItsSetBusyToTheEnd) {
  ASSERT_EQ(Set(kFlagReduce1, 0, 0), 1);
  ASSERT_EQ(m_->StartCalc(), 1);
  // No column is handed out before the run has ended.
  Signs s;
  EXPECT_LT(m_->GetColAt(0, s.data()), 0);
  EXPECT_LT(m_->GetNextCol(s.data()), 0);
  ASSERT_EQ(m_->WaitCalc(), 1);
  EXPECT_EQ(m_->GetColAt(0, s.data()), Info()[2]);
}

TEST_F(BigManagerTest, ASecondRequestDuringARunEndsTheFirst) {
  ASSERT_EQ(Set(), 1);
  ASSERT_EQ(m_->StartCalc(), 1);
  ASSERT_EQ(Set(0, 0, 0), 1);
  RunToEnd();
  const auto info = Info();
  EXPECT_EQ(info[0], 1594323);
  EXPECT_EQ(info[1], 1594323);
  EXPECT_EQ(info[7], 0);
}

TEST_F(BigManagerTest, DestroyingTheControllerJoinsItsWorker) {
  const int threads = test::ThreadCount();
  const std::string stored = test::FileBytes(Path());
  ASSERT_EQ(Set(), 1);
  ASSERT_EQ(m_->StartCalc(), 1);
  ASSERT_EQ(m_->RunningCalc(), 1) << "the run must still be going when the controller goes";
  m_.reset();
  // Joined, not left running detached; the system file is free and as it was.
  EXPECT_EQ(test::ThreadCount(), threads);
  EXPECT_EQ(test::FileBytes(Path()), stored);
  const uint32_t doc = OpenXFile(Path().c_str(), 1, 0);
  EXPECT_NE(doc, 0u);
  if (doc) CloseXFile(doc);
}

TEST_F(ManagerTest, QuitFreesTheKeptRequestOnce) {
  EXPECT_EQ(m_->Quit(), 0);
  ASSERT_EQ(Set(), 1);
  RunToEnd();
  m_->EndCalc();
  // Current and kept are one request, freed with the current.
  EXPECT_EQ(m_->Quit(), 0);
  char path[260];
  EXPECT_EQ(m_->PendingCalc(path), 0);
}

TEST_F(ManagerTest, ChangeCalcNameIgnoresCase) {
  ASSERT_EQ(Set(), 1);
  RunToEnd();
  m_->EndCalc();
  const std::string renamed = dir_.File("other.tcs");
  EXPECT_EQ(m_->ChangeCalcName(Upper(Path()).c_str(), renamed.c_str()), 1);
  char path[260];
  ASSERT_EQ(m_->PendingCalc(path), 1);
  EXPECT_EQ(std::string(path), renamed);
  EXPECT_EQ(m_->ChangeCalcName("/nowhere", renamed.c_str()), 0);
}

// "Status\Data" and "Status\Info" of a kept calculation of kind 0 that
// kept its columns in the result file, in a document written afresh.
void WriteStatus(test::SystemDoc& d, const std::string& result, const Bytes& info = Bytes(32, 0)) {
  d.Folder("Status");
  Bytes status(590, 0);
  std::memcpy(status.data(), "1.112", 5);
  std::memcpy(status.data() + 260, result.data(), result.size());
  test::PutLe32(status, 520, kFlagKeep);
  test::PutLe32(status, 528, 5);
  test::PutLe32(status, 532, 1);
  d.Item("Status\\Data", status);
  d.Item("Status\\Info", info);
}

void WriteStatus(const std::string& doc, const std::string& result) {
  test::SystemDoc d(doc, false);
  WriteStatus(d, result);
}

TEST_F(ManagerTest, TheKeptCalculationOfTheDocumentServesAnEqualRequest) {
  // Whole, and with both items cut after the last field this request sets:
  // what they do not hold reads as 0.
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "whole");
    // A result file of three columns, as a kept calculation left it.
    const std::string result = dir_.File("kept.tcf");
    {
      CColSetFile file(result.c_str());
      ASSERT_TRUE(file.CreateStore(0));
      ASSERT_TRUE(file.BeginRun());
      for (const char* text : {"1111111111111", "X11111111111X", "X111111111112"}) {
        Signs c{};
        for (int m = 0; m < 13; ++m) c[m] = text[m] == '1' ? 1 : text[m] == 'X' ? 2 : 4;
        ASSERT_TRUE(file.AddColSigns(c.data()));
      }
      ASSERT_TRUE(file.CloseStore());
    }
    {
      // Written afresh: the prognosis of SetUp and the status items.
      test::SystemDoc d(Path());
      test::WritePronostico(d, "1.112", "1X 1X 1 1 1 1 1 1 1 1 1 1 X2");
      Bytes info(32, 0);
      test::PutLe32(info, 0, 3);
      test::PutLe32(info, 4, 8);
      test::PutLe32(info, 12, 3);
      test::PutLe32(info, 20, kFlagKeep);
      WriteStatus(d, result, info);
      if (cut) {
        const Bytes whole = d.Read("Status\\Data");
        d.Item("Status\\Data", Bytes(whole.begin(), whole.begin() + 536));
        info.resize(24);
        d.Item("Status\\Info", info);
      }
    }
    ASSERT_EQ(Set(kFlagKeep, 0, 5), 1);
    EXPECT_TRUE(m_->Kept()->mode & kStageDevelop);
    RunToEnd();
    EXPECT_EQ(Info()[0], 3);
    EXPECT_EQ(Columns(),
              (std::vector<std::string>{"1111111111111", "X11111111111X", "X111111111112"}));
    m_->EndCalc();
    // Dropping it deletes the items and the result file, which is the
    // engine's kind of file.
    EXPECT_EQ(m_->InvalidateCalc(Path().c_str(), 0), 1);
    EXPECT_FALSE(Exists(result));
  }
}

TEST_F(ManagerTest, InvalidateDeletesOnlyResultFilesAndTheEngineOwnFile) {
  const std::string foreign = dir_.File("notes.txt");
  test::WriteBytes(foreign, Bytes(200, 'a'));
  const std::string other = dir_.File("other.tcs");
  WriteStatus(other, foreign);
  EXPECT_EQ(m_->InvalidateCalc(other.c_str(), 0), 1);
  EXPECT_TRUE(Exists(foreign));
  {
    test::SystemDoc d(other, false);
    EXPECT_FALSE(d.Exists("Status\\Data"));
    EXPECT_FALSE(d.Exists("Status\\Info"));
  }

  Bytes result(128, 0);
  test::PutLe32(result, 0, 0x8010FA61u);
  test::PutLe32(result, 4, 1);
  const std::string mine = dir_.File("result.tcf");
  test::WriteBytes(mine, result);
  WriteStatus(other, mine);
  EXPECT_EQ(m_->InvalidateCalc(other.c_str(), 0), 1);
  EXPECT_FALSE(Exists(mine));

  // The kept calculation of a path in another case is dropped, with the
  // temporary file its set was given.
  ASSERT_EQ(Set(), 1);
  RunToEnd();
  m_->EndCalc();
  const std::string temp = m_->Kept()->resultPath;
  ASSERT_FALSE(temp.empty());
  ASSERT_TRUE(Exists(temp));
  EXPECT_EQ(m_->InvalidateCalc(Upper(Path()).c_str(), 0), 1);
  char path[260];
  EXPECT_EQ(m_->PendingCalc(path), 0);
  EXPECT_FALSE(Exists(temp));
}

}  // namespace
}  // namespace ternacore
