/*
 * Runs the file operations from Start to End and compares the files they write with results
 * computed here from plain sets and lists. In the fixture, Input writes a column file and
 * registers it, Run starts an operation and waits for its answer, and ReadColumnFile brings the
 * output back for checking. The manager holds one operation until End, and its inputs pile up
 * until ClearFiles, so loops over cases clear first. The failure tests also compare folder entries
 * and input bytes, since a failed or stopped operation must leave both as they were.
 */
#include "operations/operazioni.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "column_files.h"
#include "quintcore.h"

namespace quintcore {
namespace {

using test::ColOf;
using test::ColumnFile;
using test::Combinations;
using test::Numbers;
using test::NumbersOf;
using test::ReadAll;
using test::ReadColumnFile;
using test::WriteColumnFile;

using Records = std::vector<TotogolColRec>;
using Expanded = std::vector<std::vector<Numbers>>;  // per input, in file order

// Waits before it calls End, because End on a running operation may stop it, which the in-place
// shuffle test does on purpose.
int32_t WaitAndEnd(COperazioni& ops) {
  while (ops.IsRunning())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ops.End();
}

// Goes record by record and keeps repeats, so the result can stand for the sum as it is; the set
// operations sort and merge it later. A record of 9 numbers gives 9 columns for k = 8 and 84 for k
// = 6.
std::vector<Numbers> Expand(const Records& records, int k) {
  std::vector<Numbers> out;
  // The loop keeps the temporary list alive until it ends, so its elements can be moved out.
  for (const TotogolColRec& r : records)
    for (Numbers& c : Combinations(NumbersOf(ColWord(r)), k))
      out.push_back(std::move(c));
  return out;
}

// Counts the numbers two columns have in common. {1..8} and {1..6, 29, 30} give 6.
int Shared(const Numbers& a, const Numbers& b) {
  int n = 0;
  for (int x : a)
    n += std::count(b.begin(), b.end(), x) ? 1 : 0;
  return n;
}

// Records of 8 to 10 numbers from a small pool, so that the files share
// many columns.
Records RandomRecords(std::mt19937& random, int count, int pool) {
  Records out;
  for (int i = 0; i < count; ++i) {
    Numbers all;
    for (int n = 1; n <= pool; ++n)
      all.push_back(n);
    std::shuffle(all.begin(), all.end(), random);
    // Sizes run from 8 to 10, so the pool must hold at least 10 numbers or the copy below would
    // run past its end.
    const int size = 8 + static_cast<int>(random() % 3);
    Numbers chosen(all.begin(), all.begin() + size);
    std::sort(chosen.begin(), chosen.end());
    // The random value byte must not reach the results, whose fifth byte is expected to be 0.
    out.push_back(ColOf(chosen, static_cast<uint8_t>(random())));
  }
  return out;
}

class OperationsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }

  // Writes the file and adds it to the inputs.
  std::string Input(const std::string& name, const Records& records, uint32_t numbers = 8) {
    // The numbers argument goes into the header, where AddFile finds it; it need not match the
    // size of the records, and this is how a test picks k.
    const std::string path = Path(name);
    WriteColumnFile(path, records, numbers);
    ops_.AddFile(path.c_str());
    return path;
  }

  // Start is checked with EXPECT because a fatal gtest assertion cannot stand in a function that
  // returns a value. After a refused Start with nothing pending, End answers 0.
  int32_t Run(OperationKind kind, const std::string& output) {
    EXPECT_EQ(ops_.Start(kind, output.c_str()), 1);
    return WaitAndEnd(ops_);
  }

  // Names everything in the folder, so a temporary file left behind by an operation makes a
  // comparison fail.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.insert(e.path().filename().string());
    return names;
  }

  test::ScratchDir dir_;
  COperazioni ops_;  // after dir_: joined before the folder goes
};

