/*
 * Covers how a finished calculation is kept in a document, dropped from it and matched against a
 * new request. WriteKeptCalc stores it as two items, a 576-byte one with texts, flags and
 * parameters and a 36-byte one with the info words; ReadKeptCalc and FindKeptCalc bring it back,
 * the latter by path or open handle. ForgetKeptCalc removes both items and deletes the named
 * result file if it passes as the engine's own. The reuse table needs no document: TestReuse
 * compares two requests and answers whether the earlier result serves, with the stages and the
 * pending work.
 */
#include "passes/kept_calc.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colset_mem.h"
#include "passes/riduzione.h"
#include "test_doc.h"
#include "test_util.h"

namespace quintcore::passes {
namespace {

KeptCalc Sample() {
  KeptCalc k;
  std::strcpy(k.status.element, "Sistema 12");
  std::strcpy(k.status.resultFile, "/tmp/buf17");
  k.status.flags = 0x28;
  k.status.kind = 0;
  k.status.mode = 0x05;
  k.status.setType = 4;
  // Each word gets its own value, so a swapped or shifted one shows: parameter 8 is 0x09090909 and
  // info word 8 is 108.
  for (int i = 0; i < kCalcParamsWords; ++i)
    k.status.params[i] = 0x01010101u * static_cast<uint32_t>(i + 1);
  for (int i = 0; i < kCalcInfoWords; ++i)
    k.info.words[i] = 100 + i;
  return k;
}

class KeptCalcTest : public records::test::DocTest {
 protected:
  std::vector<uint8_t> Raw(const char* path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(records::ReadWholeItem(doc, path, nullptr, 4096, bytes)) << path;
    return bytes;
  }
  bool Has(const char* path) {
    uint64_t size = 0;
    return records::ItemSize(doc, path, nullptr, size);
  }
  // Writes raw bytes without WriteKeptCalc, which is how the tests make damaged items; a second
  // call replaces the first content.
  void Put(const char* path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(records::WriteItemBytes(doc, path, bytes.data(), bytes.size()));
  }
};

TEST_F(KeptCalcTest, ItemsRoundTripAtTheirOffsets) {
  const KeptCalc k = Sample();
  ASSERT_TRUE(WriteKeptCalc(doc, k));
  ASSERT_TRUE(WriteKeptCalc(doc, k));  // the folder is there now
  Reopen();
  const std::vector<uint8_t> data = Raw(kItemStatusData);
  // Two texts of 260 bytes, five words from offset 520 and nine parameters from 540: 520 + 20 + 36
  // = 576. The fifth word, at 536, is expected to be 0.
  ASSERT_EQ(data.size(), 576u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), "Sistema 12");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data() + 260)), "/tmp/buf17");
  EXPECT_EQ(test::GetLE32(data, 520), 0x28u);
  EXPECT_EQ(test::GetLE32(data, 524), 0u);
  EXPECT_EQ(test::GetLE32(data, 528), 5u);
  EXPECT_EQ(test::GetLE32(data, 532), 4u);
  EXPECT_EQ(test::GetLE32(data, 536), 0u);
  EXPECT_EQ(test::GetLE32(data, 540), 0x01010101u);
  EXPECT_EQ(test::GetLE32(data, 572), 0x09090909u);
  const std::vector<uint8_t> info = Raw(kItemStatusInfo);
  ASSERT_EQ(info.size(), 36u);
  EXPECT_EQ(test::GetLE32(info, 32), 108u);

  KeptCalc back;
  ASSERT_TRUE(ReadKeptCalc(doc, back));
  EXPECT_STREQ(back.status.element, "Sistema 12");
  EXPECT_STREQ(back.status.resultFile, "/tmp/buf17");
  EXPECT_EQ(back.status.mode, 5u);
  EXPECT_EQ(back.status.params[8], 0x09090909u);
  EXPECT_EQ(back.info.words[6], 106);

  // By path, with the document closed, and through the handle.
  ASSERT_NE(CloseXFile(doc), 0);
  doc = 0;
  KeptCalc byPath;
  // With handle 0 the document is found by its path; with an open handle the path may be empty, as
  // the last call shows.
  EXPECT_TRUE(FindKeptCalc(path_.c_str(), 0, byPath));
  EXPECT_EQ(byPath.status.flags, 0x28u);
  EXPECT_FALSE(FindKeptCalc((dir_ / "none.qsy").c_str(), 0, byPath));
  doc = OpenXFile(path_.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  EXPECT_TRUE(FindKeptCalc("", doc, byPath));
}

