// The condition list for display and the condition handles, over system
// documents written here: walks by position, box records, and ids that are
// refused once their objects are gone.
#include "conditions/cond_display.h"
#include "cond_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ternacore {
namespace {

using test::SystemDoc;

// The member item of a composite naming these paths.
test::Bytes Members(const std::vector<std::string>& paths) {
  // The item is a plain run of fixed-size records, each a path padded with zeros to kLinkPathSize.
  // A path that fills the whole size has no terminating zero.
  test::Bytes b;
  for (const std::string& p : paths) {
    test::Bytes r(kLinkPathSize, 0);
    std::memcpy(r.data(), p.data(), std::min<size_t>(p.size(), kLinkPathSize));
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

template <class T>
T V(T value) {
  // Returning a copy gives the caller a temporary to bind a reference to, which a packed field
  // cannot offer.
  return value;
}

class CondDisplayTest : public ::testing::Test {
 protected:
  // State 1 is an enabled condition, 0 a disabled one and 2 a statistical one.
  void Segno(int number, uint16_t state = 1) {
    const std::string element = std::to_string(number) + ".102";
    doc_.Element("Segni", element, test::Data102(state, 0, 0, ".*", "x............"),
                 "Segno " + std::to_string(number));
  }
  // A composite takes three items: its data, the paths of its members and the accepted range. The
  // member count in the data comes from the same vector as the paths, so the two agree.
  void Link(const std::string& element, const std::vector<std::string>& members) {
    doc_.Element("Link", element, test::DataComposite(1, static_cast<int16_t>(members.size()), 1),
                 "Collegamento");
    doc_.Item("Link\\" + element + "\\Link", Members(members));
    doc_.Item("Link\\" + element + "\\Range", test::RangeItem({{'*', "0-99"}}));
  }

  CondBoxInfoRec Info(const CondListRec& rec) {
    CondBoxInfoRec info;
    // Filled with 0xCC so that a field the call does not write shows up as rubbish instead of a
    // plausible zero.
    std::memset(&info, 0xCC, sizeof info);
    EXPECT_EQ(display_.GetCondBoxInfo(&rec, &info), 1);
    return info;
  }

  test::ScratchDir dir_;
  SystemDoc doc_{dir_.File("sistema.tsd")};
  CondDisplay display_;
};

// A new list already stands on its first condition. GetCondAt moves the record and GetNextIndex
// changes only the index, so a walk alternates the two until GetCondAt answers 0.
TEST_F(CondDisplayTest, WalkingAListOfThreeConditions) {
  Segno(1);
  Segno(2);
  Segno(3);
  CondListRec rec{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 1);
  EXPECT_NE(rec.list, 0u);
  EXPECT_NE(rec.current, 0u);
  EXPECT_EQ(rec.pron, 0u);
  EXPECT_EQ(rec.index.cond, 0);
  EXPECT_EQ(rec.index.page, 0);
  EXPECT_EQ(Info(rec).number, 1);

  // Conditions without pages take one step each, up to one past the last.
  CondIndexRec index{0, 0};
  std::vector<int32_t> visited;
  for (;;) {
    const uint32_t cond = display_.GetCondAt(&rec, &index);
    if (!cond) break;
    // The answer and the record's current handle must agree, since the box calls work from the
    // record.
    EXPECT_EQ(cond, rec.current);
    visited.push_back(V(Info(rec).number));
    EXPECT_STREQ(Info(rec).title, ("Segno " + std::to_string(visited.back())).c_str());
    display_.GetNextIndex(&rec, &index);
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(index.cond, 3);
  EXPECT_EQ(index.page, 0);
  // Asking one past the last condition clears the current handle, so the box call below has
  // nothing to describe.
  EXPECT_EQ(rec.current, 0u);
  CondBoxInfoRec info;
  EXPECT_EQ(display_.GetCondBoxInfo(&rec, &info), 0);
  // One more step from past the end turns the index into the null one, -1 and -1.
  display_.GetNextIndex(&rec, &index);
  EXPECT_EQ(index.cond, -1);
  EXPECT_EQ(index.page, -1);
  EXPECT_EQ(display_.GetCondAt(&rec, &index), 0u);  // the null index

  // Forward one, back to the head, and the same number again.
  CondIndexRec at{0, 0};
  const uint32_t first = display_.GetCondAt(&rec, &at);
  at = {1, 0};
  const uint32_t second = display_.GetCondAt(&rec, &at);
  EXPECT_NE(second, first);
  EXPECT_EQ(Info(rec).number, 2);
  // Asking again for the same position gives the same handle, not a new one.
  EXPECT_EQ(display_.GetCondAt(&rec, &at), second);
  // A negative position with page 0 goes to the head of the list, unlike the null index above. The
  // record keeps the -7 as it was asked.
  at = {-7, 0};
  EXPECT_EQ(display_.GetCondAt(&rec, &at), first);
  EXPECT_EQ(rec.index.cond, -7);
}

// The composite is the 44th condition, at index 43, and its 43 members need two pages. The walk
// therefore takes 43 + 2 = 45 steps.
TEST_F(CondDisplayTest, PagesOfABoxAreVisitedInTurn) {
  std::vector<std::string> members;
  for (int i = 1; i <= 43; ++i) {
    Segno(i);
    members.push_back("Segni\\" + std::to_string(i) + ".102");
  }
  Link("1.113", members);
  CondListRec rec{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 1);
  CondIndexRec index{0, 0};
  std::vector<std::pair<int32_t, int32_t>> steps;
  while (display_.GetCondAt(&rec, &index)) {
    steps.emplace_back(index.cond, index.page);
    display_.GetNextIndex(&rec, &index);
  }
  ASSERT_EQ(steps.size(), 43u + 2u);
  EXPECT_EQ(steps[42], std::make_pair(42, 0));
  EXPECT_EQ(steps[43], std::make_pair(43, 0));
  EXPECT_EQ(steps[44], std::make_pair(43, 1));
  // After the last page the index moves to the next condition and its page returns to 0.
  EXPECT_EQ(index.cond, 44);
  EXPECT_EQ(index.page, 0);
  // The second page's header, and the page as a 16-bit number.
  CondIndexRec last{43, 0x10001};
  ASSERT_NE(display_.GetCondAt(&rec, &last), 0u);
  const CondBoxInfoRec info = Info(rec);
  EXPECT_EQ(info.pages, 2);
  EXPECT_STREQ(info.title, "Collegamento (2/2) ");
}

TEST_F(CondDisplayTest, BoxRowsAndThePrognosis) {
  Segno(4);
  CondListRec rec{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 1);
  CondBoxRowRec row;
  ASSERT_EQ(display_.GetCondBox(&rec, &row, 0), 1);
  EXPECT_EQ(row.style, kBoxStyleFirst);
  EXPECT_EQ(row.cellCount, kBoxCells);
  // A row past the box and a null output record are both refused with 0.
  EXPECT_EQ(display_.GetCondBox(&rec, &row, 100), 0);
  EXPECT_EQ(display_.GetCondBox(&rec, nullptr, 0), 0);
  // The document has no prognosis: none is asked for a negative position.
  EXPECT_EQ(display_.GetPron(&rec), 0u);
  // GetPron moves the record to position -1 even when it finds nothing, so the box calls stop
  // answering for the condition that was current.
  EXPECT_EQ(rec.index.cond, -1);
  EXPECT_EQ(rec.index.page, 0);
  CondBoxInfoRec info;
  EXPECT_EQ(display_.GetCondBoxInfo(&rec, &info), 0);
  EXPECT_EQ(display_.GetCondBox(&rec, &row, 0), 0);
}

// With flags 0 only the enabled condition is listed. Each of the two low bits lets in one more,
// and both together give all three.
TEST_F(CondDisplayTest, StateFlagsChooseTheConditions) {
  Segno(1);
  Segno(2, 0);  // disabled
  Segno(3, 2);  // statistical
  struct Case {
    int32_t flags;
    int32_t count;
  } cases[] = {{0, 1}, {0x01, 2}, {0x02, 2}, {0x03, 3}};
  for (const Case& c : cases) {
    CondListRec rec{};
    ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, c.flags), 1);
    CondIndexRec index{0, 0};
    int32_t n = 0;
    while (display_.GetCondAt(&rec, &index)) {
      ++n;
      display_.GetNextIndex(&rec, &index);
    }
    EXPECT_EQ(n, c.count) << c.flags;
    display_.DeleteCondList(&rec);
  }
}

TEST_F(CondDisplayTest, DeletedListsAndTheirConditionsAreRefused) {
  Segno(1);
  Segno(2);
  CondListRec rec{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 1);
  // DeleteCondList clears the caller's record, so the old handles are copied first to be tried
  // afterwards.
  const CondListRec kept = rec;
  CondBoxInfoRec info;
  // A list's condition is read by handle too, but only the list frees it.
  EXPECT_EQ(display_.GetCondBoxInfoByHandle(rec.current, &info, 0), 1);
  // Releasing a condition that belongs to a list does nothing, as the next call shows.
  display_.ReleaseCondHandle(rec.current);
  EXPECT_EQ(display_.GetCondBoxInfo(&rec, &info), 1);

  EXPECT_EQ(display_.DeleteCondList(&rec), 0);
  const CondListRec zero{};
  EXPECT_EQ(std::memcmp(&rec, &zero, sizeof rec), 0);
  // The record is all zero by now, and deleting it again is harmless.
  EXPECT_EQ(display_.DeleteCondList(&rec), 0);
  EXPECT_EQ(display_.ListCount(), 0u);
  // Deleting the list also removes the handles of its conditions.
  EXPECT_EQ(display_.HandleCount(), 0u);

  // The old words name nothing any more.
  CondListRec stale = kept;
  CondIndexRec index{1, 0};
  EXPECT_EQ(display_.GetCondAt(&stale, &index), 0u);
  EXPECT_EQ(display_.GetCondBoxInfo(&stale, &info), 0);
  EXPECT_EQ(display_.GetPron(&stale), 0u);
  // An index for a list that is gone becomes null, which ends a walk that is still under way.
  display_.GetNextIndex(&stale, &index);
  EXPECT_EQ(index.cond, -1);
  EXPECT_EQ(display_.GetCondBoxInfoByHandle(kept.current, &info, 0), 0);
  EXPECT_EQ(display_.DeleteCondList(&stale), 0);
  // A forged record, with a handle of another list as its current.
  CondListRec other{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &other, 0), 1);
  CondListRec forged = other;
  CondListRec third{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &third, 0), 1);
  // Both handles are live, but the condition belongs to the third list. The box call must check
  // that the current condition is one of the record's own list.
  forged.current = third.current;
  EXPECT_EQ(display_.GetCondBoxInfo(&forged, &info), 0);
  display_.DeleteCondList(&other);
  display_.DeleteCondList(&third);
}

