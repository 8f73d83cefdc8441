// The operations between column files, run by the manager on its worker:
// outputs checked against sets computed here, and the files left as they
// were by every operation that fails or is stopped.
#include "operations/operazioni.h"
#include "ops_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <sys/resource.h>

namespace ternacore {
namespace {

using test::Col;
using test::ReadColumns;
using test::WriteColumns;

// Drives COperazioni through real column files in a scratch directory and compares what it writes
// with answers worked out independently by sets, brute force or byte snapshots. In most tests the
// data goes from WriteColumns through Run, which starts the worker and waits for it, and back
// through ReadColumns or SetOutput. The fixture shares one operations object across the runs of a
// test, so input lists and probes carry over until they are cleared. Tests that need to act in the
// middle of an operation install a probe before Start and detach it once the worker has finished.
const TotocalcioColRec kTriple13 = Col("1 1 1 1 1 1 1 1 1 1 1 1 1X2");
// The next two and this one are exactly the singles that kTriple13 expands to. kXX differs from
// kOnes in two matches, which puts it just outside distance 1 and just inside distance 2.
const TotocalcioColRec kOnes = Col("1 1 1 1 1 1 1 1 1 1 1 1 1");
const TotocalcioColRec kOnesX = Col("1 1 1 1 1 1 1 1 1 1 1 1 X");
const TotocalcioColRec kOnes2 = Col("1 1 1 1 1 1 1 1 1 1 1 1 2");
const TotocalcioColRec kXX = Col("X X 1 1 1 1 1 1 1 1 1 1 1");

// Counts the matches in which two single columns differ by comparing their indices digit by digit
// in base 3. For 5 (digits 1 2) and 3 (digits 1 0) only the last digit differs, so the result is
// 1. The order in which the digits map to matches does not affect the count.
int Distance(int32_t a, int32_t b) {
  int d = 0;
  for (int m = 0; m < kMatches; ++m, a /= 3, b /= 3) d += a % 3 != b % 3;
  return d;
}

// Random columns over few signs, so that files share columns: most matches
// fixed, a few open to doubles and triples.
std::vector<TotocalcioColRec> RandomColumns(std::mt19937& rng, int n) {
  // Each mask has one bit per sign: 1, 2 and 4 are singles, 3 and 6 doubles, 7 a triple. The first
  // four entries must stay singles, because the draw modulo 4 below relies on it, and the elements
  // must stay one byte wide for sizeof to give their number.
  static const uint8_t kMasks[] = {1, 1, 2, 4, 3, 6, 7};
  std::vector<TotocalcioColRec> out;
  for (int i = 0; i < n; ++i) {
    // Matches 0 to 7 are fixed, 8 to 10 take a single sign, and only 11 and 12 can open up, so one
    // record expands to at most 9 singles. That keeps the brute-force comparisons small.
    uint8_t signs[kMatches];
    for (int m = 0; m < kMatches; ++m)
      signs[m] = m < 8 ? 1 : kMasks[rng() % (m < 11 ? 4 : sizeof kMasks)];
    TotocalcioColRec c;
    PackSigns(signs, c);
    if (rng() % 4 == 0) SetXBit(c, true);  // a mark that the set operations drop
    out.push_back(c);
  }
  return out;
}

// Fixture that gives each test its own directory and operations object. Run covers the plain case
// of start, wait and end; StartHeldUnion covers tests that must act while the worker is still
// busy.
class Operations : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }

  // Runs the operation to its end; true when it succeeded.
  bool Run(OperationKind kind, const std::vector<std::string>& inputs, const std::string& output,
           const int32_t* points = nullptr) {
    // The input list outlives an operation, so without this the files of the previous run would be
    // added to this one.
    ops_.ClearFiles();
    for (const std::string& in : inputs) ops_.AddFile(in.c_str());
    // A refused start and a failed run both come back as false; callers that must rule out a stop
    // check Stopped as well.
    if (ops_.Start(kind, output.c_str(), points) != 1) return false;
    while (ops_.IsRunning()) std::this_thread::yield();
    // Called once the worker is idle, because End on a running operation stops it and would turn a
    // success into a failure.
    ops_.End();
    return ops_.Successfull() == 1;
  }

