// The export of a results-check file made here through Docstore and the
// engine's column-file code: the three selection forms, stops, damaged
// streams, and an output that would overwrite the open document.
#include "export/spoglio_export.h"
#include "ops_util.h"

#include <docstore.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

namespace ternacore {
namespace {

using test::Col;
using test::ReadColumns;

// Columns sit 17 apart from seed * 1000, so Columns(5, 3) asks for 3000, 3017, 3034, 3051 and
// 3068. The longest run used below, 20 from seed 2, ends at 2323, so the ranges of different seeds
// do not meet.
std::vector<TotocalcioColRec> Columns(int n, int seed) {
  std::vector<TotocalcioColRec> out;
  for (int i = 0; i < n; ++i) out.push_back(test::NthSingle(seed * 1000 + i * 17));
  return out;
}

// The fixture keeps a copy of each stream in streams_, keyed by its path, and the expected outputs
// are built from that copy. The document stays open from SetUp to TearDown, so the export reads
// through the handle that the fixture holds.
class SpoglioExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = CreateXFile(ttl_.c_str());
    ASSERT_NE(doc_, 0u);
    ASSERT_EQ(CreateFolder(doc_, "Concorso 1", nullptr), 1);
    ASSERT_EQ(CreateFolder(doc_, "Concorso 2", nullptr), 1);
    // Plain bytes without a column header, placed in both folders and at the root, so that an
    // export meets items it has to pass over.
    const uint8_t teams[40] = {'M', 'i', 'l', 'a', 'n'};
    ASSERT_EQ(CreateItem(doc_, "Concorso 1\\Squadre", teams, sizeof teams, nullptr), 1);
    ASSERT_EQ(CreateItem(doc_, "Concorso 2\\Squadre", teams, sizeof teams, nullptr), 1);
    ASSERT_EQ(CreateItem(doc_, "Note", teams, sizeof teams, nullptr), 1);
    std::vector<TotocalcioColRec> c = Columns(5, 3);
    // An annulled slip and a system column are copied as they stand.
    SetXBit(c[1], true);
    c[2] = Col("1X2 1 1 1 1 1 1 1 1 1 1 X2 1");
    SetXBit(c[2], true);
    // A header total of 100 over ten records: the output's total then shows whether it was added
    // up from the headers or from the records.
    Stream("Concorso 1\\Sistema A", Columns(10, 1), 100);
    Stream("Concorso 1\\Sistema B", Columns(20, 2));
    Stream("Concorso 2\\Sistema C", c);
    Stream("Radice", Columns(4, 4));
  }
  void TearDown() override { CloseXFile(doc_); }

  void Stream(const std::string& path, const std::vector<TotocalcioColRec>& recs,
              int64_t total = -1) {
    CColonnareItem f(path.c_str(), doc_, kMagicSpoglio);
    ASSERT_TRUE(f.Create(nullptr, 0)) << path;
    ASSERT_TRUE(f.Open()) << path;
    for (const TotocalcioColRec& r : recs) ASSERT_TRUE(f.Append(r));
    if (total >= 0) f.SetTotalCount(static_cast<uint32_t>(total));
    ASSERT_TRUE(f.Close());
    streams_[path] = recs;
  }