// Checks a result in which each record is one plain column of k numbers, so the record count and
// the column count in the header must agree. The order and the repeats of expected count too.
void ExpectSingleColumnsFile(const ColumnFile& f, const std::vector<Numbers>& expected, int k) {
  EXPECT_EQ(f.magic, MagicColonnare);
  EXPECT_EQ(f.version, 1u);
  EXPECT_EQ(f.count, expected.size());
  EXPECT_EQ(f.columns, expected.size());
  EXPECT_EQ(f.numbers, static_cast<uint32_t>(k));
  // The first 20 bytes are the five 32-bit fields compared above.
  for (size_t i = 20; i < 128; ++i)
    ASSERT_EQ(f.header[i], 0) << "description, user field and the rest are empty; byte " << i;
  EXPECT_EQ(f.Columns(), expected);
  for (const TotogolColRec& r : f.records) {
    EXPECT_EQ(r.bytes[4], 0) << "no value, no annul bit";
    EXPECT_EQ(ColKind(r), 0u);
  }
}

TEST_F(OperationsTest, UnionOfASystemAndOneOfItsColumnsGivesEachColumnOnceInOrder) {
  const Numbers system = {3, 5, 8, 11, 12, 17, 22, 29, 30};
  // The second record is the system without 29, so it repeats one of its nine columns; the union
  // must still hold nine. The value bytes differ from 0 to show that they are dropped.
  Input("a.qcf", {ColOf(system, 0x85), ColOf({3, 5, 8, 11, 12, 17, 22, 30}, 0x01)});
  const std::string out = Path("out.qcf");
  EXPECT_EQ(Run(OperationKind::kUnion, out), 1);
  ExpectSingleColumnsFile(ReadColumnFile(out), Combinations(system, 8), 8);
}

// Each operation on random files against the sets computed here, for
// k = 8 and for k = 6 (one input saying 6 numbers per column).
TEST_F(OperationsTest, ResultsMatchTheSetsComputedHere) {
  using Reference = std::function<std::vector<Numbers>(const Expanded&, int k)>;
  // A set of number lists iterates in lexicographic order, the order in which the set operations
  // must write their columns.
  auto asSet = [](const std::vector<Numbers>& v) { return std::set<Numbers>(v.begin(), v.end()); };
  auto asList = [](const std::set<Numbers>& s) { return std::vector<Numbers>(s.begin(), s.end()); };
  // Drops a column of the first input when it shares at least k - d numbers with a column of the
  // second: 7 of 8 for d = 1, 6 of 8 for d = 2, and 4 of 6 for d = 2 with k = 6. It works on
  // lists, since this operation keeps the order and repeats of the first input.
  auto differenceN = [](int d) {
    // d is captured by value because the returned lambda outlives this call.
    return [d](const Expanded& in, int k) {
      std::vector<Numbers> out;
      for (const Numbers& c : in[0]) {
        bool near = false;
        for (const Numbers& b : in[1])
          near = near || Shared(c, b) >= k - d;
        if (!near)
          out.push_back(c);
      }
      return out;
    };
  };
  struct Case {
    const char* name;
    OperationKind kind;
    size_t inputs;
    Reference expected;
  };
  const Case cases[] = {
      {"union", OperationKind::kUnion, 3,
       [&](const Expanded& in, int) {
         std::set<Numbers> all;
         for (const auto& v : in)
           all.insert(v.begin(), v.end());
         return asList(all);
       }},
      {"intersection", OperationKind::kIntersection, 3,
       [&](const Expanded& in, int) {
         std::set<Numbers> common = asSet(in[0]);
         for (size_t i = 1; i < in.size(); ++i) {
           const std::set<Numbers> other = asSet(in[i]);
           std::erase_if(common, [&](const Numbers& c) { return !other.count(c); });
         }
         return asList(common);
       }},
      {"difference", OperationKind::kDifference, 3,
       [&](const Expanded& in, int) {
         std::set<Numbers> rest = asSet(in[0]);
         for (size_t i = 1; i < in.size(); ++i)
           for (const Numbers& c : in[i])
             rest.erase(c);
         return asList(rest);
       }},
      {"fusion", OperationKind::kFusion, 3,
       [&](const Expanded& in, int) {
         // Fusion keeps the columns found in at least one input but not in all of them: the union
         // less the intersection.
         std::set<Numbers> all, common = asSet(in[0]);
         for (const auto& v : in) {
           all.insert(v.begin(), v.end());
           const std::set<Numbers> other = asSet(v);
           std::erase_if(common, [&](const Numbers& c) { return !other.count(c); });
         }
         for (const Numbers& c : common)
           all.erase(c);
         return asList(all);
       }},
      {"difference n-1", OperationKind::kDifferenceN1, 2, differenceN(1)},
      {"difference n-2", OperationKind::kDifferenceN2, 2, differenceN(2)},
      {"sum", OperationKind::kSum, 3,
       [](const Expanded& in, int) {
         // The sum is a plain concatenation, so a column found in two inputs appears twice.
         std::vector<Numbers> all;
         for (const auto& v : in)
           all.insert(all.end(), v.begin(), v.end());
         return all;
       }},
  };
  // The fixed seed gives the same files on each run of one build, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (int k : {8, 6}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", k = " + std::to_string(k));
      // Drops the inputs of the previous case and puts k back to 30; otherwise they would take
      // part in this operation too.
      ops_.ClearFiles();
      Expanded expanded;
      for (size_t i = 0; i < c.inputs; ++i) {
        // A wide pool for the n-1/n-2 second input keeps some columns
        // of the first.
        const Records records = RandomRecords(random, 6, c.inputs == 2 && i == 1 ? 14 : 11);
        // Only the second file announces k numbers and the others announce 8. As the smallest
        // value wins, one input is enough to bring the whole operation to 6.
        Input("in" + std::to_string(i) + ".qcf", records, i == 1 ? static_cast<uint32_t>(k) : 8);
        expanded.push_back(Expand(records, k));
      }
      ASSERT_EQ(ops_.k(), k);
      const std::string out = Path("out.qcf");
      ASSERT_EQ(Run(c.kind, out), 1);
      ExpectSingleColumnsFile(ReadColumnFile(out), c.expected(expanded, k), k);
    }
  }
}

