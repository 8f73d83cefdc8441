/*
 * Runs one set of checks over CondDisplay built on two in-memory policies that differ in three
 * flags. GetCondList fills a record owned by the caller with ids: the list, its current condition
 * and its prognosis, if it has one. A walk then alternates GetCondAt, which makes the indexed
 * condition current, with GetNextIndex, which steps through pages and then conditions. Since the
 * record holds ids and not pointers, one that is old or altered is refused by lookup. Deleting a
 * list also ends the ids of its conditions and prognosis.
 */
#include "enginecommon/cond_display.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct IndexRec {
  int32_t cond;
  int32_t page;
};
struct ListRec {
  uint32_t list;
  uint32_t current;
  uint32_t pron;
  IndexRec index;
};
struct BoxInfo {
  int32_t number;
  int32_t page;
};
struct BoxRow {
  int32_t number;
  int32_t row;
  int32_t kept;  // never written by a box
};
struct Cond {
  int32_t number;
  int32_t pages;
  int32_t GetBoxPages() const { return pages; }
};
// Read from an even file only.
struct Pron {
  explicit Pron(const char*) {}
  // With n + 1 as the file, 3 conditions are file 4, which is even and has a prognosis; 4
  // conditions are file 5, which has none.
  bool Read(uint32_t file) const { return file % 2 == 0; }
};

// A document of n conditions is file n + 1 (file 0 cannot be read), with a
// prognosis when n is odd; condition i has i % 3 pages.
template <bool kFromCaller, bool kHeadBelowZero, bool kKeeps>
struct Game {
  using ListRec = ::ListRec;
  using IndexRec = ::IndexRec;
  using InfoRec = BoxInfo;
  using RowRec = BoxRow;
  using Cond = ::Cond;
  using Pron = ::Pron;
  using Conds = std::vector<Cond>;
  // Pointers to members let the display reach the fields of a record type whose layout it does not
  // know.
  static constexpr uint32_t ListRec::*kList = &ListRec::list;
  static constexpr uint32_t ListRec::*kCurrent = &ListRec::current;
  static constexpr uint32_t ListRec::*kPron = &ListRec::pron;
  static constexpr int32_t IndexRec::*kCond = &IndexRec::cond;
  static constexpr int32_t IndexRec::*kPage = &IndexRec::page;
  // When true, a row keeps the bytes the caller had in it; when false, it starts from zeros.
  static constexpr bool kRowFromCaller = kFromCaller;
  // When true, a step from a negative number goes to condition 0; when false, it gives the null
  // index.
  static constexpr bool kNegativeIsHead = kHeadBelowZero;
  // When true, asking again for the position last asked returns the record's current id as it
  // stands; when false, the position decides again.
  static constexpr bool kSameKeepsCurrent = kKeeps;

  // Comparing i + 1 with file, rather than i with file - 1, keeps file 0 from wrapping around: it
  // adds nothing and reports failure.
  static bool Load(Conds& conds, uint32_t file, uint32_t) {
    for (uint32_t i = 0; i + 1 < file; ++i)
      conds.push_back(Cond{static_cast<int32_t>(i), static_cast<int32_t>(i % 3)});
    return file != 0;
  }
  static int32_t Count(const Conds& conds) { return static_cast<int32_t>(conds.size()); }
  // The pointer goes into the vector, so it holds only until conds grows; a position outside the
  // list gives null.
  static Cond* At(Conds& conds, int32_t n) {
    return n >= 0 && n < Count(conds) ? &conds[static_cast<size_t>(n)] : nullptr;
  }
  // The file number becomes the condition's number, so a test can see which file was asked for. A
  // null name must be stopped before this call, as std::string cannot be built from one.
  static std::shared_ptr<Cond> LoadOne(uint32_t file, const char* name) {
    return std::string(name) == "one" ? std::make_shared<Cond>(Cond{static_cast<int32_t>(file), 0})
                                      : nullptr;
  }
  static int64_t StepPage(int32_t page) { return page; }
  // The results differ, 1 for a condition and 2 for a prognosis, so that a test can tell which
  // overload answered.
  static int32_t Info(Cond& c, InfoRec& info, int32_t page) {
    info = InfoRec{c.number, page};
    return 1;
  }
  static int32_t Info(Pron&, InfoRec& info) {
    info = InfoRec{-1, 0};
    return 2;
  }
  // Rows 0 to 2 exist and later ones return 0. Leaving kept alone lets it show what the row held
  // on entry.
  static int32_t Row(Cond& c, RowRec& row, int32_t index, int32_t) {
    row.number = c.number;
    row.row = index;
    return index < 3 ? 1 : 0;
  }
  // Takes any index, unlike a condition, so a row past 2 that succeeds must come from a prognosis.
  static int32_t Row(Pron&, RowRec& row, int32_t index) {
    row.number = -1;
    row.row = index;
    return 1;
  }
};