  // The output of a set operation: single columns, ascending, each once,
  // both counts their number, a plain header.
  std::vector<int32_t> SetOutput(const std::string& path) {
    // The checks here are EXPECTs, so a malformed file is reported and the indices are still
    // returned for the caller's own comparison.
    const test::ColumnFile f = ReadColumns(path);
    EXPECT_EQ(f.magic, kMagicColonnare);
    EXPECT_EQ(f.count, f.records.size());
    EXPECT_EQ(f.total, f.count);
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    // The size test comes first so that a short file fails the check instead of forming iterators
    // past its end. The first 20 bytes are left out; the rest of the 128-byte header must be zero.
    EXPECT_TRUE(bytes.size() >= 128 && std::all_of(bytes.begin() + 20, bytes.begin() + 128,
                                                   [](uint8_t b) { return b == 0; }));
    const std::vector<int32_t> got = test::Indices(f.records);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    // Finding equal neighbours proves that there are no duplicates only because the order was
    // checked just before.
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
    // Inputs may carry marks, yet the low seven bits of the first word must be clear in each
    // record a set operation writes.
    for (const TotocalcioColRec& r : f.records) EXPECT_EQ(r.words[0] & 0x7F, 0);
    return got;
  }

  // A union of "a.tcf" into out, held by latch at its first stop check.
  void StartHeldUnion(test::Latch& latch, const std::string& out) {
    WriteColumns(Path("a.tcf"), {kTriple13, kOnesX});
    ops_.ClearFiles();
    ops_.AddFile(Path("a.tcf").c_str());
    // Must come before Start, or the worker could pass its first stop check without being held.
    // The latch belongs to the calling test, which has to release it and detach the probe before
    // it goes out of scope.
    ops_.SetProbe(&test::Latch::Probe, &latch);
    // A failed ASSERT leaves this helper only, not the test, but it does keep WaitHeld from
    // waiting for a worker that was not started.
    ASSERT_EQ(ops_.Start(OperationKind::kUnion, out.c_str()), 1);
    latch.WaitHeld();
  }

  // Declared before ops_, so the directory object is built first and destroyed last, after the
  // operations object that works on its files.
  test::ScratchDir dir_;
  COperazioni ops_;
};

// AddFile answers the length of the list after the call; a null name is not added and leaves the
// count at 2.
TEST_F(Operations, AddFileCountsAndClearFilesEmpties) {
  EXPECT_EQ(ops_.AddFile("a"), 1);
  EXPECT_EQ(ops_.AddFile("b"), 2);
  EXPECT_EQ(ops_.AddFile(nullptr), 2);
  ops_.ClearFiles();
  EXPECT_EQ(ops_.AddFile("c"), 1);
  // Before any operation: success, no stop, no worker; End does nothing.
  EXPECT_EQ(ops_.Successfull(), 1);
  EXPECT_EQ(ops_.Stopped(), 0);
  EXPECT_EQ(ops_.IsRunning(), 0);
  ops_.End();
  ops_.End();
  EXPECT_EQ(ops_.Successfull(), 1);
}