TEST_F(OperationsTest, IntersectionWithNothingInCommonIsAValidEmptyFile) {
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  Input("b.qcf", {ColOf({10, 11, 12, 13, 14, 15, 16, 17})});
  const std::string out = Path("out.qcf");
  EXPECT_EQ(Run(OperationKind::kIntersection, out), 1);
  // An empty result is the 128-byte header alone, and the operation still counts as successful.
  EXPECT_EQ(ReadAll(out).size(), 128u);
  ExpectSingleColumnsFile(ReadColumnFile(out), {}, 8);
}

// With a single input, every column is in all the inputs, so nothing is left.
TEST_F(OperationsTest, FusionOfOneInputIsEmpty) {
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  const std::string out = Path("out.qcf");
  EXPECT_EQ(Run(OperationKind::kFusion, out), 1);
  ExpectSingleColumnsFile(ReadColumnFile(out), {}, 8);
}

TEST_F(OperationsTest, DifferenceNDropsTheColumnsNearTheSecondInput) {
  const Numbers c = {1, 2, 3, 4, 5, 6, 7, 8};
  // Shares no number with c or with any second input below, so it survives both operations and
  // frames the place where c may be missing.
  const Numbers far = {11, 12, 13, 14, 15, 16, 17, 18};
  struct Case {
    const char* name;
    Numbers second;
    bool keptByN1, keptByN2;
  };
  // The number of shared numbers decides. One change leaves 7 and is dropped by both, two changes
  // leave 6 and pass only n-1, and three leave 5 and pass both.
  const Case cases[] = {
      {"the same column", c, false, false},
      {"one number changed", {1, 2, 3, 4, 5, 6, 7, 30}, false, false},
      {"two numbers changed", {1, 2, 3, 4, 5, 6, 29, 30}, true, false},
      {"three numbers changed", {1, 2, 3, 4, 5, 28, 29, 30}, true, true},
      // The last candidate of the n-2 list: the two highest numbers of c
      // replaced by the two highest numbers of the second input.
      {"last candidate", {1, 2, 3, 4, 5, 6, 29, 30}, true, false},
  };
  for (const Case& k : cases) {
    for (OperationKind kind : {OperationKind::kDifferenceN1, OperationKind::kDifferenceN2}) {
      const bool n1 = kind == OperationKind::kDifferenceN1;
      SCOPED_TRACE(std::string(k.name) + (n1 ? ", n-1" : ", n-2"));
      ops_.ClearFiles();
      // Repeats and order of the first input are kept.
      Input("a.qcf", {ColOf(far), ColOf(c, 0x83), ColOf(far)});
      // More used numbers in the second input, far from both columns.
      Input("b.qcf", {ColOf(k.second), ColOf({19, 20, 21, 22, 23, 24, 25, 26})});
      const std::string out = Path("out.qcf");
      ASSERT_EQ(Run(kind, out), 1);
      const bool kept = n1 ? k.keptByN1 : k.keptByN2;
      // far stands before and after c, so the expected list also fails if repeats are merged or
      // the columns are sorted.
      std::vector<Numbers> expected = {far};
      if (kept)
        expected.push_back(c);
      expected.push_back(far);
      ExpectSingleColumnsFile(ReadColumnFile(out), expected, 8);
    }
  }
}