TEST_F(KeptCalcTest, DamagedItemsAreNoKeptCalculation) {
  const std::vector<uint8_t> full(576, 'A');
  ASSERT_NE(CreateFolder(doc, "Status", nullptr), 0);
  KeptCalc k;
  EXPECT_FALSE(ReadKeptCalc(doc, k));  // neither item
  Put(kItemStatusData, full);
  EXPECT_FALSE(ReadKeptCalc(doc, k));  // no info
  // Items cut short read as far as they go, the rest 0.
  std::vector<uint8_t> info(35, 0);
  // One byte short of the 36, so the last word is incomplete and the item still counts.
  info[0] = 7;
  Put(kItemStatusInfo, info);
  ASSERT_TRUE(ReadKeptCalc(doc, k));
  EXPECT_EQ(k.info.words[0], 7);
  Put(kItemStatusInfo, std::vector<uint8_t>(36, 0));
  Put(kItemStatusData, std::vector<uint8_t>(300, 'A'));
  ASSERT_TRUE(ReadKeptCalc(doc, k));
  // The 300 bytes fill the first text and 40 bytes of the second, whose rest reads as 0. The first
  // has no terminator of its own, so it is cut to 259 characters to make room for one.
  EXPECT_EQ(std::strlen(k.status.element), 259u);
  EXPECT_EQ(std::strlen(k.status.resultFile), 40u);
  // Texts without their end: cut at the end of their fields.
  Put(kItemStatusData, full);
  ASSERT_TRUE(ReadKeptCalc(doc, k));
  EXPECT_EQ(std::strlen(k.status.element), 259u);
  EXPECT_EQ(std::strlen(k.status.resultFile), 259u);
  EXPECT_FALSE(ReadKeptCalc(0, k));
}

// Enough to pass as a result file: 128 bytes with the magic at offset 0 and version 1 at offset 4.
std::vector<uint8_t> ResultHeader() {
  std::vector<uint8_t> bytes(128, 0);
  test::PutLE32(bytes, 0, MagicRisultato);
  test::PutLE32(bytes, 4, 1);
  return bytes;
}