TEST_F(Operations, SetOperationsOnATripleAndASingle) {
  const std::string a = Path("a.tcf"), b = Path("b.tcf"), out = Path("out.tcf");
  WriteColumns(a, {kTriple13});
  WriteColumns(b, {kOnesX});
  const std::vector<int32_t> ones = test::Indices({kOnes}), onesX = test::Indices({kOnesX}),
                             ones2 = test::Indices({kOnes2});
  // With a = {1, X, 2} and b = {X} on the last match, the union has all three, the intersection X,
  // and the other two operations 1 and 2. Difference and fusion agree here because b lies inside
  // a; the random test tells them apart. The expected values are in ascending index order, as
  // SetOutput demands.
  struct Case {
    OperationKind kind;
    std::vector<int32_t> want;
  } cases[] = {
      {OperationKind::kUnion, {ones[0], onesX[0], ones2[0]}},
      {OperationKind::kIntersection, {onesX[0]}},
      {OperationKind::kDifference, {ones[0], ones2[0]}},
      {OperationKind::kFusion, {ones[0], ones2[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ASSERT_TRUE(Run(c.kind, {a, b}, out));
    EXPECT_EQ(SetOutput(out), c.want);
  }
  // Fusion of one input: nothing is in some inputs but not all.
  ASSERT_TRUE(Run(OperationKind::kFusion, {a}, out));
  EXPECT_TRUE(SetOutput(out).empty());
}

TEST_F(Operations, SetOperationsMatchSetsComputedHere) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failure can be
  // reproduced with the same columns.
  std::mt19937 rng(7);
  std::vector<std::string> inputs;
  std::vector<std::set<int32_t>> sets;
  for (int i = 0; i < 4; ++i) {
    std::vector<TotocalcioColRec> cols = RandomColumns(rng, 12 + 5 * i);
    // The triple contains kOnesX, so that single is in all four inputs, whichever of the two
    // records a file gets.
    cols.push_back(i % 2 ? kTriple13 : kOnesX);  // some columns in every input
    inputs.push_back(Path("in" + std::to_string(i) + ".tcf"));
    WriteColumns(inputs.back(), cols);
    const std::vector<int32_t> s = test::Singles(cols);
    sets.emplace_back(s.begin(), s.end());
  }
  // After the loops, any holds what is in at least one input, all what is in each of them, and
  // rest what the first input has and no other does.
  std::set<int32_t> any, all = sets[0], rest = sets[0];
  for (const auto& s : sets) any.insert(s.begin(), s.end());
  for (size_t i = 1; i < sets.size(); ++i) {
    std::set<int32_t> both;
    std::set_intersection(all.begin(), all.end(), sets[i].begin(), sets[i].end(),
                          std::inserter(both, both.end()));
    all = both;
    for (int32_t x : sets[i]) rest.erase(x);
  }
  // Fusion keeps the columns found in some inputs but not in all, that is, any minus all.
  std::set<int32_t> some;
  std::set_difference(any.begin(), any.end(), all.begin(), all.end(),
                      std::inserter(some, some.end()));
  // With an empty intersection, fusion would equal union and the intersection case would prove
  // little.
  ASSERT_FALSE(all.empty());  // the fixture is meant to overlap
  const std::string out = Path("out.tcf");
  const std::pair<OperationKind, const std::set<int32_t>*> cases[] = {
      {OperationKind::kUnion, &any},
      {OperationKind::kIntersection, &all},
      {OperationKind::kDifference, &rest},
      {OperationKind::kFusion, &some},
  };
  for (const auto& [kind, want] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    ASSERT_TRUE(Run(kind, inputs, out));
    // A std::set iterates in ascending order, which is the order the output file must have.
    EXPECT_EQ(SetOutput(out), std::vector<int32_t>(want->begin(), want->end()));
  }
}

TEST_F(Operations, DistanceDifferences) {
  const std::string a = Path("a.tcf"), out = Path("out.tcf");
  WriteColumns(a, {kOnes});
  const std::string bNear = Path("near.tcf"), bTwo = Path("two.tcf");
  WriteColumns(bNear, {kOnesX});
  WriteColumns(bTwo, {kXX});
  // The distance differences take exactly two inputs, so three files are refused here and one file
  // on the next line.
  EXPECT_FALSE(Run(OperationKind::kDifferenceN1, {a, bNear, bTwo}, out));
  EXPECT_FALSE(Run(OperationKind::kDifferenceN1, {a}, out));
  // kOnes and kOnesX differ in one match, which is within distance 1, so the column is dropped.
  // Against kXX the distance is 2, so N1 keeps it and N2 drops it.
  ASSERT_TRUE(Run(OperationKind::kDifferenceN1, {a, bNear}, out));
  EXPECT_TRUE(ReadColumns(out).records.empty());
  ASSERT_TRUE(Run(OperationKind::kDifferenceN1, {a, bTwo}, out));
  EXPECT_EQ(test::Indices(ReadColumns(out).records), test::Indices({kOnes}));
  ASSERT_TRUE(Run(OperationKind::kDifferenceN2, {a, bTwo}, out));
  EXPECT_TRUE(ReadColumns(out).records.empty());

  // Against brute force, duplicates of the first input kept in its order.
  std::mt19937 rng(11);
  std::vector<TotocalcioColRec> colsA = RandomColumns(rng, 30), colsB = RandomColumns(rng, 6);
  // Repeats a record so that its singles occur twice. Results are compared as plain vectors, not
  // through SetOutput, which would reject repeated or unordered columns.
  colsA.push_back(colsA[0]);
  WriteColumns(a, colsA);
  WriteColumns(bNear, colsB);
  const std::vector<int32_t> sa = test::Singles(colsA), sb = test::Singles(colsB);
  for (int d = 1; d <= 2; ++d) {
    std::vector<int32_t> want;
    for (int32_t s : sa) {
      bool far = true;
      // A column survives only if it is more than d away from each column of the second input; at
      // distance exactly d it is dropped.
      for (int32_t t : sb) far = far && Distance(s, t) > d;
      if (far) want.push_back(s);
    }
    ASSERT_TRUE(Run(d == 1 ? OperationKind::kDifferenceN1 : OperationKind::kDifferenceN2,
                    {a, bNear}, out));
    const test::ColumnFile f = ReadColumns(out);
    EXPECT_EQ(test::Indices(f.records), want) << d;
    EXPECT_EQ(f.total, want.size());
    EXPECT_EQ(f.count, want.size());
  }
}

TEST_F(Operations, PointsFilter) {
  const std::string a = Path("a.tcf"), b = Path("b.tcf"), out = Path("out.tcf");
  WriteColumns(a, {kOnes});
  WriteColumns(b, {kOnes});
  // The table holds a minimum and a maximum for each score k from 0 to 13, at positions 2k and
  // 2k+1. Zeros mean that no column may reach that score.
  int32_t table[28] = {};
  table[27] = 1;  // one column at 13 points, none at any other score
  ASSERT_TRUE(Run(OperationKind::kPoints, {a, b}, out, table));
  EXPECT_EQ(test::Indices(ReadColumns(out).records), test::Indices({kOnes}));
  // The column still scores 13 against itself once, which is now above the maximum of 0, so it is
  // rejected.
  table[27] = 0;
  ASSERT_TRUE(Run(OperationKind::kPoints, {a, b}, out, table));
  EXPECT_TRUE(ReadColumns(out).records.empty());
  EXPECT_FALSE(Run(OperationKind::kPoints, {a}, out, table));

  // Against brute force over the expansion of the second input, which holds
  // system columns; the table is the range of the first few columns' counts.
  std::mt19937 rng(5);
  const std::vector<TotocalcioColRec> colsA = RandomColumns(rng, 25), colsB = RandomColumns(rng, 8);
  WriteColumns(a, colsA);
  WriteColumns(b, colsB);
  const std::vector<int32_t> sa = test::Singles(colsA), sb = test::Singles(colsB);
  std::vector<std::array<int32_t, kPointClasses>> counts;
  for (int32_t s : sa) {
    std::array<int32_t, kPointClasses> c{};
    // The score is the number of agreeing matches, so distances 0 to 13 become classes 13 to 0,
    // which fit the 14 counters.
    for (int32_t t : sb) ++c[kMatches - Distance(s, t)];
    counts.push_back(c);
  }
  for (int k = 0; k < kPointClasses; ++k) {
    // Each range spans the counts of the first three columns, so those three pass by construction
    // and the filter cannot trivially reject everything; the ASSERT_GE below relies on this.
    table[2 * k] = std::min({counts[0][k], counts[1][k], counts[2][k]});
    table[2 * k + 1] = std::max({counts[0][k], counts[1][k], counts[2][k]});
  }
  std::vector<int32_t> want;
  for (size_t i = 0; i < sa.size(); ++i) {
    bool in = true;
    for (int k = 0; k < kPointClasses; ++k)
      in = in && table[2 * k] <= counts[i][k] && counts[i][k] <= table[2 * k + 1];
    if (in) want.push_back(sa[i]);
  }
  ASSERT_GE(want.size(), 3u);
  ASSERT_TRUE(Run(OperationKind::kPoints, {a, b}, out, table));
  EXPECT_EQ(test::Indices(ReadColumns(out).records), want);
  // No counter lies between 0 and -1.
  table[10] = 0;
  table[11] = -1;
  ASSERT_TRUE(Run(OperationKind::kPoints, {a, b}, out, table));
  EXPECT_TRUE(ReadColumns(out).records.empty());
}

TEST_F(Operations, SumConcatenatesUnchanged) {
  const std::string a = Path("a.tcf"), b = Path("b.tcf"), out = Path("out.tcf");
  // Carries a mark and a value besides its signs, so that a copy which rebuilt records from the
  // signs alone would be noticed.
  TotocalcioColRec marked = kOnesX;
  SetXBit(marked, true);
  SetColValue(marked, 9);
  const std::vector<TotocalcioColRec> ra = {kTriple13, marked};
  // kOnes appears twice, and again inside the triple of the first file; a sum must not merge them.
  const std::vector<TotocalcioColRec> rb = {kOnes, kXX, kOnes};
  WriteColumns(a, ra);
  WriteColumns(b, rb, 7);  // stands for more columns than it holds
  ASSERT_TRUE(Run(OperationKind::kSum, {a, b}, out));
  const test::ColumnFile f = ReadColumns(out);
  ASSERT_EQ(f.records.size(), 5u);
  EXPECT_EQ(f.count, 5u);
  // The totals are added from the headers, 2 + 7 = 9, while count is the 5 records present. The
  // triple adds one to the first file's total, not three.
  EXPECT_EQ(f.total, 2u + 7u);
  std::vector<TotocalcioColRec> want = ra;
  want.insert(want.end(), rb.begin(), rb.end());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(test::SameRecord(f.records[i], want[i])) << i;
}

TEST_F(Operations, ShuffleCopiesOrWorksInPlace) {
  std::vector<TotocalcioColRec> recs;
  // The largest index is 199 * 7919 = 1,575,881, below the 3^13 = 1,594,323 possible columns, so
  // the singles are all different.
  for (int i = 0; i < 200; ++i) recs.push_back(test::NthSingle(i * 7919));
  SetXBit(recs[3], true);
  recs[5] = kTriple13;
  const std::string in = Path("in.tcf"), out = Path("out.tcf");
  // A total of 1234 for 200 records shows whether the header is copied as it is or recomputed.
  WriteColumns(in, recs, 1234);
  std::vector<uint8_t> header = test::ReadBytes(in);
  header.resize(128);
  const std::vector<uint8_t> original = test::ReadBytes(in);
  // Puts records in a fixed order by their raw words, so that two files can be compared as
  // collections whatever their order.
  auto sorted = [](std::vector<TotocalcioColRec> v) {
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
      return std::lexicographical_compare(x.words, x.words + 3, y.words, y.words + 3);
    });
    return v;
  };
  auto sameRecords = [](const std::vector<TotocalcioColRec>& x,
                        const std::vector<TotocalcioColRec>& y) {
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), test::SameRecord);
  };
  ASSERT_TRUE(Run(OperationKind::kShuffle, {in}, out));
  EXPECT_EQ(test::ReadBytes(in), original);
  std::vector<uint8_t> outHeader = test::ReadBytes(out);
  outHeader.resize(128);
  EXPECT_EQ(outHeader, header);
  const std::vector<TotocalcioColRec> shuffled = ReadColumns(out).records;
  EXPECT_TRUE(sameRecords(sorted(shuffled), sorted(recs)));
  // A random order of 200 different records practically cannot equal the original, so equality
  // here means that nothing was shuffled.
  EXPECT_FALSE(sameRecords(shuffled, recs));

  // The same file under another spelling of its path: shuffled in place.
  ASSERT_TRUE(Run(OperationKind::kShuffle, {in}, dir_.path() + "/./in.tcf"));
  const std::vector<TotocalcioColRec> inPlace = ReadColumns(in).records;
  EXPECT_TRUE(sameRecords(sorted(inPlace), sorted(recs)));
  EXPECT_FALSE(sameRecords(inPlace, recs));
  // The folder listing also shows that no working file was left behind.
  EXPECT_EQ(test::FolderNames(dir_.path()), (std::vector<std::string>{"in.tcf", "out.tcf"}));
}