TEST_F(OperationsTest, DifferenceNNeedsExactlyTwoInputs) {
  // The files are readable and give k = 8, so only the number of inputs can cause the refusal.
  for (size_t inputs : {1u, 3u}) {
    SCOPED_TRACE(inputs);
    ops_.ClearFiles();
    for (size_t i = 0; i < inputs; ++i)
      Input("in" + std::to_string(i) + ".qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8})});
    const std::string out = Path("out.qcf");
    EXPECT_EQ(Run(OperationKind::kDifferenceN1, out), -1) << "nothing was written";
    EXPECT_EQ(ops_.Successfull(), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(OperationsTest, SumOfAFileWithItselfRepeatsEveryColumnInFileOrder) {
  // The first record gives nine columns and the second gives one that would sort before them, so a
  // sorted result would not match. The two passes make 20 columns.
  const Records records = {ColOf({2, 4, 6, 8, 10, 12, 14, 16, 18}, 0x81),
                           ColOf({1, 2, 3, 4, 5, 6, 7, 8}, 0x05)};
  const std::string a = Input("a.qcf", records);
  ops_.AddFile(a.c_str());
  const std::string out = Path("out.qcf");
  ASSERT_EQ(Run(OperationKind::kSum, out), 1);
  std::vector<Numbers> once = Expand(records, 8), twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  ExpectSingleColumnsFile(ReadColumnFile(out), twice, 8);
}

// Sorted five-byte images of the records: equal for the same multiset.
std::vector<std::vector<uint8_t>> Multiset(const ColumnFile& f) {
  // Sorting removes the order but keeps repeats and the value byte, so a lost, doubled or altered
  // record shows up.
  std::vector<std::vector<uint8_t>> out;
  for (const TotogolColRec& r : f.records)
    out.emplace_back(r.bytes, r.bytes + 5);
  std::sort(out.begin(), out.end());
  return out;
}

// Fifty distinct records, systems and single columns, with values and
// annul bits.
Records ShuffleRecords(int count = 50) {
  Records records;
  for (int i = 0; i < count; ++i) {
    Numbers n;
    // Steps of 3 from i, at most ten of them, stay within one turn of 30, so the numbers do not
    // repeat. i = 0 gives 1, 4, 7 and so on up to 22.
    for (int j = 0; j < 8 + i % 3; ++j)
      n.push_back((i + 3 * j) % 30 + 1);
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    // Records i and i + 30 have the same numbers, and the value byte tells them apart. Odd records
    // carry the top bit as well, so i = 1 gives 0x81. Above 255 the cast keeps the low byte only.
    records.push_back(ColOf(n, static_cast<uint8_t>(i | (i % 2 ? 0x80 : 0))));
  }
  return records;
}

TEST_F(OperationsTest, ShuffleKeepsTheRecordsAndTheHeader) {
  const std::string a = Input("a.qcf", ShuffleRecords(), 8);
  const std::vector<uint8_t> original = ReadAll(a);
  // The copy must come first: the in-place pass changes a.qcf, which the first pass compares with
  // its original bytes.
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "to another file");
    const std::string out = inPlace ? a : Path("out.qcf");
    const ColumnFile before = ReadColumnFile(a);
    ASSERT_EQ(Run(OperationKind::kShuffle, out), 1);
    const ColumnFile after = ReadColumnFile(out);
    // Unlike the other operations, a shuffle passes the header through unchanged and keeps systems
    // and value bytes as they are.
    EXPECT_EQ(after.header, before.header);
    EXPECT_EQ(after.records.size(), before.records.size());
    EXPECT_EQ(Multiset(after), Multiset(before));
    EXPECT_NE(after.Columns(), before.Columns()) << "50 records keep their order";
    if (!inPlace) {
      EXPECT_EQ(ReadAll(a), original) << "the input is not touched";
    }
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"a.qcf", "out.qcf"}));
}