using Plain = enginecommon::CondDisplay<Game<false, false, false>>;
using Other = enginecommon::CondDisplay<Game<true, true, true>>;

template <class D>
class CondDisplayTest : public ::testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so no list or handle carries over from another
  // one.
  D display_;
};
using Displays = ::testing::Types<Plain, Other>;
TYPED_TEST_SUITE(CondDisplayTest, Displays);

TYPED_TEST(CondDisplayTest, WalksEveryPageAndEndsOnTheNullIndex) {
  auto& d = this->display_;
  ListRec rec{};
  ASSERT_EQ(d.GetCondList(4 + 1, &rec, 0), 1);
  EXPECT_NE(rec.current, 0u);
  EXPECT_EQ(rec.pron, 0u);  // 4 conditions: no prognosis
  IndexRec index{0, 0};
  std::vector<std::pair<int32_t, int32_t>> seen;
  while (d.GetCondAt(&rec, &index)) {
    BoxInfo info{};
    ASSERT_EQ(d.GetCondBoxInfo(&rec, &info), 1);
    EXPECT_EQ(info.number, index.cond);
    seen.emplace_back(info.number, info.page);
    d.GetNextIndex(&rec, &index);
  }
  // A condition without pages is still seen once, at page 0: that gives 0 and 3 one entry each.
  // Condition 1 has one page and condition 2 has two.
  const std::vector<std::pair<int32_t, int32_t>> want = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 0}};
  EXPECT_EQ(seen, want);
  // The walk ends one past the last position. A further step from there gives the null index,
  // which GetCondAt refuses as well.
  EXPECT_EQ(index.cond, 4);
  EXPECT_EQ(rec.current, 0u);
  BoxInfo info{};
  EXPECT_EQ(d.GetCondBoxInfo(&rec, &info), 0);
  d.GetNextIndex(&rec, &index);
  EXPECT_TRUE(TypeParam::Is(&index, TypeParam::kNullIndex));
  EXPECT_EQ(d.GetCondAt(&rec, &index), 0u);
  EXPECT_EQ(d.DeleteCondList(&rec), 0);
}

TYPED_TEST(CondDisplayTest, StaleForgedAndForeignIdsAreRefused) {
  auto& d = this->display_;
  ListRec a{}, b{};
  ASSERT_EQ(d.GetCondList(3 + 1, &a, 0), 1);
  ASSERT_EQ(d.GetCondList(3 + 1, &b, 0), 1);
  ASSERT_NE(a.pron, 0u);
  EXPECT_EQ(d.GetPron(&a), a.pron);
  BoxInfo info{};
  // A record with a prognosis answers with the prognosis: 2 here, and row 5 below.
  EXPECT_EQ(d.GetCondBoxInfo(&a, &info), 2);
  BoxRow row{};
  EXPECT_EQ(d.GetCondBox(&a, &row, 5), 1);
  EXPECT_EQ(row.number, -1);

  // Ids are exchanged between two live lists. Each id exists, but belongs to another list than the
  // one the record names, so the record is refused.
  ListRec mixed = a;
  mixed.pron = b.pron;
  EXPECT_EQ(d.GetPron(&mixed), 0u);
  EXPECT_EQ(d.GetCondBoxInfo(&mixed, &info), 0);
  mixed = b;
  mixed.current = a.current;
  EXPECT_EQ(d.GetCondBoxInfo(&mixed, &info), 0);
  EXPECT_EQ(d.GetCondBox(&mixed, &row, 0), 0);
  mixed.current = b.pron;  // a prognosis is no condition
  EXPECT_EQ(d.GetCondBoxInfo(&mixed, &info), 0);
  ListRec forged = a;
  forged.list = 0xDEADBEEFu;
  IndexRec index{0, 0};
  EXPECT_EQ(d.GetCondAt(&forged, &index), 0u);

  // Copied first, because deleting zeroes the caller's record and the old ids are needed for the
  // checks below.
  const ListRec old = a;
  EXPECT_EQ(d.DeleteCondList(&a), 0);
  const ListRec zero{};
  // The record is five 4-byte fields without padding, so comparing bytes compares exactly the
  // fields.
  EXPECT_EQ(std::memcmp(&a, &zero, sizeof a), 0);
  ListRec stale = old;
  EXPECT_EQ(d.GetCondAt(&stale, &index), 0u);
  EXPECT_EQ(d.GetPron(&stale), 0u);
  EXPECT_EQ(d.GetCondBoxByHandle(old.current, &row, 0, 0), 0);
  // Deleting returns 0 for a live list and a stale one alike, so the two counts below are what
  // shows that everything went.
  EXPECT_EQ(d.DeleteCondList(&stale), 0);
  d.DeleteCondList(&b);
  EXPECT_EQ(d.ListCount(), 0u);
  EXPECT_EQ(d.HandleCount(), 0u);

  ListRec kept;
  // A pattern that no load writes shows that a failed load leaves the list id alone.
  std::memset(&kept, 0x77, sizeof kept);
  EXPECT_EQ(d.GetCondList(0, &kept, 0), 0);
  EXPECT_EQ(kept.list, 0x77777777u);
  // File 1 can be read and has no conditions, so it is the null record that is refused.
  EXPECT_EQ(d.GetCondList(1, nullptr, 0), 0);
}

