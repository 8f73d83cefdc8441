// The calculations without a prognosis to develop, through the controller:
// the filter of a column file or of the archive, one condition's archive
// statistics, and the analysis of one test column.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "colonnare.h"
#include "conditions/kinds.h"
#include "manager_fixture.h"

namespace ternacore {
namespace {

using test::Bytes;
using test::Signs;

// Passed as the kind argument of SetCalc. Some direct calls below write the same numbers as
// literals.
constexpr int32_t kKindStatistics = 1;
constexpr int32_t kKindFilter = 2;
constexpr int32_t kKindAnalysis = 3;

// One decoded entry of a debug walk. In the expectations below, kind 0 carries a condition's path
// and its score, and kind 255 the prognosis with the number of matches hit. The defaulted
// comparison lets whole walks be compared as vectors.
struct DebugItem {
  int32_t kind;
  int32_t score;
  std::string text;
  bool operator==(const DebugItem&) const = default;
};

// Found by googletest through the namespace of DebugItem, so a failed comparison prints readable
// entries instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const DebugItem& d) {
  return os << "{" << d.kind << ", " << d.score << ", " << d.text << "}";
}

// Builds the document path of a condition of kind 102, which is also the text the walks report for
// it.
std::string Cond(const char* element) { return std::string(KindName(102)) + "\\" + element; }

// Common driver for the three kinds. A test writes its document and files, fills params_ through
// TestColumn or Range where the kind needs it, calls Set, and on 1 calls RunToEnd before reading
// Info, Columns or Walk. A refused request returns 0 and leaves its reason to Error.
class KindsTest : public test::ManagerFixture {
 protected:
  // Dropped while the settings of the test are still in place.
  void TearDown() override { m_.reset(); }
  std::string Archive() const { return dir_.File("storico.tav"); }

  // Mode 4 has no reuse bit, so each call asks for a new calculation.
  int32_t Set(int32_t kind, const std::string& name, uint32_t flags = kFlagKeep) {
    return m_->SetCalc(Path().c_str(), 0, name.c_str(), params_, static_cast<int32_t>(flags), kind,
                       4);
  }
  int32_t Error() const {
    // Starts at a value no test expects, so a call that writes nothing is not taken for "no
    // error".
    int32_t e = -1;
    m_->GetCalcError(&e);
    return e;
  }
  std::vector<std::string> Columns() {
    std::vector<std::string> out;
    m_->InitColLoop();
    Signs s;
    while (m_->GetNextCol(s.data()) > 0) out.push_back(test::Text(s));
    return out;
  }
  // Lists the passed items for 1 and the failed ones for 0.
  std::vector<DebugItem> Walk(int32_t which) {
    std::vector<DebugItem> out;
    EXPECT_EQ(m_->InitDebugLoop(which), 1);
    uint8_t buf[268];
    // Bounds the walk, so a loop that never reports its end shows up as a wrong list and not as a
    // hang.
    for (int guard = 0; guard < 100; ++guard) {
      // The filler holds no zero byte, so the terminator looked for below must have been written
      // by this very call and cannot be left over from the previous item.
      std::memset(buf, 0xCC, sizeof buf);
      if (m_->GetNextDebugItem(buf) != 1) break;
      const Bytes b(buf, buf + sizeof buf);
      EXPECT_NE(std::memchr(buf + 8, 0, 260), nullptr);
      // The layout is two little-endian 32-bit words followed by 260 bytes of text, 268 in all.
      out.push_back({static_cast<int32_t>(test::Le32(b, 0)), static_cast<int32_t>(test::Le32(b, 4)),
                     reinterpret_cast<const char*>(buf + 8)});
    }
    return out;
  }
  // Puts the test column in bytes 12 to 24 of the parameters, one mask per match. It must run
  // before Set, which hands params_ over.
  void TestColumn(const std::string& text) {
    uint8_t signs[13];
    UnpackSigns(test::Col(text), signs);
    std::memcpy(params_ + 12, signs, 13);
  }
  // Fills bytes 40 to 49 with five 16-bit words. An end of contest 0 in year 0 leaves the range
  // open, as the second case of CountsAndDelaysOverTheRange uses it.
  void Range(int16_t active, int16_t fromContest, int16_t fromYear, int16_t toContest,
             int16_t toYear) {
    const int16_t words[5] = {active, fromContest, fromYear, toContest, toYear};
    std::memcpy(params_ + 40, words, sizeof words);
  }