TEST_F(OperationsTest, EndWithoutAnOperationAnswers0) {
  EXPECT_EQ(ops_.End(), 0);
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8})});
  ASSERT_EQ(Run(OperationKind::kUnion, Path("out.qcf")), 1);
  // End hands out a result once; a second call finds nothing pending.
  EXPECT_EQ(ops_.End(), 0) << "ended already";
}

TEST_F(OperationsTest, FlagsFollowTheLifecycle) {
  EXPECT_EQ(ops_.Successfull(), 1) << "before the first operation";
  EXPECT_EQ(ops_.Stopped(), 0);
  EXPECT_EQ(ops_.IsRunning(), 0);
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8})});
  ASSERT_EQ(Run(OperationKind::kUnion, Path("out.qcf")), 1);
  EXPECT_EQ(ops_.Successfull(), 1);
  // Joins a.qcf in the input list, so one unreadable input is enough to fail the whole union.
  ops_.AddFile(Path("missing.qcf").c_str());
  EXPECT_EQ(Run(OperationKind::kUnion, Path("out2.qcf")), -1);
  EXPECT_EQ(ops_.Successfull(), 0);
  // A failure is not a stop: the flag stays 0 although the operation did not succeed.
  EXPECT_EQ(ops_.Stopped(), 0);
}

TEST_F(OperationsTest, AddFileKeepsTheSmallestNumbersPerColumn) {
  // 30 stands for no file yet. It is larger than any usable value, so the first file added lowers
  // it.
  EXPECT_EQ(ops_.k(), 30);
  const std::string eight = Path("eight.qcf"), six = Path("six.qcf");
  WriteColumnFile(eight, {ColOf({1, 2, 3, 4, 5, 6, 7, 8})}, 8);
  WriteColumnFile(six, {ColOf({1, 2, 3, 4, 5, 6, 7, 8})}, 6);
  EXPECT_EQ(ops_.AddFile(eight.c_str()), 1);
  EXPECT_EQ(ops_.k(), 8);
  EXPECT_EQ(ops_.AddFile(six.c_str()), 2);
  EXPECT_EQ(ops_.AddFile(eight.c_str()), 3);
  EXPECT_EQ(ops_.k(), 6);
  // A null name adds nothing and answers the present number of inputs.
  EXPECT_EQ(ops_.AddFile(nullptr), 3);
  EXPECT_EQ(ops_.AddFile(Path("missing.qcf").c_str()), 4) << "added all the same";
  // A file that cannot be read counts as 0 numbers, which becomes the smallest value and stays
  // until ClearFiles.
  EXPECT_EQ(ops_.k(), 0);
  EXPECT_EQ(ops_.ClearFiles(), 0);
  EXPECT_EQ(ops_.k(), 30);
  EXPECT_EQ(ops_.AddFile(eight.c_str()), 1);
}