  // The streams' records in the order the document enumerates them.
  std::vector<TotocalcioColRec> Expected(const std::string& folder) {
    // An empty folder walks the root and goes into the elements of kind 1. Streams lying at the
    // root, such as Radice, are left out, because an export of everything covers the folders only:
    // 10 + 20 + 5 = 35 records.
    std::vector<TotocalcioColRec> out;
    EnumContext ctx{};
    ElementStatusRec scratch{};
    EXPECT_EQ(EnumStart(doc_, folder.empty() ? nullptr : folder.c_str(), &ctx, &scratch), 1);
    ElementInfoRec info{};
    while (EnumGetNext(&ctx, &scratch, &info) == DS_S_OK) {
      if (folder.empty()) {
        if (info.kind == 1) {
          const std::vector<TotocalcioColRec> inner = Expected(info.name);
          out.insert(out.end(), inner.begin(), inner.end());
        }
        continue;
      }
      // Squadre has no entry in streams_ and so adds nothing.
      auto it = streams_.find(folder + "\\" + info.name);
      if (it != streams_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
    EnumStop(doc_, &ctx, &scratch);
    return out;
  }

  // Runs the export to its end; true when it succeeded.
  bool Export(const char* selection, const std::string& output) {
    // A return of 1 means only that the run has started. Whether it worked is read from Success
    // once the worker is done.
    if (exp_.Export(doc_, selection, output.c_str()) != 1) return false;
    while (exp_.IsRunning()) std::this_thread::yield();
    exp_.End();
    return exp_.Success() == 1;
  }

  static bool SameRecords(const std::vector<TotocalcioColRec>& a,
                          const std::vector<TotocalcioColRec>& b) {
    // The sizes are compared first because this form of std::equal takes no end for b and would
    // read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), test::SameRecord);
  }

  // Members are built in the order of declaration, and ttl_ and out_ take their paths from dir_,
  // so it has to stay ahead of them.
  test::ScratchDir dir_;
  std::string ttl_ = dir_.File("spoglio.ttl");
  std::string out_ = dir_.File("out.tcf");
  uint32_t doc_ = 0;
  std::map<std::string, std::vector<TotocalcioColRec>> streams_;
  CSpoglioExport exp_;
};

// The wanted totals are sums of the stream headers, not of the records copied: Sistema A alone
// gives 100 with ten records, and the whole document 125 with 35.
TEST_F(SpoglioExportTest, TheThreeSelectionForms) {
  struct Case {
    const char* selection;
    std::vector<TotocalcioColRec> want;
    uint32_t total;
    const char* folder;
  } cases[] = {
      {"", Expected(""), 100 + 20 + 5, nullptr},
      {nullptr, Expected(""), 100 + 20 + 5, nullptr},
      {"Concorso 1\\", Expected("Concorso 1"), 100 + 20, "Concorso 1"},
      {"Concorso 2\\", streams_["Concorso 2\\Sistema C"], 5, "Concorso 2"},
      {"Concorso 1\\Sistema A", streams_["Concorso 1\\Sistema A"], 100, "Concorso 1"},
      {"Radice", streams_["Radice"], 4, "\\"},
  };
  ASSERT_EQ(cases[0].want.size(), 35u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection ? c.selection : "(null)");
    // Without this, the file of the previous case could pass for the output of the current one.
    std::filesystem::remove(out_);
    ASSERT_TRUE(Export(c.selection, out_));
    const test::ColumnFile f = ReadColumns(out_);
    EXPECT_EQ(f.magic, kMagicColonnare);
    EXPECT_EQ(f.count, c.want.size());
    EXPECT_EQ(f.total, c.total);
    EXPECT_TRUE(SameRecords(f.records, c.want));
    char folder[kMaxPath], system[kMaxPath];
    exp_.GetCurrents(folder, system);
    // The whole-document cases name no folder, since which one comes last depends on the order in
    // which the document enumerates them.
    if (c.folder) {
      EXPECT_STREQ(folder, c.folder);
    }
  }
  // Either name can be asked for alone by passing null for the other. The last case was Radice,
  // and a stream at the root reports its folder as a single backslash.
  char folder[kMaxPath], system[kMaxPath];
  exp_.GetCurrents(folder, nullptr);
  exp_.GetCurrents(nullptr, system);
  EXPECT_STREQ(folder, "\\");
  EXPECT_STREQ(system, "Radice");
}

TEST_F(SpoglioExportTest, SelectionsThatNameNoSystemMakeNoOutput) {
  // In order: a folder without its trailing backslash, a folder that does not exist, an item that
  // is no column stream, a missing item, a plain item at the root, and a bare backslash.
  for (const char* selection :
       {"Concorso 1", "Concorso 9\\", "Concorso 1\\Squadre", "Concorso 1\\Manca", "Note", "\\"}) {
    SCOPED_TRACE(selection);
    EXPECT_FALSE(Export(selection, out_));
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
}

// The export never writes over the results-check file it reads, which
// Docstore holds open.
TEST_F(SpoglioExportTest, TheOpenDocumentIsNeverTheOutput) {
  const std::vector<uint8_t> before = test::ReadBytes(ttl_);
  EXPECT_FALSE(Export("", ttl_));
  EXPECT_FALSE(Export("Concorso 1\\Sistema B", ttl_));
  EXPECT_EQ(test::ReadBytes(ttl_), before);
  // The selection just refused works with another path, so the refusal came from the output and
  // not from the selection.
  ASSERT_TRUE(Export("Concorso 1\\Sistema B", out_));
  EXPECT_EQ(ReadColumns(out_).count, 20u);
}

// A stream whose header promises more records than it holds.
TEST_F(SpoglioExportTest, ADamagedStreamEndsItsFolderAndFailsTheExport) {
  // A 128-byte header and ten 6-byte records, while the count at offset 16 says 50.
  std::vector<uint8_t> bytes(128 + 6 * 10, 0);
  test::PutLe32(bytes, 0, kMagicSpoglio);
  test::PutLe32(bytes, 4, 1);
  test::PutLe32(bytes, 12, 13);
  test::PutLe32(bytes, 16, 50);
  for (size_t i = 128; i < bytes.size(); i += 2) bytes[i] = 0x80;
  ASSERT_EQ(CreateItem(doc_, "Concorso 1\\Rotto", bytes.data(),
                       static_cast<uint32_t>(bytes.size()), nullptr),
            1);
  EXPECT_FALSE(Export("", out_));
  // Every other folder is still copied whole.
  const std::vector<TotocalcioColRec> c2 = streams_["Concorso 2\\Sistema C"];
  const test::ColumnFile f = ReadColumns(out_);
  ASSERT_GE(f.records.size(), c2.size());
  EXPECT_EQ(f.count, f.records.size());
  // The enumeration order is not fixed here, so the five records of Concorso 2 are looked for at
  // both ends of the output.
  EXPECT_TRUE(SameRecords(std::vector<TotocalcioColRec>(f.records.end() - c2.size(), f.records.end()),
                          c2) ||
              SameRecords(std::vector<TotocalcioColRec>(f.records.begin(),
                                                        f.records.begin() + c2.size()),
                          c2));
  // Selected alone, the stream still gives its ten real records before the export fails.
  EXPECT_FALSE(Export("Concorso 1\\Rotto", out_));
  EXPECT_EQ(ReadColumns(out_).count, 10u);
}

TEST_F(SpoglioExportTest, AStopLeavesAShorterOutput) {
  for (const char* selection : {"", "Concorso 1\\", "Concorso 1\\Sistema B"}) {
    SCOPED_TRACE(selection);
    // The stop comes at the eighth probe call. The smallest selection has 20 records, so fewer
    // than eight in the output means that the run was really cut short.
    test::StopAt<CSpoglioExport> stop{&exp_, 8};
    exp_.SetProbe(&test::StopAt<CSpoglioExport>::Probe, &stop);
    EXPECT_FALSE(Export(selection, out_));
    // stop lives for one round of the loop, so the probe must be taken off before its address goes
    // stale.
    exp_.SetProbe(nullptr, nullptr);
    const test::ColumnFile f = ReadColumns(out_);
    EXPECT_EQ(f.magic, kMagicColonnare);
    EXPECT_EQ(f.count, f.records.size());
    EXPECT_LT(f.records.size(), 8u);
  }
}

TEST_F(SpoglioExportTest, OneExportAtATime) {
  test::Latch latch(3);
  exp_.SetProbe(&test::Latch::Probe, &latch);
  ASSERT_EQ(exp_.Export(doc_, "Concorso 1\\Sistema B", out_.c_str()), 1);
  // From here the worker is parked in its third probe call, so the running state and the names can
  // be checked without a race.
  latch.WaitHeld();
  EXPECT_EQ(exp_.IsRunning(), 1);
  EXPECT_EQ(exp_.Export(doc_, "", dir_.File("other.tcf").c_str()), 0);
  char folder[kMaxPath], system[kMaxPath];
  exp_.GetCurrents(folder, system);
  EXPECT_STREQ(folder, "Concorso 1");
  EXPECT_STREQ(system, "Sistema B");
  // Must come before the loop below, which would otherwise wait for a worker that cannot move.
  latch.Release();
  while (exp_.IsRunning()) std::this_thread::yield();
  exp_.SetProbe(nullptr, nullptr);
  EXPECT_EQ(exp_.Success(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("other.tcf")));
  // An export that has ended is ended by the next one.
  ASSERT_EQ(exp_.Export(doc_, "", dir_.File("other.tcf").c_str()), 1);
  // End is called without waiting for the run, so only the ended state is checked and not the
  // outcome.
  exp_.End();
  EXPECT_EQ(exp_.IsRunning(), 0);
}

// The progress names are read while the worker writes them.
TEST_F(SpoglioExportTest, ProgressIsReadWhileTheExportRuns) {
  ASSERT_EQ(exp_.Export(doc_, "", out_.c_str()), 1);
  char folder[kMaxPath], system[kMaxPath];
  // The body runs once before the first check, so the names are read even when the export is over
  // at once.
  do {
    exp_.GetCurrents(folder, system);
    EXPECT_LT(std::strlen(folder), kMaxPath);
  } while (exp_.IsRunning());
  exp_.End();
  EXPECT_EQ(exp_.Success(), 1);
  EXPECT_EQ(ReadColumns(out_).count, 35u);
}

}  // namespace
}  // namespace ternacore