// What the document names is deleted only when it is this engine's own.
TEST_F(KeptCalcTest, ForgetDeletesOnlyOwnResultFiles) {
  const std::filesystem::path temp = dir_ / "temp";
  const std::filesystem::path other = dir_ / "other";
  std::filesystem::create_directories(temp);
  std::filesystem::create_directories(other);
  // Two things mark a file as the engine's own: a result header, even outside the temporary
  // directory, or a buf name with a number inside the directory that TMP names. foreignBuf has the
  // name but not the place, tempOther the place but not the name, and neither has the header.
  test::ScopedEnv tmp("TMP", temp.c_str());

  const std::string result = (other / "kept.res").string();
  test::WriteAll(result, ResultHeader());
  const std::string tempBuf = (temp / "buf42").string();
  test::WriteAll(tempBuf, {1, 2, 3});
  const std::string foreign = (other / "notes.txt").string();
  test::WriteAll(foreign, {'h', 'i'});
  const std::string foreignBuf = (other / "buf7").string();
  test::WriteAll(foreignBuf, {'h', 'i'});
  const std::string tempOther = (temp / "mine.txt").string();
  test::WriteAll(tempOther, {'h', 'i'});
  const std::string link = (temp / "buf9").string();
  ASSERT_EQ(symlink(result.c_str(), link.c_str()), 0);

  struct Case {
    std::string named;
    uint32_t setType;
    bool deleted;
  } cases[] = {
      {result, 4, true},         {tempBuf, 2, true},       {foreign, 4, false},
      {foreignBuf, 4, false},    {tempOther, 4, false},    {link, 4, false},
      {(dir_).string(), 4, false}, {tempBuf + "x", 4, false},
  };
  // Set types 2 and 4 both let a fitting file go. The directory and the missing buf42x delete
  // nothing, and the answer is still 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    if (c.named == result || c.named == tempBuf) {
      if (!std::filesystem::exists(c.named))
        test::WriteAll(c.named, c.named == result ? ResultHeader() : std::vector<uint8_t>{1});
    }
    KeptCalc k = Sample();
    std::snprintf(k.status.resultFile, sizeof k.status.resultFile, "%s", c.named.c_str());
    k.status.setType = c.setType;
    ASSERT_TRUE(WriteKeptCalc(doc, k));
    // symlink_status looks at the link itself. Its target is deleted by the first case and not
    // made again in this loop, so a plain exists() would answer false before and after and prove
    // nothing.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(c.named));
    EXPECT_EQ(ForgetKeptCalc(path_.c_str(), doc), 1);
    EXPECT_FALSE(Has(kItemStatusData));
    EXPECT_FALSE(Has(kItemStatusInfo));
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(c.named)),
              existed && !c.deleted);
  }
  EXPECT_TRUE(std::filesystem::exists(foreign));

  // No result set kept: its file stays even when it is ours.
  test::WriteAll(result, ResultHeader());
  KeptCalc k = Sample();
  std::snprintf(k.status.resultFile, sizeof k.status.resultFile, "%s", result.c_str());
  // Set type 0 says that no result set was kept, so the file name is not acted on.
  k.status.setType = 0;
  ASSERT_TRUE(WriteKeptCalc(doc, k));
  EXPECT_EQ(ForgetKeptCalc(nullptr, doc), 1);
  EXPECT_TRUE(std::filesystem::exists(result));

  // A lone item goes too; a document without either answers 1.
  Put(kItemStatusInfo, std::vector<uint8_t>(36, 0));
  EXPECT_EQ(ForgetKeptCalc(nullptr, doc), 1);
  EXPECT_FALSE(Has(kItemStatusInfo));
  EXPECT_EQ(ForgetKeptCalc(nullptr, doc), 1);
  EXPECT_EQ(ForgetKeptCalc((dir_ / "none.qsy").c_str(), 0), 1);

  // By path, with the document closed.
  ASSERT_TRUE(WriteKeptCalc(doc, k));
  // Closed beforehand so that ForgetKeptCalc has to reach the document by its path.
  ASSERT_NE(CloseXFile(doc), 0);
  doc = 0;
  EXPECT_EQ(ForgetKeptCalc(path_.c_str(), 0), 1);
  doc = OpenXFile(path_.c_str(), 0, 0);
  ASSERT_NE(doc, 0u);
  EXPECT_FALSE(Has(kItemStatusData));
}

TEST_F(KeptCalcTest, ResultFilesAreKnownByTheirHeader) {
  const std::string good = (dir_ / "good").string();
  test::WriteAll(good, ResultHeader());
  std::vector<uint8_t> wrongVersion = ResultHeader();
  test::PutLE32(wrongVersion, 4, 2);
  const std::string bad = (dir_ / "bad").string();
  test::WriteAll(bad, wrongVersion);
  const std::string shortFile = (dir_ / "short").string();
  test::WriteAll(shortFile, {0x61, 0xFA, 0x76});
  EXPECT_TRUE(IsEngineResultFile(good.c_str()));
  EXPECT_FALSE(IsEngineResultFile(bad.c_str()));
  EXPECT_FALSE(IsEngineResultFile(shortFile.c_str()));
  EXPECT_FALSE(IsEngineResultFile(dir_.c_str()));
  EXPECT_FALSE(IsEngineResultFile(""));
  EXPECT_FALSE(IsEngineResultFile(nullptr));

  // A set saved by the engine carries it.
  const std::string saved = (dir_ / "buf1").string();
  CColSetMem set(saved.c_str());
  // Even a set without columns writes the header.
  ASSERT_EQ(set.Save(), 1);
  EXPECT_TRUE(IsEngineResultFile(saved.c_str()));
}