  // A member of this class, so it is set up after dir_ of the base and undone before it. TearDown
  // drops the controller while the override still holds.
  test::EnvOverride registryDir_{"QUINTOR_REGISTRY_DIR", dir_.path()};
};

// ---------------------------------------------------------------- kind 2

class FilterTest : public KindsTest {
 protected:
  void SetUp() override {
    test::SystemDoc doc(Path());
    doc.Folder("Picchetti");
    // Refuses an X on match 2.
    doc.Element(KindName(102), "1.102", test::Data102(1, 1, 0, "*.............", ".x..........."));
  }
  std::string Source() const { return dir_.File("source.tcf"); }
};

TEST_F(FilterTest, EveryRecordIsDevelopedAndOverlapsStayDuplicates) {
  test::WriteColumnFile(Source(), {"1X 1 1 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 1",
                                   "1 X2 1 1 1 1 1 1 1 1 1 1 X", "- 1 1 1 1 1 1 1 1 1 1 1 1"});
  ASSERT_EQ(Set(kKindFilter, Source()), 1);
  RunToEnd();
  const auto info = Info();
  EXPECT_EQ(info[6], 0);
  EXPECT_EQ(info[0], 4);
  // The records develop 2 + 1 + 2 + 0 columns: the empty match of the last one yields none, yet
  // the record is still counted. The condition then drops the column with X on match 2 of the
  // third record, leaving 4.
  EXPECT_EQ(info[1], 5);
  EXPECT_EQ(info[4], 4);  // records, not single columns
  EXPECT_EQ(Columns(), (std::vector<std::string>{"1111111111111", "X111111111111", "1111111111111",
                                                 "121111111111X"}));
}

TEST_F(FilterTest, AReductionKeepsOneOfEqualColumnsAndCoversTheRest) {
  // Two records share the single columns with 1 on match 1 and 1 or X on
  // match 3; the condition leaves out X on match 2.
  test::WriteColumnFile(Source(), {"1X2 1X2 1X 1 1 1 1 1 1 1 1 1 1",
                                   "1 1X2 1X2 1 1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1 1 1 1 1"});
  // The expected columns are built by hand, with X already taken out of match 2: 3*2*2 + 1*2*3 + 1
  // = 19, repeats included. Of these 14 are distinct.
  std::vector<Signs> developed;
  for (const char* record : {"1X2 12 1X", "1 12 1X2", "1 1 1"}) {
    Signs masks{};
    // Matches 4 to 13 stay fixed on 1; the loop below replaces the first three masks only.
    masks.fill(1);
    const std::string r = record;
    size_t at = 0;
    for (int m = 0; m < 3; ++m) {
      const size_t end = r.find(' ', at);
      // The last group has no space after it, so find returns npos and the rest of the string is
      // taken.
      const std::string g = r.substr(at, end == std::string::npos ? std::string::npos : end - at);
      masks[m] = 0;
      for (char c : g) masks[m] |= c == '1' ? 1 : c == 'X' ? 2 : 4;
      at = end + 1;
    }
    for (const Signs& c : test::Singles(masks)) developed.push_back(c);
  }
  // Adding the system statistics must change neither the count nor the properties of the
  // reduction.
  for (uint32_t flags : {kFlagReduce1, kFlagReduce1 | kFlagStatSystem}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(Set(kKindFilter, Source(), flags), 1);
    RunToEnd();
    const auto info = Info();
    ASSERT_EQ(info[6], 0);
    EXPECT_EQ(info[0], static_cast<int32_t>(developed.size()));
    EXPECT_EQ(info[4], 3);
    const std::vector<std::string> kept = Columns();
    ASSERT_EQ(static_cast<int32_t>(kept.size()), info[2]);
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    // Sorting brings equal columns together, so one pass over neighbours finds any repeat.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "a column is kept twice";
    for (const Signs& c : developed) {
      const std::string t = test::Text(c);
      // Covered means that some kept column differs in at most one match, a kept column covering
      // itself with 0 differences.
      const bool covered = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) {
        int diff = 0;
        for (size_t m = 0; m < 13; ++m) diff += k[m] != t[m];
        return diff <= 1;
      });
      EXPECT_TRUE(covered) << t;
    }
    // The yield rows of the kept part count every stored copy of a kept
    // column.
    int32_t copies = 0;
    // The column of thirteen 1s is in all three records, so if it is kept it adds 3 here and not
    // 1.
    for (const std::string& k : kept)
      copies += static_cast<int32_t>(std::count_if(
          developed.begin(), developed.end(), [&](const Signs& c) { return test::Text(c) == k; }));
    ASSERT_GT(m_->InitRendimLoop(), 0);
    int32_t row[4];
    int32_t keptRows = 0, total = 0;
    while (m_->GetNextRendim(row) == 1) {
      // Rows with 1 in the first word belong to the kept part, and the last word is their count of
      // columns.
      if (row[0] == 1) keptRows += row[3];
      total += row[3];
    }
    EXPECT_EQ(keptRows, copies);
    // The yield rows together cannot count more columns than were developed, repeats included.
    EXPECT_LE(total, info[0]);
  }
}