TYPED_TEST(CondDisplayTest, SingleConditionsByHandle) {
  auto& d = this->display_;
  const uint32_t one = d.GetCondHandle(9, "one");
  ASSERT_NE(one, 0u);
  EXPECT_EQ(d.GetCondHandle(9, "two"), 0u);
  EXPECT_EQ(d.GetCondHandle(9, nullptr), 0u);
  BoxInfo info{};
  EXPECT_EQ(d.GetCondBoxInfoByHandle(one, &info, 4), 1);
  EXPECT_EQ(info.number, 9);
  EXPECT_EQ(info.page, 4);
  // A list's condition answers by handle, but goes only with its list.
  ListRec rec{};
  ASSERT_EQ(d.GetCondList(2 + 1, &rec, 0), 1);
  d.ReleaseCondHandle(rec.current);
  EXPECT_EQ(d.GetCondBoxInfoByHandle(rec.current, &info, 0), 1);
  d.ReleaseCondHandle(one);
  EXPECT_EQ(d.GetCondBoxInfoByHandle(one, &info, 0), 0);
  d.ReleaseCondHandle(0xDEADBEEFu);
  d.DeleteCondList(&rec);
  EXPECT_EQ(d.HandleCount(), 0u);
}

// Where the games differ: a row from the caller's record or from zeros, the
// step from a negative number, and the record's own number asked again.
TEST(CondDisplayGames, TheGamesOwnRules) {
  Plain plain;
  Other other;
  ListRec p{}, o{};
  ASSERT_EQ(plain.GetCondList(3 + 1, &p, 0), 1);
  ASSERT_EQ(other.GetCondList(3 + 1, &o, 0), 1);

  BoxRow row;
  std::memset(&row, 0x55, sizeof row);
  ASSERT_EQ(plain.GetCondBox(&p, &row, 1), 1);
  EXPECT_EQ(row.kept, 0);
  std::memset(&row, 0x55, sizeof row);
  ASSERT_EQ(other.GetCondBox(&o, &row, 1), 1);
  EXPECT_EQ(row.kept, 0x55555555);
  EXPECT_EQ(row.row, 1);

  IndexRec index{-1, 0};
  plain.GetNextIndex(&p, &index);
  EXPECT_TRUE(Plain::Is(&index, Plain::kNullIndex));
  index = {-1, 0};
  other.GetNextIndex(&o, &index);  // from the head: condition 0 has no pages
  EXPECT_EQ(index.cond, 0);
  EXPECT_EQ(index.page, 0);

  // Position 1 asked while the record's current word names position 2.
  IndexRec at{2, 0};
  const uint32_t third = plain.GetCondAt(&p, &at);
  at = {1, 0};
  const uint32_t second = plain.GetCondAt(&p, &at);
  // Position 1 was asked last, but current now names position 2. Asked for 1 again, Plain finds
  // second, while Other hands back the id in current.
  p.current = third;
  EXPECT_EQ(plain.GetCondAt(&p, &at), second);
  at = {2, 0};
  const uint32_t otherThird = other.GetCondAt(&o, &at);
  at = {1, 0};
  other.GetCondAt(&o, &at);
  o.current = otherThird;
  EXPECT_EQ(other.GetCondAt(&o, &at), otherThird);
  plain.DeleteCondList(&p);
  other.DeleteCondList(&o);
}

}  // namespace