// k outside 1..8 would address past the bitmap and the rank table: the
// operation answers 0 without reading anything.
TEST_F(OperationsTest, OperationsAnswer0WithoutAUsableK) {
  struct Case {
    const char* name;
    // Run after ClearFiles for each kind of operation, so that every run starts from the same k.
    std::function<void()> inputs;
    int32_t k;
  };
  const Case cases[] = {
      {"no inputs", [] {}, 30},
      {"an input that cannot be read", [&] { ops_.AddFile(Path("missing.qcf").c_str()); }, 0},
      {"nine numbers per column", [&] { Input("nine.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})}, 9); },
       9},
  };
  for (const Case& c : cases) {
    for (OperationKind kind :
         {OperationKind::kUnion, OperationKind::kDifferenceN2, OperationKind::kSum}) {
      SCOPED_TRACE(c.name);
      ops_.ClearFiles();
      c.inputs();
      ASSERT_EQ(ops_.k(), c.k);
      const std::string out = Path("out.qcf");
      EXPECT_EQ(Run(kind, out), -1);
      EXPECT_EQ(ops_.Successfull(), 0);
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

TEST_F(OperationsTest, StartsThatAreRefused) {
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8})});
  const std::string tooLong(300, 'x');
  // The cast gives the list one element type; a bare nullptr would not let it be deduced as const
  // char*.
  for (const char* output : {static_cast<const char*>(nullptr), "", tooLong.c_str()})
    EXPECT_EQ(ops_.Start(OperationKind::kUnion, output), 0);
  EXPECT_EQ(ops_.End(), 0) << "nothing was started";

  // One operation until End, whether it still runs or not.
  const std::string out = Path("out.qcf"), other = Path("other.qcf");
  ASSERT_EQ(ops_.Start(OperationKind::kUnion, out.c_str()), 1);
  // Refused even if the first operation has already finished, because its End is still due.
  EXPECT_EQ(ops_.Start(OperationKind::kSum, other.c_str()), 0);
  EXPECT_EQ(WaitAndEnd(ops_), 1);
  EXPECT_FALSE(std::filesystem::exists(other));
  ExpectSingleColumnsFile(ReadColumnFile(out), {{1, 2, 3, 4, 5, 6, 7, 8}}, 8);
}

// A failed operation deletes only what it wrote: -1 when it never made
// its output, 0 when it deleted a partial one.
TEST_F(OperationsTest, FailedOperationsLeaveNoFileBehind) {
  const std::string a = Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  const std::string b = Input("b.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 10})});
  const std::set<std::string> inputs = Entries();
  const std::string out = Path("out.qcf");

  // Removed only after AddFile has read it, so k is already 8 and the failure comes from the
  // operation itself and not from the check of k.
  std::filesystem::remove(b);
  EXPECT_EQ(Run(OperationKind::kUnion, out), -1);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.qcf"});

  // The sum writes the columns of a.qcf before it meets the wrong magic in b.qcf, so there is a
  // partial output to delete and End answers 0, not -1.
  WriteColumnFile(b, {ColOf({1, 2, 3, 4, 5, 6, 7, 10})}, 8, MagicRisultato);
  EXPECT_EQ(Run(OperationKind::kSum, out), 0) << "the partial output was deleted";
  EXPECT_EQ(Entries(), inputs);
}

// The output names one of the inputs: the input is read whole before
// anything replaces it, and a failure anywhere leaves it as it was.
TEST_F(OperationsTest, AnInputThatIsAlsoTheOutputSurvivesAFailure) {
  const Records recordsA = {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9}), ColOf({11, 12, 13, 14, 15, 16, 17, 18})};
  struct Case {
    const char* name;
    OperationKind kind;
    bool breakSecond;  // replace the second input by a file of another magic
    int32_t end;
  };
  const Case cases[] = {
      {"union, second input missing", OperationKind::kUnion, false, -1},
      {"intersection, second input missing", OperationKind::kIntersection, false, -1},
      {"sum, second input of another kind", OperationKind::kSum, true, 0},
      {"difference n-1, second input of another kind", OperationKind::kDifferenceN1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ops_.ClearFiles();
    const std::string a = Input("a.qcf", recordsA);
    const std::string b = Input("b.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 10})});
    // The second input is spoiled after it was added, so k stays 8 and the operation does start.
    if (c.breakSecond)
      WriteColumnFile(b, {ColOf({1, 2, 3, 4, 5, 6, 7, 10})}, 8, MagicSpoglio);
    else
      std::filesystem::remove(b);
    // Taken after the second input was spoiled, so a removed b.qcf is not expected to come back.
    const std::set<std::string> entries = Entries();
    const std::vector<uint8_t> original = ReadAll(a);
    // The first input is named as the output too.
    EXPECT_EQ(Run(c.kind, a), c.end);
    EXPECT_EQ(ops_.Successfull(), 0);
    EXPECT_EQ(ReadAll(a), original);
    EXPECT_EQ(Entries(), entries);
  }
}

TEST_F(OperationsTest, AnInputThatIsAlsoTheOutputGetsTheResult) {
  const Records recordsA = {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})};
  const Records recordsB = {ColOf({1, 2, 3, 4, 5, 6, 7, 10}), ColOf({1, 2, 3, 4, 5, 6, 7, 8})};
  const std::string a = Input("a.qcf", recordsA);
  Input("b.qcf", recordsB);
  ASSERT_EQ(Run(OperationKind::kSum, a), 1);
  // Computed from the records in memory, since a.qcf already holds the result. {1..8} appears
  // twice, once from each input.
  std::vector<Numbers> expected = Expand(recordsA, 8);
  for (Numbers& c : Expand(recordsB, 8))
    expected.push_back(c);
  ExpectSingleColumnsFile(ReadColumnFile(a), expected, 8);
  EXPECT_EQ(Entries(), (std::set<std::string>{"a.qcf", "b.qcf"}));
}