// Past 32,768 records every position can be drawn. A draw below 32,768 only
// would move each record of the upper part down first and bring it back,
// if at all, only to a later position.
TEST_F(Operations, ShuffleOfALargeFileReachesEveryPosition) {
  constexpr int32_t kCount = 40000, kLow = 32768;
  std::vector<TotocalcioColRec> recs;
  // Record i is the single with index i, so after the shuffle got[p] tells the position from which
  // the record at p came.
  for (int32_t i = 0; i < kCount; ++i) recs.push_back(test::NthSingle(i));
  const std::string in = Path("in.tcf"), out = Path("out.tcf");
  WriteColumns(in, recs, kCount);
  ASSERT_TRUE(Run(OperationKind::kShuffle, {in}, out));
  const std::vector<int32_t> got = test::Indices(ReadColumns(out).records);
  ASSERT_EQ(got.size(), recs.size());
  std::vector<int32_t> sorted = got;
  std::sort(sorted.begin(), sorted.end());
  // Sorted, the indices must be 0 to 39,999 exactly, which rules out lost and duplicated records.
  for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(sorted[i], i);
  int32_t notLater = 0;
  // Counts upper positions whose record stayed in place or came from further on. A uniform shuffle
  // gives about 650 of them among the 7,232 positions, so requiring more than zero leaves a wide
  // margin.
  for (int32_t p = kLow; p < kCount; ++p) notLater += got[p] >= p;
  EXPECT_GT(notLater, 0);
}