TEST_F(FilterTest, AnEmptyNameFiltersTheArchive) {
  test::WriteArchive(
      Archive(),
      {{1, 2001, "1X1111111111X"}, {2, 2001, "1211111111112"}, {3, 2001, "X111111111111"}});
  test::SetStoricoPath(Archive());
  ASSERT_EQ(Set(kKindFilter, ""), 1);
  RunToEnd();
  const auto info = Info();
  EXPECT_EQ(info[6], 0);
  // The first draw has X on match 2 and is refused, so 2 of the 3 draws remain.
  EXPECT_EQ(info[0], 2);
  EXPECT_EQ(info[1], 3);
  EXPECT_EQ(info[4], 3);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"1211111111112", "X111111111111"}));
}

TEST_F(FilterTest, RefusedSourcesSetTheirBit) {
  const std::string other = dir_.File("other.tcf");
  {
    // A complete, properly closed column file whose only difference is its magic, so the refusal
    // cannot come from damaged contents.
    CColonnareDisco f(other.c_str(), kMagicRisultato);
    ASSERT_TRUE(f.Create(nullptr, 0));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Append(test::Col("1 1 1 1 1 1 1 1 1 1 1 1 1")));
    ASSERT_TRUE(f.Close());
  }
  struct Case {
    const char* what;
    std::string name;
    std::string archive;  // the settings' path; empty leaves it unset
    uint32_t bit;
  };
  // The order matters: a path set for one case stays set for the next, so "no archive path" has to
  // come before the case that sets one.
  const Case cases[] = {
      {"missing file", dir_.File("missing.tcf"), "", kErrSection},
      {"foreign magic", other, "", kErrSection},
      {"no archive path", "", "", kErrArchive},
      {"missing archive", "", dir_.File("missing.tav"), kErrSection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.archive.empty()) test::SetStoricoPath(c.archive);
    EXPECT_EQ(Set(kKindFilter, c.name), 0);
    EXPECT_EQ(Error(), static_cast<int32_t>(c.bit));
  }
  // No system document at all.
  EXPECT_EQ(m_->SetCalc(dir_.File("none.tcs").c_str(), 0, Source().c_str(), params_, 8, 2, 4), 0);
  // The source file does not exist here either, yet the bit reported is the one for the system
  // file.
  EXPECT_EQ(Error(), static_cast<int32_t>(kErrSystemFile));
}