TEST_F(KeptCalcTest, DocumentsAreComparedExactly) {
  const std::string upper = (dir_ / "Sys.qsy").string();
  // Names that differ in case alone are two files here, which takes a file system that tells them
  // apart.
  const std::string lower = (dir_ / "sys.qsy").string();
  test::WriteAll(upper, {1});
  test::WriteAll(lower, {2});
  EXPECT_FALSE(SameSystemPath(upper.c_str(), lower.c_str()));
  EXPECT_TRUE(SameSystemPath(upper.c_str(), (dir_ / "." / "Sys.qsy").c_str()));
  // Paths to files that do not exist are compared by their text.
  EXPECT_TRUE(SameSystemPath("/no/such/A.qsy", "/no/such/A.qsy"));
  EXPECT_FALSE(SameSystemPath("/no/such/A.qsy", "/no/such/a.qsy"));
  EXPECT_FALSE(SameSystemPath(nullptr, "x"));
}

// --- reuse -------------------------------------------------------------------

struct Request {
  // Both sides of a case start from these same values, so they differ just by what the case's two
  // functions change. Mode 0x05 has bit 0 set, which permits reuse; the 0x04 of NoReuseBit lacks
  // it. Parameters 3 and 4 hold the column 1 to 8, one number per byte from the low end.
  std::string path = "/no/such/system.qsy";
  uint32_t file = 7;
  std::string element = "Sistema";
  uint32_t kind = 0;
  uint32_t flags = 0x08;
  uint32_t mode = 0x05;
  uint32_t pending = 0;
  uint32_t params[kCalcParamsWords] = {3, 1, 1, 0x04030201, 0x08070605, 0, 0, 0, 3};
  int32_t errors = 0;
  int32_t stopped = 0;
  bool resultSet = true;

  // The parameters go in as a pointer to this object's array, so the Request has to outlive its
  // view.
  ReuseView View() const {
    ReuseView v;
    v.systemPath = path.c_str();
    v.file = file;
    v.element = element.c_str();
    v.kind = kind;
    v.flags = flags;
    v.mode = mode;
    v.pending = pending;
    v.params = params;
    v.errors = errors;
    v.stopped = stopped;
    v.resultSet = resultSet;
    return v;
  }
};

// next edits the new request and earlier the previous one; stages and pending mean nothing in a
// case without reuse.
struct ReuseCase {
  const char* name;
  void (*next)(Request&);
  void (*earlier)(Request&);
  bool reuse;
  uint32_t stages;
  uint32_t pending;
};

// Answered in full when the earlier columns still fit. TestColumnAdded and TestColumnMoved get
// this without kStageSkipYield, as the yield has to be worked out again; a change of grouping or
// reduction gets kStageDevelop alone, so the later stages are not skipped.
constexpr uint32_t kAll = kStageDevelop | kStageSkipPost | kStageSkipCaselle;