TEST_F(OperationsTest, AFileOfTheOutputNameSurvivesAFailure) {
  Input("a.qcf", {ColOf({1, 2, 3, 4, 5, 6, 7, 8})});
  const std::string out = Path("notes.txt");
  // Four bytes that are no column file: an unrelated file under the output name must stay byte for
  // byte the same.
  test::WriteAll(out, {'u', 's', 'e', 'r'});
  std::filesystem::remove(Path("a.qcf"));
  EXPECT_EQ(Run(OperationKind::kUnion, out), -1);
  EXPECT_EQ(ReadAll(out), (std::vector<uint8_t>{'u', 's', 'e', 'r'}));
}

// Writes past a file size limit fail (EFBIG), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Must come before the limit is lowered. The default action of SIGXFSZ ends the process; with
    // the signal ignored, the write returns an error that the operation can handle.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse order, so the signal stays ignored for as long as the low limit holds.
    // Both settings belong to the whole process and so reach the thread of the operation too.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(OperationsTest, AWriteThatFailsKeepsTheInput) {
  // 3,003 columns for each of the 17 systems of 14 numbers: far more than
  // the 64 KB that may be written.
  Records records;
  // The systems share 1 to 13 and differ in the last number, 14 to 30. The sum needs 51,051
  // records of 5 bytes, about 255 KB. The union merges the shared columns and still needs 1,287 +
  // 17 * 1,716 = 30,459 records, about 152 KB.
  for (int i = 0; i < 17; ++i)
    records.push_back(ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, i + 14}));
  for (OperationKind kind : {OperationKind::kSum, OperationKind::kUnion}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ops_.ClearFiles();
    const std::string a = Input("a.qcf", records);
    const std::vector<uint8_t> original = ReadAll(a);
    int32_t end;
    {
      // Lives only for the run, so that the next pass can write its input without the limit.
      FileSizeLimit limit(64 * 1024);
      end = Run(kind, a);
    }
    EXPECT_EQ(end, 0);
    EXPECT_EQ(ops_.Successfull(), 0);
    EXPECT_EQ(ReadAll(a), original);
    EXPECT_EQ(Entries(), std::set<std::string>{"a.qcf"});
  }
}