// ---------------------------------------------------------------- kind 1

class ArchiveStatsTest : public KindsTest {
 protected:
  void SetUp() override {
    // Match 1 of the draws in 2001: 1 X X 1 X, then 1 in contest 6.
    test::WriteArchive(Archive(), {{30, 2000, "2111111111111"},
                                   {1, 2001, "1111111111111"},
                                   {2, 2001, "X111111111111"},
                                   {3, 2001, "X11111111111X"},
                                   {4, 2001, "1111111111112"},
                                   {5, 2001, "X111111111111"},
                                   {6, 2001, "1111111111111"}});
    test::SetStoricoPath(Archive());
    test::SystemDoc doc(Path());
    doc.Folder("Picchetti");
    // The sign 1 on match 1: scores 0 and 1 both accepted.
    doc.Element(KindName(102), "1.102", test::Data102(1, 0, 0, "**............", "x............"));
    doc.Element(KindName(102), "2.102", test::Data102(0, 0, 0, "**............", "x............"));
  }
  // Builds the expected bytes of an HStat item, 16 per class: three 32-bit words, then the longest
  // and current delay at bytes 12 and 14. The delays are written as single bytes, which is enough
  // for values up to 255.
  static Bytes Stat(std::initializer_list<std::array<uint32_t, 5>> classes) {
    Bytes b;
    for (const auto& c : classes) {
      Bytes rec(16, 0);
      test::PutLe32(rec, 0, c[0]);
      test::PutLe32(rec, 4, c[1]);
      test::PutLe32(rec, 8, c[2]);
      rec[12] = static_cast<uint8_t>(c[3]);
      rec[14] = static_cast<uint8_t>(c[4]);
      b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
  }
  Bytes Item(const std::string& path) const { return test::ReadDocItem(Path(), path); }
};

TEST_F(ArchiveStatsTest, CountsAndDelaysOverTheRange) {
  struct Case {
    const char* what;
    std::array<int16_t, 5> range;
    uint32_t draws;
    Bytes stat;
  };
  // {from, to, count, longest, current}; the delay of a class grows before
  // each draw and drops to 0 on a draw of that class.
  const Case cases[] = {
      {"contests 1 to 5", {1, 1, 2001, 5, 2001}, 5, Stat({{0, 0, 3, 1, 0}, {1, 1, 2, 2, 1}})},
      {"from 4 without an end", {1, 4, 2001, 0, 0}, 3, Stat({{0, 0, 1, 1, 1}, {1, 1, 2, 1, 0}})},
      {"no contest", {1, 1, 1990, 5, 1990}, 0, Stat({{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range(c.range[0], c.range[1], c.range[2], c.range[3], c.range[4]);
    ASSERT_EQ(Set(kKindStatistics, "1.102", kFlagStatSystem | kFlagKeep | kFlagReduce1), 1);
    RunToEnd();
    const auto info = Info();
    // Three flags were requested, yet the run reports 4 in this word; an analysis reports 1 there.
    EXPECT_EQ(info[5], 4);
    EXPECT_EQ(info[6], 0);
    EXPECT_EQ(info[0], static_cast<int32_t>(c.draws));
    EXPECT_EQ(info[4], static_cast<int32_t>(c.draws));
    Bytes statInfo(8, 0);
    statInfo[0] = 2;
    statInfo[4] = 4;
    EXPECT_EQ(Item(Cond("1.102\\HStatInfo")), statInfo);
    EXPECT_EQ(Item(Cond("1.102\\HStat")), c.stat);
    // The archive figures go to the items with an H. The ones without it must not appear, even
    // though system statistics were among the flags.
    EXPECT_FALSE(test::DocHasItem(Path(), Cond("1.102\\StatInfo")));
    // The number of draws is the only non-zero value expected in these 848 bytes.
    Bytes formule(848, 0);
    formule[0] = static_cast<uint8_t>(c.draws);
    EXPECT_EQ(Item("Picchetti\\StatFormule"), formule);
    EXPECT_FALSE(test::DocHasItem(Path(), "Picchetti\\StatSegni"));
    int32_t points[14];
    // This kind leaves neither analysis data nor a column set, although keeping the columns was
    // requested.
    EXPECT_EQ(m_->GetAnalysisData(points), 0);
    EXPECT_EQ(m_->InitColLoop(), -3);
  }
}

TEST_F(ArchiveStatsTest, ACompositeBringsItsMembers) {
  {
    test::SystemDoc doc(Path());
    doc.Folder("Picchetti");
    doc.Folder("Tra");
    doc.Element(KindName(102), "1.102", test::Data102(1, 0, 0, "**............", "x............"));
    doc.Element(KindName(102), "3.102", test::Data102(1, 0, 0, "**............", ".x..........."));
    doc.Element("Tra", "20.112", test::DataComposite(1, 2, 1));
    // The request names only the composite; the two conditions listed here must be brought in
    // through this item.
    doc.Item("Tra\\20.112\\Tra", test::MemberItem({"Segni\\1.102", "Segni\\3.102"}));
    doc.Item("Tra\\20.112\\Range", test::RangeItem({{'*', "0-2"}}));
  }
  Range(1, 1, 2001, 5, 2001);
  ASSERT_EQ(Set(kKindStatistics, "20.112"), 1) << Error();
  RunToEnd();
  EXPECT_EQ(Info()[6], 0);
  EXPECT_EQ(Info()[0], 5);
  EXPECT_TRUE(test::DocHasItem(Path(), "Tra\\20.112\\HStatInfo"));
  // Match 2 of the five draws is always 1: every draw in class 1.
  EXPECT_EQ(Item(Cond("3.102\\HStat")), Stat({{0, 0, 0, 5, 5}, {1, 1, 5, 0, 0}}));
  // The same figures as when 1.102 is requested by itself over contests 1 to 5.
  EXPECT_EQ(Item(Cond("1.102\\HStat")), Stat({{0, 0, 3, 1, 0}, {1, 1, 2, 2, 1}}));
}

TEST_F(ArchiveStatsTest, RefusedRequestsSetTheirBit) {
  struct Case {
    const char* what;
    std::string element;
    std::string archive;
    uint32_t bit;
  };
  // The archive path is set anew for each case, so these cases do not depend on their order. A
  // missing archive gives kErrArchive here, whereas the filter reports kErrSection for it.
  const Case cases[] = {
      {"unknown kind", "1.999", Archive(), kErrCondition},
      {"no such element", "7.102", Archive(), kErrCondition},
      {"not enabled", "2.102", Archive(), kErrCondition},
      {"missing archive", "1.102", dir_.File("missing.tav"), kErrArchive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SetStoricoPath(c.archive);
    EXPECT_EQ(Set(kKindStatistics, c.element), 0);
    EXPECT_EQ(Error(), static_cast<int32_t>(c.bit));
  }
  // Puts the good path back, so that the missing document is the only reason left for the refusal.
  test::SetStoricoPath(Archive());
  EXPECT_EQ(m_->SetCalc(dir_.File("none.tcs").c_str(), 0, "1.102", params_, 4, 1, 0), 0);
  EXPECT_EQ(Error(), static_cast<int32_t>(kErrSystemFile));
}

// Uses the plain fixture because the set-up of ArchiveStatsTest stores an archive path. The
// document has no 1.102 either, yet only the archive bit is expected.
TEST_F(KindsTest, ArchiveStatisticsNeedTheArchivePath) {
  { test::SystemDoc doc(Path()); }
  EXPECT_EQ(Set(kKindStatistics, "1.102"), 0);
  EXPECT_EQ(Error(), static_cast<int32_t>(kErrArchive));
}


// ---------------------------------------------------------------- kind 3

class AnalysisTest : public KindsTest {
 protected:
  static constexpr const char* kElement = "Pronostici\\1.112";

  // A prognosis of signs, the root item naming it, and three conditions:
  // 1.102 refuses an X on match 3, 2.102 counts the 1s of matches 1 to 6
  // and accepts every score, 3.102 is statistical.
  void WriteSystem(const Bytes& sections, bool withReducer = false) {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X 1X 1X 1 1 1 1 1 1 1 1 1 1", sections);
    Root(doc);
    // Section 1 spans the first two matches and its reducer holds the pairs 1-1 and X-X. A section
    // without a reducer is refused, as the last case of RefusedPrognosesSetTheirBit shows, so
    // callers ask for one whenever a match belongs to a section.
    if (withReducer) test::WriteReducer(doc, "1.112", 1, {0, 1}, {}, {{1, 1}, {2, 2}});
    Conditions(doc);
  }
  static void Root(test::SystemDoc& doc) {
    const std::string path = kElement;
    // The item holds the 16 characters of the path without a terminator.
    doc.Item("Pronostico", Bytes(path.begin(), path.end()));
  }
  static void Conditions(test::SystemDoc& doc) {
    doc.Element(KindName(102), "1.102", test::Data102(1, 1, 0, "*.............", "..x.........."));
    doc.Element(KindName(102), "2.102", test::Data102(1, 0, 0, "**************", "xxxxxx......."));
    // Counts the 2s over all matches and accepts only the score 0, but being statistical it is
    // listed as passed at other scores too.
    doc.Element(KindName(102), "3.102", test::Data102(2, 2, 0, "*.............", "xxxxxxxxxxxxx"));
  }
  // A prognosis from file: "Info" of row 3 and "Data" naming the file.
  void WriteFromFile(const std::string& file) {
    test::SystemDoc doc(Path());
    doc.Folder("Pronostici");
    doc.Folder(kElement);
    Bytes info(35, 0);
    info[0] = 3;
    std::memcpy(info.data() + 4, "Da file", 7);
    doc.Item(std::string(kElement) + "\\Info", info);
    Bytes data(263, 0);
    // The path starts at byte 8 and relies on the zero fill for its terminator, so it has to stay
    // under 255 characters.
    std::memcpy(data.data() + 8, file.data(), file.size());
    doc.Item(std::string(kElement) + "\\Data", data);
    Root(doc);
    Conditions(doc);
  }
  // The column must be in params_ before Set. The name passed is of no account, since the
  // prognosis comes from the root item of the document.
  void Analyse(const std::string& column) {
    TestColumn(column);
    ASSERT_EQ(Set(kKindAnalysis, "ignored", kFlagStatSystem | kFlagKeep), 1) << Error();
    RunToEnd();
    EXPECT_EQ(Info()[5], 1);
  }
};

TEST_F(AnalysisTest, TheWalksListPassedAndFailedItemsInOrder) {
  const Bytes none(13, 0);
  const Bytes section{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes sections;
    std::string column;
    std::vector<DebugItem> passed, failed;
  };
  // Traced for the first case: matches 1 to 6 read 1 X X 1 1 1, so 2.102 scores 4, and the X on
  // match 3 makes 1.102 fail with 1. In the second, matches 1 and 13 are outside the prognosis,
  // giving 11 hits, and the two 2s show as score 2 of 3.102. In the third, the section hides match
  // 1, so 2.102 scores 3, and the pair 1-X is not played, which fails item 1 although the
  // prognosis still has 13 hits.
  const Case cases[] = {
      {"a combination of the prognosis",
       none,
       "1 X X 1 1 1 1 1 1 1 1 1 1",
       {{0, 4, Cond("2.102")},
        {0, 0, Cond("3.102")},
        {1, 0, kElement},
        {2, 0, kElement},
        {255, 13, kElement}},
       {{0, 1, Cond("1.102")}}},
      {"outside the prognosis",
       none,
       "2 1 1 1 1 1 1 1 1 1 1 1 2",
       {{0, 0, Cond("1.102")},
        {0, 5, Cond("2.102")},
        {0, 2, Cond("3.102")},
        {1, 0, kElement},
        {2, 0, kElement}},
       {{255, 11, kElement}}},
      // Matches 1 and 2 are the section: the conditions do not see them,
      // and its reducer plays 1-1 and X-X only.
      {"a section that does not cover it",
       section,
       "1 X X 1 1 1 1 1 1 1 1 1 1",
       {{0, 3, Cond("2.102")}, {0, 0, Cond("3.102")}, {2, 0, kElement}, {255, 13, kElement}},
       {{0, 1, Cond("1.102")}, {1, 0, kElement}}},
      {"a section that covers it",
       section,
       "X X 1 1 1 1 1 1 1 1 1 1 1",
       {{0, 0, Cond("1.102")},
        {0, 4, Cond("2.102")},
        {0, 0, Cond("3.102")},
        {1, 0, kElement},
        {2, 0, kElement},
        {255, 13, kElement}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reducer is written for the cases with a section only.
    WriteSystem(c.sections, c.sections != none);
    Analyse(c.column);
    EXPECT_EQ(Walk(1), c.passed);
    EXPECT_EQ(Walk(0), c.failed);
    // A walk may be repeated.
    EXPECT_EQ(Walk(1), c.passed);
    int32_t points[14];
    EXPECT_EQ(m_->GetAnalysisData(points), 0);
    EXPECT_EQ(m_->InitColLoop(), -3);
  }
}

TEST_F(AnalysisTest, AColumnWithAnEmptyMatchPassesNoCondition) {
  WriteSystem(Bytes(13, 0));
  Analyse("- X X 1 1 1 1 1 1 1 1 1 1");
  const auto info = Info();
  // A column with an empty match stands for no single column, so nothing is developed.
  EXPECT_EQ(info[1], 0);
  // The statistical condition has no verdict to lose.
  EXPECT_EQ(Walk(1),
            (std::vector<DebugItem>{{0, 0, Cond("3.102")}, {1, 0, kElement}, {2, 0, kElement}}));
  const std::vector<DebugItem> failed = Walk(0);
  // Checked before the indexing below. For the two conditions only the path is compared, leaving
  // their scores open.
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(failed[0].text, Cond("1.102"));
  EXPECT_EQ(failed[1].text, Cond("2.102"));
  // An empty match is no hit, even against an empty slot.
  EXPECT_EQ(failed[2], (DebugItem{255, 12, kElement}));
}

TEST_F(AnalysisTest, APrognosisFromFileScoresItsBestColumn) {
  test::WriteColumnFile(dir_.File("p.tcf"),
                        {"2 2 2 2 2 2 2 2 2 2 2 2 2", "1X 1 1 1 1 1 1 1 1 1 1 1 X2"});
  struct Case {
    const char* column;
    int32_t score;
  };
  // The second column misses the second record on matches 1, 12 and 13, for 10 hits, and has only
  // 2 against the record of 2s, so the best is 10.
  const Case cases[] = {{"X 1 1 1 1 1 1 1 1 1 1 1 2", 13}, {"2 1 1 1 1 1 1 1 1 1 1 2 1", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    WriteFromFile(dir_.File("p.tcf"));
    Analyse(c.column);
    // Only 13 hits pass; any lower score puts the prognosis in the failed list. It is the last
    // item in either one.
    const std::vector<DebugItem> items = Walk(c.score == 13 ? 1 : 0);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), (DebugItem{255, c.score, kElement}));
    EXPECT_EQ(Error(), 0);
  }
  // A file that cannot be opened scores 0 and says so.
  WriteFromFile(dir_.File("missing.tcf"));
  Analyse("X 1 1 1 1 1 1 1 1 1 1 1 2");
  const std::vector<DebugItem> items = Walk(0);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), (DebugItem{255, 0, kElement}));
  // Analyse has already seen the request accepted, so this bit is set without refusing the
  // calculation.
  EXPECT_EQ(Error(), static_cast<int32_t>(kErrSection));
}

TEST_F(AnalysisTest, AnEmptyFilePathScoresAgainstTheArchive) {
  test::WriteArchive(Archive(), {{1, 2001, "2222222222222"}, {2, 2001, "X11111111111X"}});
  test::SetStoricoPath(Archive());
  WriteFromFile("");
  // Equal to the second draw on all 13 matches. The next column differs from it on match 13 alone
  // and drops to 12, which moves the item to the failed walk.
  Analyse("X 1 1 1 1 1 1 1 1 1 1 1 X");
  EXPECT_EQ(Walk(1).back(), (DebugItem{255, 13, kElement}));
  Analyse("X 1 1 1 1 1 1 1 1 1 1 1 1");
  EXPECT_EQ(Walk(0).back(), (DebugItem{255, 12, kElement}));
}

TEST_F(AnalysisTest, ShortPrognosisItemsReadAsFarAsTheyGo) {
  // "Info" with its kind row only and "Sezioni" without match 13: the
  // caption is empty and match 13 is free.
  {
    test::SystemDoc doc(Path());
    test::WritePronostico(doc, "1.112", "1X 1X 1X 1 1 1 1 1 1 1 1 1 1", Bytes(13, 0));
    Root(doc);
    Conditions(doc);
    // Replaces the full items written above with shortened ones.
    doc.Item(std::string(kElement) + "\\Info", Bytes{2, 0, 0, 0});
    doc.Item(std::string(kElement) + "\\Sezioni", Bytes(12, 0));
  }
  // The checks are those inside Analyse: the request is accepted and the run reports its usual
  // flag word.
  Analyse("1 X 1 1 1 1 1 1 1 1 1 1 1");
}

TEST_F(AnalysisTest, RefusedPrognosesSetTheirBit) {
  struct Case {
    const char* what;
    uint32_t bit;
  };
  const Case cases[] = {
      {"no root item", kErrPrognosis},
      {"no Info", kErrPrognosis},
      {"no Pronostico", kErrPrognosis},
      {"no Sezioni", kErrPrognosis},
      {"row 4", kErrPrognosis},
      {"row 3 without Data", kErrPrognosis},
      {"section without Adat", kErrSection},
  };
  const std::string dir = kElement;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      test::SystemDoc doc(Path());
      // The label also selects what is left out below, so rewording a case changes the document it
      // builds.
      const std::string what = c.what;
      doc.Folder("Pronostici");
      doc.Folder(dir);
      Bytes info(35, 0);
      // Row 2 is a prognosis of signs and row 3 one from file; row 4 has to be refused.
      info[0] = what == "row 4" ? 4 : what == "row 3 without Data" ? 3 : 2;
      if (what != "no Info") doc.Item(dir + "\\Info", info);
      if (what != "no Pronostico")
        doc.Item(dir + "\\Pronostico", test::Slots("1X 1 1 1 1 1 1 1 1 1 1 1 1"));
      if (what != "no Sezioni")
        doc.Item(dir + "\\Sezioni", what == "section without Adat"
                                        ? Bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                        : Bytes(13, 0));
      if (what != "no root item") Root(doc);
    }
    EXPECT_EQ(Set(kKindAnalysis, ""), 0);
    EXPECT_EQ(Error(), static_cast<int32_t>(c.bit));
  }
  EXPECT_EQ(m_->SetCalc(dir_.File("none.tcs").c_str(), 0, "", params_, 1, 3, 0), 0);
  EXPECT_EQ(Error(), static_cast<int32_t>(kErrSystemFile));
}

}  // namespace
}  // namespace ternacore