// ArchiveRange reuses although parameter 7 differs, 0x00010005 against 0x00020005: the low 16 bits
// are 5 in both, and the high ones do not count there. Letter case is ignored in the element of
// kind 0 but not in the system path, nor in the element of kind 2, which is a file name. Work
// still pending from the earlier calculation carries over: ReductionAdded answers its 0x2000
// together with kPendingClearMarks. A changed column in parameters 3 and 4 forbids reuse for kind
// 3, while for kind 0 with flag 0x80 it leaves just the yield to be redone.
const ReuseCase kReuseCases[] = {
    {"Equal", [](Request&) {}, [](Request& e) { e.pending = 0x2000; }, true, kAll | kStageSkipYield,
     0x2000},
    {"NoReuseBit", [](Request& n) { n.mode = 0x04; }, [](Request&) {}, false, 0, 0},
    {"OtherKind", [](Request& n) { n.kind = 2; }, [](Request&) {}, false, 0, 0},
    {"OtherHandle", [](Request& n) { n.file = 8; }, [](Request&) {}, false, 0, 0},
    // Two files whose names differ in case are two documents here.
    {"PathCase", [](Request& n) { n.path = "/no/such/System.qsy"; }, [](Request&) {}, false, 0, 0},
    {"ElementCase", [](Request& n) { n.element = "SISTEMA"; }, [](Request&) {}, true,
     kAll | kStageSkipYield, 0},
    {"ColumnFileCase", [](Request& n) { n.kind = 2, n.element = "/no/such/A.col"; },
     [](Request& e) { e.kind = 2, e.element = "/no/such/a.col"; }, false, 0, 0},
    {"EarlierFailed", [](Request&) {}, [](Request& e) { e.errors = 0x10; }, false, 0, 0},
    {"EarlierStopped", [](Request&) {}, [](Request& e) { e.stopped = 1; }, false, 0, 0},
    {"ArchiveRange", [](Request& n) { n.kind = 1, n.params[7] = 0x00010005; },
     [](Request& e) { e.kind = 1, e.params[7] = 0x00020005; }, true, kAll | kStageSkipYield, 0},
    {"ArchiveRangeDiffers", [](Request& n) { n.kind = 1, n.params[6] = 9; },
     [](Request& e) { e.kind = 1; }, false, 0, 0},
    {"AnalysisColumnDiffers", [](Request& n) { n.kind = 3, n.params[4] = 9; },
     [](Request& e) { e.kind = 3; }, false, 0, 0},
    {"WantsSetEarlierHasNone", [](Request&) {}, [](Request& e) { e.resultSet = false; }, false, 0, 0},
    {"StatisticsNotGathered", [](Request& n) { n.flags |= 0x02; }, [](Request&) {}, false, 0, 0},
    {"OtherStatisticsGathered", [](Request& n) { n.flags |= 0x02; },
     [](Request& e) { e.flags |= 0x04; }, false, 0, 0},
    {"StatisticsGathered", [](Request& n) { n.flags |= 0x02; }, [](Request& e) { e.flags |= 0x02; },
     true, kAll | kStageSkipYield, 0},
    {"TestColumnAdded", [](Request& n) { n.flags |= 0x80; }, [](Request&) {}, true, kAll, 0},
    {"TestColumnSame", [](Request& n) { n.flags |= 0x80; }, [](Request& e) { e.flags |= 0x80; },
     true, kAll | kStageSkipYield, 0},
    {"TestColumnMoved", [](Request& n) { n.flags |= 0x80, n.params[3] = 0x0A030201; },
     [](Request& e) { e.flags |= 0x80; }, true, kAll, 0},
    {"GroupedSame", [](Request& n) { n.flags |= 0x10; }, [](Request& e) { e.flags |= 0x10; }, true,
     kAll | kStageSkipYield, 0},
    {"GroupedLimitDiffers", [](Request& n) { n.flags |= 0x10, n.params[8] = 2; },
     [](Request& e) { e.flags |= 0x10; }, true, kStageDevelop, kPendingExpand},
    {"GroupedAdded", [](Request& n) { n.flags |= 0x10; }, [](Request&) {}, true, kStageDevelop,
     0},
    {"GroupedAfterReduction", [](Request& n) { n.flags |= 0x10; },
     [](Request& e) { e.flags |= 0x20; }, true, kStageDevelop, kPendingClearMarks},
    {"ReductionSame", [](Request& n) { n.flags |= 0x20; }, [](Request& e) { e.flags |= 0x20; }, true,
     kAll | kStageSkipYield, 0},
    {"ReductionAdded", [](Request& n) { n.flags |= 0x20; }, [](Request& e) { e.pending = 0x2000; },
     true, kStageDevelop, 0x2000 | kPendingClearMarks},
    {"ReductionParams", [](Request& n) { n.flags |= 0x20, n.params[2] = 2; },
     [](Request& e) { e.flags |= 0x20; }, true, kStageDevelop, kPendingClearMarks},
    {"AfterOrthogonal", [](Request& n) { n.flags |= 0x20; },
     [](Request& e) { e.flags |= 0x1020; }, false, 0, 0},
    {"ReductionDropped", [](Request&) {}, [](Request& e) { e.flags |= 0x40; }, true,
     kStageDevelop, kPendingClearMarks},
};

TEST(Reuse, Table) {
  for (const ReuseCase& c : kReuseCases) {
    SCOPED_TRACE(c.name);
    Request n, e;
    c.next(n);
    c.earlier(e);
    const ReuseView nv = n.View(), ev = e.View();
    const ReuseAnswer a = TestReuse(nv, &ev);
    EXPECT_EQ(a.reuse, c.reuse);
    if (a.reuse) {
      EXPECT_EQ(a.stages, c.stages);
      EXPECT_EQ(a.pending, c.pending);
    }
  }
  Request n;
  // A first calculation has no earlier one to compare with, so a null view means no reuse.
  EXPECT_FALSE(TestReuse(n.View(), nullptr).reuse);
}

}  // namespace
}  // namespace quintcore::passes