// Stopped in the middle or not, an in-place shuffle never leaves a
// half-shuffled input: either the whole result replaced it or nothing did.
TEST_F(OperationsTest, AStoppedInPlaceShuffleKeepsTheInput) {
  // So many records make it likely that End comes while the shuffle still runs, but the test does
  // not depend on it.
  const std::string a = Input("a.qcf", ShuffleRecords(100000));
  const std::vector<uint8_t> original = ReadAll(a);
  const ColumnFile before = ReadColumnFile(a);
  ASSERT_EQ(ops_.Start(OperationKind::kShuffle, a.c_str()), 1);
  // Called without waiting. Timing decides between the two outcomes below, and both are valid.
  const int32_t end = ops_.End();
  if (end == 1) {
    EXPECT_EQ(Multiset(ReadColumnFile(a)), Multiset(before));
  } else {
    EXPECT_EQ(end, 0);
    EXPECT_EQ(ops_.Stopped(), 1);
    EXPECT_EQ(ops_.Successfull(), 0);
    EXPECT_EQ(ReadAll(a), original);
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"a.qcf"});
}

// As when the library unloads with an operation running: the manager
// stops and joins it, and what it had written goes.
TEST_F(OperationsTest, DestroyingTheManagerEndsTheOperation) {
  const std::string a = Path("a.qcf");
  WriteColumnFile(a, ShuffleRecords(100000));
  const ColumnFile before = ReadColumnFile(a);
  {
    // A manager of its own, because the one in the fixture would live on past the checks below.
    COperazioni ops;
    ops.AddFile(a.c_str());
    ASSERT_EQ(ops.Start(OperationKind::kShuffle, a.c_str()), 1);
  }
  // Whole, shuffled or not.
  const ColumnFile after = ReadColumnFile(a);
  EXPECT_EQ(after.header, before.header);
  // Whether the shuffle finished is unknown here, so only the set of records is compared and not
  // their order.
  EXPECT_EQ(Multiset(after), Multiset(before));
  EXPECT_EQ(Entries(), std::set<std::string>{"a.qcf"});
}

// Through the library's routines, on its global manager.
TEST(OperationExportsTest, UnionFromAddFileToOperationEnd) {
  test::ScratchDir dir;
  const std::string a = dir.File("a.qcf"), out = dir.File("out.qcf");
  WriteColumnFile(a, {ColOf({1, 2, 3, 4, 5, 6, 7, 8, 9})});
  // The global manager outlives single tests, so the two calls first make sure that no operation
  // is pending and no input is left over.
  EXPECT_EQ(operationEnd(), 0);
  EXPECT_EQ(clearFiles(), 0);
  EXPECT_EQ(addFile(a.c_str()), 1);
  ASSERT_EQ(doUnion(out.c_str()), 1);
  EXPECT_EQ(doSum(out.c_str()), 0) << "one at a time";
  while (operationIsRunning())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(operationSuccessfull(), 1);
  EXPECT_EQ(operationStopped(), 0);
  EXPECT_EQ(operationEnd(), 1);
  ExpectSingleColumnsFile(ReadColumnFile(out), Combinations({1, 2, 3, 4, 5, 6, 7, 8, 9}, 8), 8);
  // Leaves the global manager without inputs for whatever runs next in this process.
  EXPECT_EQ(clearFiles(), 0);
}

}  // namespace
}  // namespace quintcore