// Every operation that cannot run answers failure and leaves the file at
// its output path, and every other file, as it was.
TEST_F(Operations, FailuresLeaveEveryFileAsItWas) {
  const std::string good = Path("good.tcf"), other = Path("other.tcf"), out = Path("out.tcf");
  WriteColumns(good, {kTriple13});
  // A well-formed file with a different magic, so operations must refuse it for its kind and not
  // because it cannot be read.
  WriteColumns(other, {kOnes}, -1, kMagicRisultato);
  test::WriteBytes(out, {'u', 's', 'e', 'r'});
  const std::vector<std::string> none, missing = {good, Path("missing.tcf")};
  int32_t table[28] = {};
  // The cases cover no inputs, a wrong number of inputs, a file that does not exist, and a file of
  // the wrong kind in first or second place.
  struct Case {
    OperationKind kind;
    const std::vector<std::string> inputs;
  } cases[] = {
      {OperationKind::kUnion, none},
      {OperationKind::kIntersection, none},
      {OperationKind::kDifference, none},
      {OperationKind::kFusion, none},
      {OperationKind::kDifferenceN1, none},
      {OperationKind::kDifferenceN2, {good}},
      {OperationKind::kSum, none},
      {OperationKind::kShuffle, none},
      {OperationKind::kPoints, {good, good, good}},
      {OperationKind::kUnion, missing},
      {OperationKind::kIntersection, {good, other}},
      {OperationKind::kSum, {good, other}},
      {OperationKind::kShuffle, {other}},
      {OperationKind::kDifferenceN1, {other, good}},
  };
  const std::vector<uint8_t> goodBytes = test::ReadBytes(good), otherBytes = test::ReadBytes(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_FALSE(Run(c.kind, c.inputs, out, table));
    // Distinguishes an operation that failed by itself from one that was asked to stop.
    EXPECT_EQ(ops_.Stopped(), 0);
    EXPECT_EQ(test::ReadBytes(out), (std::vector<uint8_t>{'u', 's', 'e', 'r'}));
    EXPECT_EQ(test::ReadBytes(good), goodBytes);
    EXPECT_EQ(test::ReadBytes(other), otherBytes);
    EXPECT_EQ(test::FolderNames(dir_.path()),
              (std::vector<std::string>{"good.tcf", "other.tcf", "out.tcf"}));
  }
  // A path that does not fit, or none: nothing starts.
  EXPECT_EQ(ops_.Start(OperationKind::kUnion, std::string(300, 'x').c_str()), 0);
  EXPECT_EQ(ops_.Start(OperationKind::kUnion, nullptr), 0);
  EXPECT_EQ(ops_.Start(OperationKind::kUnion, ""), 0);
  EXPECT_EQ(ops_.IsRunning(), 0);
}