// One condition that cannot be read fails the whole list, even though 1.102 is good.
TEST_F(CondDisplayTest, AListThatCannotLoadLeavesTheRecord) {
  Segno(1);
  doc_.Element("Segni", "2.102", test::Data102(1, 3, 0, "*", "x............"), "Rotto");  // no sign 3
  CondListRec rec;
  // The 0x77 pattern shows that a failed call writes nothing into the record, not even zeros.
  std::memset(&rec, 0x77, sizeof rec);
  const CondListRec before = rec;
  EXPECT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 0);
  EXPECT_EQ(display_.GetCondList(0, &rec, 0), 0);
  EXPECT_EQ(display_.GetCondList(doc_.handle(), nullptr, 0), 0);
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
  EXPECT_EQ(display_.ListCount(), 0u);
}

TEST_F(CondDisplayTest, AConditionLoadedByName) {
  Segno(1);
  Segno(2, 0);  // disabled: a handle loads it all the same
  // The third member does not exist. The composite can still be loaded by name, because its
  // members are not looked up.
  Link("5.113", {"Segni\\1.102", "Segni\\2.102", "Segni\\9.102"});
  const uint32_t cond = display_.GetCondHandle(doc_.handle(), "2.102");
  ASSERT_NE(cond, 0u);
  CondBoxInfoRec info;
  ASSERT_EQ(display_.GetCondBoxInfoByHandle(cond, &info, 0), 1);
  EXPECT_EQ(info.number, 2);
  EXPECT_EQ(info.kindCode, 102);
  EXPECT_EQ(info.enabled, 0);
  EXPECT_STREQ(info.title, "Segno 2");
  EXPECT_STREQ(info.kindName, "Segni");
  CondBoxRowRec row;
  EXPECT_EQ(display_.GetCondBoxByHandle(cond, &row, 0, 0), 1);
  EXPECT_EQ(row.style, kBoxStyleFirst);
  EXPECT_EQ(display_.GetCondBoxByHandle(cond, &row, 0x10000, 0), 1);  // row 0 as 16 bits

  // A composite by name keeps its member names without attaching members.
  const uint32_t link = display_.GetCondHandle(doc_.handle(), "5.113");
  ASSERT_NE(link, 0u);
  ASSERT_EQ(display_.GetCondBoxInfoByHandle(link, &info, 0), 1);
  EXPECT_EQ(info.pages, 1);
  EXPECT_STREQ(info.kindName, "Link");

  display_.ReleaseCondHandle(cond);
  EXPECT_EQ(display_.GetCondBoxInfoByHandle(cond, &info, 0), 0);
  EXPECT_EQ(display_.GetCondBoxByHandle(cond, &row, 0, 0), 0);
  // Releasing a handle twice, the zero handle or an unknown one has no effect.
  display_.ReleaseCondHandle(cond);
  display_.ReleaseCondHandle(0);
  display_.ReleaseCondHandle(0xDEADBEEFu);
  EXPECT_EQ(display_.GetCondBoxInfoByHandle(0xDEADBEEFu, &info, 0), 0);
  display_.ReleaseCondHandle(link);
  EXPECT_EQ(display_.HandleCount(), 0u);

  // In turn: an element that is not there, a kind that does not exist, a null name and no
  // document. Each answers 0.
  EXPECT_EQ(display_.GetCondHandle(doc_.handle(), "9.102"), 0u);
  EXPECT_EQ(display_.GetCondHandle(doc_.handle(), "1.999"), 0u);
  EXPECT_EQ(display_.GetCondHandle(doc_.handle(), nullptr), 0u);
  EXPECT_EQ(display_.GetCondHandle(0, "1.102"), 0u);
}

// Lists and handles for the host have contexts of their own: the composite
// numbering of a calculation's list stays as it was.
TEST_F(CondDisplayTest, DisplayObjectsLeaveACalculationsNumbering) {
  Segno(1);
  Link("1.113", {"Segni\\1.102"});
  Link("2.113", {"Segni\\1.102"});
  test::Loaded calc(doc_);
  ASSERT_TRUE(calc.ok);
  // Taken after the calculation's list has loaded, then compared while the display objects exist
  // and again after they are gone.
  const int32_t links = calc.list.Context().LinkOrdinals();
  CondListRec rec{};
  ASSERT_EQ(display_.GetCondList(doc_.handle(), &rec, 0), 1);
  const uint32_t cond = display_.GetCondHandle(doc_.handle(), "2.113");
  ASSERT_NE(cond, 0u);
  EXPECT_EQ(calc.list.Context().LinkOrdinals(), links);
  display_.ReleaseCondHandle(cond);
  display_.DeleteCondList(&rec);
  EXPECT_EQ(calc.list.Context().LinkOrdinals(), links);
}

}  // namespace
}  // namespace ternacore
