/*
 * Builds results-check documents with contest folders and stored systems, exports them as single
 * 8-number columns and compares the output with an expansion made here. Export() starts a worker
 * and returns; IsRunning() tells when it is done, Success() how it went, GetCurrents() which names
 * it has reached, and End() stops it. The fixture builds through one document handle, closes it,
 * and gives the export a second one that has to stay open while the worker runs. The long variant
 * stores enough columns for stopping, restarting and reading names to happen in the middle of an
 * export.
 */
#include "export/spoglio_export.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "column_files.h"
#include "docstore.h"
#include "quintcore.h"

namespace quintcore {
namespace {

using test::ColOf;
using test::ColumnFile;
using test::Combinations;
using test::Numbers;
using test::NumbersOf;
using test::ReadColumnFile;

using Records = std::vector<TotogolColRec>;

const char kContest1[] = "Concorso 1 del 04-01-2004";
const char kContest2[] = "Concorso 2 del 11-01-2004";

std::string Join(const char* folder, const char* item) {
  return std::string(folder) + "\\" + item;
}

// A single column of the export: the numbers and the value byte.
struct Single {
  Numbers numbers;
  uint8_t valueByte;
  bool operator==(const Single&) const = default;
};

// Expands stored systems the way the export has to: a record of n numbers gives C(n, 8) singles, 9
// numbers giving 9 and 8 giving 1, each with the record's value byte. The order counts too, since
// the result is compared as a vector.
std::vector<Single> Singles(const Records& records) {
  std::vector<Single> out;
  for (const TotogolColRec& r : records)
    for (Numbers& c : Combinations(NumbersOf(ColWord(r)), 8))
      out.push_back({std::move(c), r.bytes[4]});
  return out;
}

// Exported records are taken as they stand and not expanded, so one of 9 numbers shows up as a
// difference.
std::vector<Single> Singles(const ColumnFile& f) {
  std::vector<Single> out;
  for (const TotogolColRec& r : f.records)
    out.push_back({NumbersOf(ColWord(r)), r.bytes[4]});
  return out;
}

void Append(std::vector<Single>& to, const std::vector<Single>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

void ExpectExported(const ColumnFile& f, const std::vector<Single>& expected) {
  EXPECT_EQ(f.magic, MagicColonnare);
  EXPECT_EQ(f.version, 1u);
  EXPECT_EQ(f.count, expected.size());
  EXPECT_EQ(f.columns, expected.size());
  EXPECT_EQ(f.numbers, 8u);
  EXPECT_EQ(Singles(f) == expected, true) << f.records.size() << " records";
}

void WaitFor(const CSpoglioExport& e) {
  while (e.IsRunning())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A results-check file written by Docstore and the engine's own column
// items, as the slip printing stores systems.
class SpoglioExportTest : public ::testing::Test {
 protected:
  // Leaves a closed document that holds nothing but the Magic item. The test of wrong counts calls
  // this again after removing the file.
  void SetUp() override {
    path_ = dir_.File("spoglio.qsp");
    const uint32_t doc = CreateXFile(path_.c_str());
    ASSERT_NE(doc, 0u);
    uint8_t magic[4];
    byteorder::StoreLE32(magic, MagicSpoglio);
    ASSERT_EQ(CreateItem(doc, "Magic", magic, 4, nullptr), 1);
    ASSERT_EQ(CloseXFile(doc), 1);
  }
  void TearDown() override {
    // The worker may still read through file_, so it has to end before the handle is closed.
    export_.End();
    if (file_)
      CloseXFile(file_);
  }

  // Opens the document for building (closed again by Open()).
  uint32_t Doc() {
    if (!build_)
      build_ = OpenXFile(path_.c_str(), 1, 0);
    return build_;
  }

  void Contest(const char* name) {
    ASSERT_EQ(CreateFolder(Doc(), name, nullptr), 1);
    std::vector<uint8_t> teams(1200, 'A');
    ASSERT_EQ(CreateItem(Doc(), Join(name, "Squadre").c_str(), teams.data(), 1200, nullptr), 1);
  }

  // A stored system; columns: the header's second count (-1: true).
  void System(const char* contest, const char* name, const Records& records, uint32_t numbers = 8,
              int64_t columns = -1) {
    const std::string path = Join(contest, name);
    CColonnareItem item(path.c_str(), Doc(), MagicSpoglio);
    SpoglioHeaderRec header{7, 4, "04/01/2004"};
    ASSERT_TRUE(item.Create(&header, sizeof header));
    test::FillColumnFile(item, records, numbers, columns);
  }

  // The host's open handle of the finished file.
  uint32_t Open() {
    // The building handle is closed first, so the export reads a finished document. file_ is
    // opened once and reused; a test that rebuilds the document has to close it and set it to 0.
    if (build_)
      CloseXFile(build_);
    build_ = 0;
    if (!file_)
      file_ = OpenXFile(path_.c_str(), 1, 0);
    return file_;
  }

  // Runs an export to its end; answers the success flag.
  int32_t Run(const char* source, const std::string& output) {
    // 1 means that the export was started, not that it worked; failures show in Success() once the
    // worker is done.
    EXPECT_EQ(export_.Export(Open(), source, output.c_str()), 1);
    WaitFor(export_);
    const int32_t success = export_.Success();
    export_.End();
    return success;
  }

  std::pair<std::string, std::string> Currents() const {
    char contest[kMaxPath], system[kMaxPath];
    // The 0x55 fill makes a missing terminator visible: memchr would find no 0, which zeroed
    // buffers would hide.
    std::memset(contest, 0x55, sizeof contest);
    std::memset(system, 0x55, sizeof system);
    export_.GetCurrents(contest, system);
    EXPECT_NE(std::memchr(contest, 0, sizeof contest), nullptr);
    EXPECT_NE(std::memchr(system, 0, sizeof system), nullptr);
    return {contest, system};
  }

  // Two contests: systems of 10, 9 and 8 numbers with values and annul
  // bits.
  void Sample() {
    // Contest 1 gives 45 + 1 columns from sisA and 9 from sisB, contest 2 gives 1 + 9 from sisC:
    // 55 and 10, or 65 for the whole file.
    Contest(kContest1);
    System(kContest1, "sisA", sisA_);
    System(kContest1, "sisB", sisB_);
    Contest(kContest2);
    System(kContest2, "sisC", sisC_);
  }

  test::ScratchDir dir_;
  std::string path_;
  uint32_t build_ = 0;
  uint32_t file_ = 0;
  CSpoglioExport export_;
  const Records sisA_ = {ColOf({1, 3, 5, 7, 9, 11, 13, 15, 17, 19}, 0x85),
                         ColOf({2, 4, 6, 8, 10, 12, 14, 16}, 0x02)};
  const Records sisB_ = {ColOf({21, 22, 23, 24, 25, 26, 27, 28, 29}, 0x7F)};
  const Records sisC_ = {ColOf({1, 2, 3, 4, 5, 6, 7, 8}, 0x80), ColOf({3, 4, 5, 6, 7, 8, 9, 10, 30}, 0x11)};
};

TEST_F(SpoglioExportTest, NamesAreEmptyBeforeAnyExport) {
  EXPECT_EQ(Currents(), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(export_.Success(), 0);
  EXPECT_EQ(export_.IsRunning(), 0);
  export_.End();  // nothing to end
}

// The form follows from the source: empty or null for the whole file, a trailing backslash for one
// contest, otherwise the path of one system.
TEST_F(SpoglioExportTest, EachFormExportsItsSystemsWithTheirValueBytes) {
  Sample();
  std::vector<Single> all = Singles(sisA_);
  Append(all, Singles(sisB_));
  std::vector<Single> first = all;
  Append(all, Singles(sisC_));
  ASSERT_EQ(Singles(sisA_).size(), 45u + 1u) << "C(10, 8) + 1";
  const std::string sisC = Join(kContest2, "sisC");
  struct Case {
    const char* name;
    std::string source;
    std::vector<Single> expected;
    std::string contest, system;  // the names at the end
  };
  // The walk ends on "Squadre" although that item is created before the systems, so it is the last
  // name reported. A single system is reported by its full path, with an empty contest.
  const Case cases[] = {
      {"whole file", "", all, kContest2, "Squadre"},
      {"one contest", std::string(kContest1) + "\\", first, kContest1, "Squadre"},
      {"one system", sisC, Singles(sisC_), "", sisC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One output name serves the three rounds, with 65, 55 and 10 columns, so leftovers of a
    // longer earlier file would show.
    const std::string out = dir_.File("out.qcf");
    EXPECT_EQ(Run(c.source.c_str(), out), 1);
    ExpectExported(ReadColumnFile(out), c.expected);
    EXPECT_EQ(Currents(), std::make_pair(c.contest, c.system));
  }
  EXPECT_EQ(Run(nullptr, dir_.File("null.qcf")), 1) << "a null source is the whole file";
  ExpectExported(ReadColumnFile(dir_.File("null.qcf")), all);
}

TEST_F(SpoglioExportTest, FoldersWithoutSystemsGiveAnEmptyOutput) {
  Contest(kContest1);
  Contest(kContest2);
  const std::string out = dir_.File("out.qcf");
  EXPECT_EQ(Run("", out), 1);
  ExpectExported(ReadColumnFile(out), {});
}

// An item that does not hold the columns its header counts, or is not a
// system of 8-number columns: the rest of its folder is left out of the
// whole-file form, which goes on and fails; the other forms end there.
TEST_F(SpoglioExportTest, AnItemOfWrongCountsOrNumbersFailsTheExport) {
  struct Case {
    const char* name;
    uint32_t numbers;
    int64_t columns;
    bool partOfA;  // sisA's columns are written before the fault shows
  };
  // sisA holds 46 columns, so a header of 45 shows only after they are written. Nine numbers per
  // column are refused before a column is written.
  const Case cases[] = {
      {"count mismatch", 8, 45, true},
      {"nine numbers per column", 9, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round needs a new document, so the old file goes and SetUp() makes another; both
    // handles are 0 at this point.
    std::filesystem::remove(path_);
    SetUp();
    Contest(kContest1);
    System(kContest1, "sisA", sisA_, c.numbers, c.columns);
    System(kContest1, "sisB", sisB_);
    Contest(kContest2);
    System(kContest2, "sisC", sisC_);
    Open();
    std::vector<Single> whole, contest;
    // sisB is expected nowhere, since the fault in sisA ends its folder. The whole-file form goes
    // on to sisC: 46 + 10 columns in the first case, 10 in the second.
    if (c.partOfA)
      whole = contest = Singles(sisA_);
    Append(whole, Singles(sisC_));

    const std::string out = dir_.File("out.qcf");
    EXPECT_EQ(Run("", out), 0);
    ExpectExported(ReadColumnFile(out), whole);
    EXPECT_EQ(Run((std::string(kContest1) + "\\").c_str(), out), 0);
    ExpectExported(ReadColumnFile(out), contest);
    // Removed so that its existence afterwards tells whether the next run made it. With nine
    // numbers the single-system form leaves no output, whereas the contest form above leaves an
    // empty one.
    std::filesystem::remove(out);
    EXPECT_EQ(Run(Join(kContest1, "sisA").c_str(), out), 0);
    EXPECT_EQ(std::filesystem::exists(out), c.partOfA);
    // Closed and zeroed so that the next round's Open() takes the rebuilt document and TearDown()
    // does not close the handle twice.
    CloseXFile(file_);
    file_ = 0;
  }
}

TEST_F(SpoglioExportTest, FailuresBeforeWritingLeaveNoOutput) {
  Sample();
  const std::string out = dir_.File("out.qcf");
  struct Case {
    const char* name;
    std::string source;
    std::string output;
    bool forgedFile;
  };
  const std::string tooLong(300, 'x');
  const Case cases[] = {
      {"no such system", Join(kContest1, "sisZ"), out, false},
      {"the teams are no system", Join(kContest1, "Squadre"), out, false},
      {"no such contest", "Concorso 9 del 01-01-2005\\", out, false},
      {"a source too long", tooLong, out, false},
      {"an output that cannot be made", "", dir_.File("no/such/folder.qcf"), false},
      {"no output name", "", "", false},
      {"a file handle that is no document", "", out, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is 1 in these cases too: the failure is reported by Success().
    EXPECT_EQ(export_.Export(c.forgedFile ? 0xBADBADu : Open(), c.source.c_str(), c.output.c_str()),
              1);
    WaitFor(export_);
    EXPECT_EQ(export_.Success(), 0);
    export_.End();
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Lists the directory to catch stray files under other names as well.
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    left.insert(e.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"spoglio.qsp"});
}

// Systems of 20 numbers: 125,970 single columns each, far too many to be
// written before the host's next call.
class LongSpoglioExportTest : public SpoglioExportTest {
 protected:
  static constexpr uint32_t kSystems = 12;
  // C(20, 8) = 125,970, times 12 systems, makes 1,511,640 columns, or about 7.6 MB of 5-byte
  // records.
  static constexpr uint32_t kTotal = kSystems * 125970;

  void SetUp() override {
    SpoglioExportTest::SetUp();
    for (uint32_t contest = 0; contest < 3; ++contest) {
      const std::string name = "Concorso " + std::to_string(10 + contest) + " del 01-02-2004";
      names_.insert(name);
      Contest(name.c_str());
      for (uint32_t s = 0; s < kSystems / 3; ++s) {
        const std::string system = "sistema" + std::to_string(s);
        names_.insert(system);
        Numbers n;
        for (int i = 1; i <= 20; ++i)
          n.push_back(i + static_cast<int>(s));
        System(name.c_str(), system.c_str(), {ColOf(n, 0x80)});
      }
    }
    names_.insert({"", "\\", "Squadre", "Magic"});
    Open();
  }

  // Whatever point the export reached, the output is a column file whose
  // header counts exactly the records it holds.
  static void ExpectConsistent(const std::string& path) {
    const ColumnFile f = ReadColumnFile(path);
    EXPECT_EQ(f.magic, MagicColonnare);
    EXPECT_EQ(f.count, f.records.size());
    EXPECT_EQ(f.columns, f.records.size());
    EXPECT_EQ(f.numbers, 8u);
    // 128 header bytes and 5 per record: a partly written record or an outdated header count fails
    // in these checks.
    EXPECT_EQ(std::filesystem::file_size(path), 128 + 5 * f.records.size());
    EXPECT_LE(f.count, kTotal);
  }

  std::set<std::string> names_;
};

TEST_F(LongSpoglioExportTest, EndStopsTheExport) {
  const std::string out = dir_.File("out.qcf");
  ASSERT_EQ(export_.Export(file_, "", out.c_str()), 1);
  // No wait before this call: End() has to stop the worker and return with a consistent output.
  export_.End();
  EXPECT_EQ(export_.IsRunning(), 0);
  ExpectConsistent(out);
  const uint32_t written = ReadColumnFile(out).count;
  // The worker may have finished before End() came, so success is tied to the number written
  // instead of being expected as 0.
  EXPECT_EQ(export_.Success(), written == kTotal ? 1 : 0);
}

// The earlier worker reads the arguments while it runs: a second export
// must not change them under it.
TEST_F(LongSpoglioExportTest, ASecondExportEndsTheFirst) {
  const std::string first = dir_.File("first.qcf"), second = dir_.File("second.qcf");
  ASSERT_EQ(export_.Export(file_, "", first.c_str()), 1);
  ASSERT_EQ(export_.Export(file_, "Concorso 10 del 01-02-2004\\sistema0", second.c_str()), 1);
  // No wait here either: the second Export() may return only once the first worker has ended.
  ExpectConsistent(first);
  WaitFor(export_);
  EXPECT_EQ(export_.Success(), 1);
  const ColumnFile f = ReadColumnFile(second);
  EXPECT_EQ(f.count, 125970u);
  EXPECT_EQ(Currents(), std::make_pair(std::string(), std::string("Concorso 10 del 01-02-2004\\sistema0")));
}

TEST_F(LongSpoglioExportTest, NamesAreWholeWhileTheExportRuns) {
  const std::string out = dir_.File("out.qcf");
  ASSERT_EQ(export_.Export(file_, "", out.c_str()), 1);
  // Read until the names have moved on a few times under the reader.
  std::set<std::string> seen;
  while (export_.IsRunning() && seen.size() < 4) {
    const auto [contest, system] = Currents();
    // A name mixed from two writes, such as the head of one and the tail of another, would not be
    // in names_.
    EXPECT_EQ(names_.count(contest), 1u) << contest;
    EXPECT_EQ(names_.count(system), 1u) << system;
    seen.insert(system);
  }
  export_.End();
  ExpectConsistent(out);
}

// As when the library unloads with an export running.
TEST_F(LongSpoglioExportTest, DestroyingTheExportObjectStopsTheExport) {
  const std::string out = dir_.File("out.qcf");
  {
    CSpoglioExport other;
    ASSERT_EQ(other.Export(file_, "", out.c_str()), 1);
  }
  ExpectConsistent(out);
}

// Through the library's routines, on its global export object.
TEST_F(SpoglioExportTest, FromSpoglioExportToSpoglioEnd) {
  Sample();
  const std::string out = dir_.File("out.qcf");
  ASSERT_EQ(SpoglioExport(Open(), (std::string(kContest2) + "\\").c_str(), out.c_str()), 1);
  while (SpoglioIsRunning())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(SpoglioSuccess(), 1);
  char contest[kMaxPath], system[kMaxPath];
  SpoglioGetCurrents(contest, system);
  EXPECT_STREQ(contest, kContest2);
  // The second end has to be harmless. The first comes before TearDown() closes the document that
  // the global object read from.
  SpoglioEnd();
  SpoglioEnd();
  ExpectExported(ReadColumnFile(out), Singles(sisC_));
}

}  // namespace
}  // namespace quintcore