// Stopped half-way, with the output naming the first input or a file the
// user had: every file stays as it was.
TEST_F(Operations, AStoppedOperationLeavesItsInputsAndOutput) {
  std::vector<TotocalcioColRec> many;
  for (int i = 0; i < 50; ++i) many.push_back(test::NthSingle(i * 31));
  many.push_back(kTriple13);
  const std::string a = Path("a.tcf"), b = Path("b.tcf"), user = Path("user.tcf");
  WriteColumns(a, many);
  WriteColumns(b, {kOnes, kOnesX, kXX});
  test::WriteBytes(user, {1, 2, 3});
  const std::vector<uint8_t> aBytes = test::ReadBytes(a), bBytes = test::ReadBytes(b);
  int32_t table[28];
  // The second input has three singles, so no count can exceed 3 and the range 0 to 1000 lets all
  // columns through; the filter then has output in progress when it is stopped.
  for (int k = 0; k < 14; ++k) table[2 * k] = 0, table[2 * k + 1] = 1000;
  const OperationKind kinds[] = {
      OperationKind::kUnion,        OperationKind::kIntersection, OperationKind::kDifference,
      OperationKind::kFusion,       OperationKind::kDifferenceN1, OperationKind::kDifferenceN2,
      OperationKind::kSum,          OperationKind::kShuffle,      OperationKind::kPoints,
  };
  for (OperationKind kind : kinds) {
    // Naming the first input as output is the harsher case: writing straight into it would destroy
    // data that is still being read.
    for (const std::string& out : {a, user}) {
      SCOPED_TRACE(static_cast<int>(kind));
      SCOPED_TRACE(out);
      test::StopAt<COperazioni> stop{&ops_, 20};
      ops_.SetProbe(&test::StopAt<COperazioni>::Probe, &stop);
      EXPECT_FALSE(Run(kind, {a, b}, out, table));
      // stop is local to this iteration, so the probe must be detached before it goes out of
      // scope.
      ops_.SetProbe(nullptr, nullptr);
      // Proves that the operation got as far as the twentieth check; otherwise it might have ended
      // for some other reason.
      EXPECT_GE(stop.calls, 20);
      EXPECT_EQ(ops_.Stopped(), 1);
      EXPECT_EQ(test::ReadBytes(a), aBytes);
      EXPECT_EQ(test::ReadBytes(b), bBytes);
      EXPECT_EQ(test::ReadBytes(user), (std::vector<uint8_t>{1, 2, 3}));
      EXPECT_EQ(test::FolderNames(dir_.path()),
                (std::vector<std::string>{"a.tcf", "b.tcf", "user.tcf"}));
    }
  }
  // Run whole, the same operation replaces the input it names.
  ASSERT_TRUE(Run(OperationKind::kUnion, {a, b}, a));
  // 50 singles and the triple, which shares 1...11 with them, and 1...1X2
  // XX1...1 of the second.
  EXPECT_EQ(ReadColumns(a).count, 53u);
}

// A file size limit makes the output's writes fail part-way; nothing is
// reported as success, and every file stays as it was.
TEST_F(Operations, AFailingWriteIsReportedAndLosesNothing) {
  std::vector<TotocalcioColRec> many;
  for (int i = 0; i < 20000; ++i) many.push_back(test::NthSingle(i * 13));
  const std::string big = Path("big.tcf"), wide = Path("wide.tcf"), user = Path("user.tcf"),
                    one = Path("one.tcf");
  WriteColumns(big, many);
  WriteColumns(one, {kXX});
  // Ten triples expand to 3^10 = 59,049 singles, so a small input yields an output far beyond the
  // 64 KiB limit.
  WriteColumns(wide, {Col("1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1 1 1")});
  test::WriteBytes(user, {9, 9});
  const std::vector<uint8_t> bigBytes = test::ReadBytes(big), wideBytes = test::ReadBytes(wide);

  // Each output is either a file the user already had or one of the inputs, so a partly written
  // result would show up as changed bytes.
  struct Case {
    OperationKind kind;
    std::vector<std::string> inputs;
    std::string output;
  } cases[] = {
      {OperationKind::kUnion, {wide}, user},
      {OperationKind::kDifference, {wide, big}, user},
      {OperationKind::kFusion, {wide, big}, wide},
      {OperationKind::kSum, {big, wide}, big},
      {OperationKind::kShuffle, {big}, big},
      {OperationKind::kDifferenceN1, {wide, one}, user},
  };
  struct sigaction ignore {}, old {};
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write fail with an error that the operation can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit limit{}, saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    limit = saved;
    // Lowers only the soft limit; the hard one stays as saved, so the process may raise the limit
    // again after the run.
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool ok = Run(c.kind, c.inputs, c.output);
    // The limit applies to the whole process, so it is restored before any check that might write
    // a report.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ops_.Stopped(), 0);
    EXPECT_EQ(test::ReadBytes(big), bigBytes);
    EXPECT_EQ(test::ReadBytes(wide), wideBytes);
    EXPECT_EQ(test::ReadBytes(user), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(test::FolderNames(dir_.path()),
              (std::vector<std::string>{"big.tcf", "one.tcf", "user.tcf", "wide.tcf"}));
  }
  sigaction(SIGXFSZ, &old, nullptr);
  // Without the limit the same union goes through.
  ASSERT_TRUE(Run(OperationKind::kUnion, {wide}, user));
  EXPECT_EQ(ReadColumns(user).count, 59049u);
}

TEST_F(Operations, ANewOperationWaitsForTheRunningOneToEnd) {
  const std::string out = Path("out.tcf"), second = Path("second.tcf");
  test::Latch latch;
  StartHeldUnion(latch, out);
  EXPECT_EQ(ops_.IsRunning(), 1);
  // Success is the state from the start and holds while the union is held, so it means something
  // only after IsRunning has gone to 0.
  EXPECT_EQ(ops_.Successfull(), 1);
  // A start during a run is refused at once and not queued, which is why second.tcf must not exist
  // later on.
  EXPECT_EQ(ops_.Start(OperationKind::kSum, second.c_str()), 0);
  EXPECT_EQ(ops_.Start(OperationKind::kUnion, out.c_str()), 0);
  // The worker is held in its probe until this call, so waiting for it any earlier would not end.
  latch.Release();
  while (ops_.IsRunning()) std::this_thread::yield();
  ops_.SetProbe(nullptr, nullptr);
  EXPECT_EQ(ops_.Successfull(), 1);
  // The triple gives three singles and kOnesX is one of them, hence 3.
  EXPECT_EQ(ReadColumns(out).count, 3u);
  EXPECT_FALSE(std::filesystem::exists(second));
  // An operation that has ended is ended by the next start.
  ASSERT_EQ(ops_.Start(OperationKind::kSum, second.c_str()), 1);
  while (ops_.IsRunning()) std::this_thread::yield();
  ops_.End();
  EXPECT_EQ(ops_.Successfull(), 1);
  EXPECT_EQ(ReadColumns(second).count, 2u);
}

TEST_F(Operations, EndStopsARunningOperation) {
  const std::string out = Path("out.tcf");
  test::Latch latch;
  StartHeldUnion(latch, out);
  // End blocks until the worker is done, and the worker is held by the latch, so calling it on
  // this thread would leave nobody to release it.
  std::thread ender([this] { ops_.End(); });
  // End has asked the stop before it waits; the worker sees it once free.
  while (ops_.Stopped() == 0) std::this_thread::yield();
  // Released only after the stop is visible; otherwise the union could finish successfully first.
  latch.Release();
  ender.join();
  ops_.SetProbe(nullptr, nullptr);
  EXPECT_EQ(ops_.Successfull(), 0);
  EXPECT_EQ(ops_.IsRunning(), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  // Only the input remains: neither the output nor a working file survives the stop.
  EXPECT_EQ(test::FolderNames(dir_.path()), std::vector<std::string>{"a.tcf"});
}

}  // namespace
}  // namespace ternacore
