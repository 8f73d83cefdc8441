// The condition-list routines bound from the built library by name, as the
// host binds them: a whole walk over a system's boxes, the step past the
// tail, and records whose ids are stale, forged or of another list.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cond_doc.h"
#include "conditions/cond_box.h"
#include "quintcore.h"

namespace quintcore {
namespace {

// Loads libquintcore.so at run time and drives its condition-list calls through function pointers,
// against documents the tests build. Library resolves the entry points when the fixture is
// constructed, and SetUp stops a test before its body if the load or a lookup failed. Tests that
// need conditions write them, call Reopen and load a list into a CondListRec. That record carries
// the ids the later calls use, and GetCondAt and GetPron change which box it stands for.
// GetCondBoxInfo and GetCondBox therefore answer for the last selection, so the order of calls
// matters.
struct Library {
  Library() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the zero
    // stored at self[n]. A result of 0 or less keeps the bare library name and leaves the search
    // to the dynamic loader.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = "libquintcore.so";
    if (n > 0) {
      self[n] = 0;
      path = std::string(self);
      // The + 1 keeps the last slash, so /a/b/test becomes /a/b/libquintcore.so and the library
      // beside the test binary is the one loaded.
      path = path.substr(0, path.rfind('/') + 1) + "libquintcore.so";
    }
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // After a failed load every pointer stays null while complete stays true, so complete means
    // something only once handle is known to be non-null.
    if (!handle)
      return;
    Bind(nullIndex, "NullIndex");
    Bind(lastIndex, "LastIndex");
    Bind(isNullIndex, "IsNullIndex");
    Bind(isLastIndex, "IsLastIndex");
    Bind(getCondList, "GetCondList");
    Bind(getPron, "GetPron");
    Bind(getCondAt, "GetCondAt");
    Bind(getNextIndex, "GetNextIndex");
    Bind(getCondBoxInfo, "GetCondBoxInfo");
    Bind(getCondBox, "GetCondBox");
    Bind(deleteCondList, "DeleteCondList");
  }
  ~Library() {
    if (handle)
      dlclose(handle);
  }
  template <class F>
  void Bind(F& f, const char* name) {
    // dlsym returns an untyped address, so the cast relies on the declared type of f. A missing
    // name clears complete without stopping, and the remaining names are still bound.
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f)
      complete = false;
  }

  void* handle = nullptr;
  bool complete = true;
  // decltype takes the signature from the header declaration without evaluating the address, so
  // these members create no link-time need for the symbols.
  decltype(&::NullIndex) nullIndex = nullptr;
  decltype(&::LastIndex) lastIndex = nullptr;
  decltype(&::IsNullIndex) isNullIndex = nullptr;
  decltype(&::IsLastIndex) isLastIndex = nullptr;
  decltype(&::GetCondList) getCondList = nullptr;
  decltype(&::GetPron) getPron = nullptr;
  decltype(&::GetCondAt) getCondAt = nullptr;
  decltype(&::GetNextIndex) getNextIndex = nullptr;
  decltype(&::GetCondBoxInfo) getCondBoxInfo = nullptr;
  decltype(&::GetCondBox) getCondBox = nullptr;
  decltype(&::DeleteCondList) deleteCondList = nullptr;
};

class CondListExportsTest : public test::CondDocTest {
 protected:
  void SetUp() override {
    CondDocTest::SetUp();
    ASSERT_NE(lib_.handle, nullptr) << dlerror();
    ASSERT_TRUE(lib_.complete);
    KindFolders();
    box_ = std::make_unique<BoxRowRec>();
  }

  // A grid with two sections, Pari 1 (enabled) and 2 (disabled), 40
  // Cadenza and a Tra over all of them: its captions take two pages.
  void System() {
    const std::string pron = "Pronostici\\5.120";
    Element(pron, "Il pronostico");
    Grid(pron, {{1, 3}, {2, 3}, {3, 1}, {4, 2}});
    Adat(pron, 1, {3});
    Adat(pron, 2, {4});
    CurrentPrognosis(pron);
    Plain("1.108");
    Plain("2.108", 0);
    std::vector<std::string> members;
    // 101 to 140 gives 40 members, more than the 33 that fit on the first page of the Tra, so it
    // needs a second one.
    for (int n = 101; n <= 140; ++n) {
      Plain(std::to_string(n) + ".102");
      members.push_back("Cadenza\\" + std::to_string(n) + ".102");
    }
    Composite("200.112", members);
    Reopen();
  }

  // (condition number, page, kind code, rows) of each box from {0, 0}.
  std::vector<std::tuple<int, int, int, int>> Walk(CondListRec& rec) {
    std::vector<std::tuple<int, int, int, int>> seen;
    CondIndexRec index{0, 0};
    // GetCondAt ends the walk by returning 0; the guard bounds it at 1000 boxes should the index
    // stop advancing.
    for (int guard = 0; guard < 1000 && lib_.getCondAt(&rec, &index) != 0; ++guard) {
      CondBoxInfoRec info;
      EXPECT_EQ(lib_.getCondBoxInfo(&rec, &info), 1);
      int rows = 0;
      // Rows are tried from 0 until GetCondBox returns something other than 1, so rows ends as the
      // number of readable rows. The limit of 100 only stops a call that never refuses.
      while (lib_.getCondBox(&rec, box_.get(), rows) == 1 && rows < 100)
        ++rows;
      EXPECT_EQ(rows, info.rows) << index.condition;
      seen.emplace_back(index.condition, index.page, info.kindCode, rows);
      // Goes through the pages of one condition before moving to the next condition, which is why
      // the Tra shows up as (41, 0) and then (41, 1).
      lib_.getNextIndex(&rec, &index);
    }
    return seen;
  }

  Library lib_;
  std::unique_ptr<BoxRowRec> box_;
};

TEST_F(CondListExportsTest, IndexRecords) {
  CondIndexRec i{5, 6};
  lib_.nullIndex(&i);
  EXPECT_EQ(i.condition, -1);
  EXPECT_EQ(i.page, -1);
  EXPECT_EQ(lib_.isNullIndex(&i), 1);
  EXPECT_EQ(lib_.isLastIndex(&i), 0);
  EXPECT_EQ(lib_.lastIndex(&i), &i);
  EXPECT_EQ(i.condition, 0x7FFFFFFF);
  EXPECT_EQ(lib_.isLastIndex(&i), 1);
  EXPECT_EQ(lib_.isNullIndex(&i), 0);
  // A record is null or last only when both fields match, so {-1, 0} and {0x7FFFFFFF, 0} are
  // neither.
  const CondIndexRec half[] = {{-1, 0}, {0, -1}, {0x7FFFFFFF, 0}};
  for (const CondIndexRec& h : half) {
    EXPECT_EQ(lib_.isNullIndex(&h), 0);
    EXPECT_EQ(lib_.isLastIndex(&h), 0);
  }
  EXPECT_EQ(lib_.isNullIndex(nullptr), 0);
}

TEST_F(CondListExportsTest, WalksThePrognosisAndEveryBox) {
  System();
  CondListRec rec{};
  ASSERT_EQ(lib_.getCondList(doc, &rec, 0), 1);
  EXPECT_NE(rec.list, 0u);
  EXPECT_NE(rec.condition, 0u);
  EXPECT_NE(rec.prognosis, 0u);
  EXPECT_EQ(rec.index.condition, 0);
  EXPECT_EQ(rec.index.page, 0);

  // GetPron makes the prognosis the current box and marks it with condition -1 and page 0, which
  // is not the null index of -1 and -1.
  EXPECT_EQ(lib_.getPron(&rec), rec.prognosis);
  EXPECT_EQ(rec.index.condition, -1);
  EXPECT_EQ(rec.index.page, 0);
  CondBoxInfoRec info;
  ASSERT_EQ(lib_.getCondBoxInfo(&rec, &info), 1);
  EXPECT_STREQ(info.kindName, "Pronostico");
  EXPECT_STREQ(info.title, "Il pronostico");
  EXPECT_EQ(info.rows, 6);
  ASSERT_EQ(lib_.getCondBox(&rec, box_.get(), 4), 1);
  EXPECT_STREQ(box_->title, " Rid.1 ");
  EXPECT_STREQ(box_->cells[2], " 03 (00) ");

  // Flags 0: the disabled Pari is left out; the Tra's two pages are two
  // boxes of one condition.
  const auto seen = Walk(rec);
  // 1 Pari, 40 Cadenza and 2 pages of the Tra make 43. Conditions are numbered from 0, which puts
  // the Cadenza at 1 to 40 and the Tra at 41.
  ASSERT_EQ(seen.size(), 43u);
  EXPECT_EQ(seen[0], std::make_tuple(0, 0, int{records::kKindPari}, 6));
  for (int k = 1; k <= 40; ++k)
    EXPECT_EQ(std::get<2>(seen[static_cast<size_t>(k)]), int{records::kKindCadenza}) << k;
  EXPECT_EQ(seen[41], std::make_tuple(41, 0, int{records::kKindTra}, 7));
  EXPECT_EQ(seen[42], std::make_tuple(41, 1, int{records::kKindTra}, 7));

  CondIndexRec tra{41, 1};
  ASSERT_NE(lib_.getCondAt(&rec, &tra), 0u);
  ASSERT_EQ(lib_.getCondBoxInfo(&rec, &info), 1);
  EXPECT_STREQ(info.title, "Comp 200.112 (2/2) ");
  // Page 2 lists the members past the first 33.
  ASSERT_EQ(lib_.getCondBox(&rec, box_.get(), 0), 1);
  // Page 1 covers 101 to 133, so the first row here is 101 + 33 = 134.
  EXPECT_STREQ(box_->cells[0], "Cond 134.102");
  EXPECT_EQ(lib_.deleteCondList(&rec), 0);
}

TEST_F(CondListExportsTest, StepsPastTheTailGiveNothing) {
  Plain("1.108");
  Plain("2.108");
  Reopen();
  CondListRec rec{};
  ASSERT_EQ(lib_.getCondList(doc, &rec, 0), 1);
  EXPECT_EQ(lib_.getPron(&rec), 0u);  // no prognosis in the document
  CondIndexRec index{0, 0};
  const uint32_t first = lib_.getCondAt(&rec, &index);
  ASSERT_NE(first, 0u);
  // One step at a time, past the tail and on.
  for (int n = 1; n <= 4; ++n) {
    // With two conditions only number 1 exists after the head. 2, 3 and 4 return 0, yet the record
    // still takes the requested number, and its box info is refused because nothing is selected.
    index = {n, 0};
    const uint32_t c = lib_.getCondAt(&rec, &index);
    EXPECT_EQ(c != 0, n == 1) << n;
    EXPECT_EQ(rec.index.condition, n);
    CondBoxInfoRec info;
    EXPECT_EQ(lib_.getCondBoxInfo(&rec, &info), n == 1 ? 1 : 0) << n;
  }
  // From a record with nothing selected the step yields the null index, not condition 5.
  lib_.getNextIndex(&rec, &index);
  EXPECT_EQ(lib_.isNullIndex(&index), 1);
  // A jump back finds the head again; the same number keeps it.
  index = {0, 0};
  EXPECT_EQ(lib_.getCondAt(&rec, &index), first);
  EXPECT_EQ(lib_.getCondAt(&rec, &index), first);
  index = {-1, -1};
  EXPECT_EQ(lib_.getCondAt(&rec, &index), 0u);
  lib_.deleteCondList(&rec);
}

TEST_F(CondListExportsTest, EmptySystemHasNoBoxes) {
  CondListRec rec{};
  // An empty document still loads with 1: success means that a list exists, and the zero condition
  // id tells the caller that it holds nothing.
  ASSERT_EQ(lib_.getCondList(doc, &rec, 0), 1);
  EXPECT_EQ(rec.condition, 0u);
  CondIndexRec index{0, 0};
  EXPECT_EQ(lib_.getCondAt(&rec, &index), 0u);
  EXPECT_EQ(lib_.getPron(&rec), 0u);
  CondBoxInfoRec info;
  EXPECT_EQ(lib_.getCondBoxInfo(&rec, &info), 0);
  lib_.deleteCondList(&rec);
}

TEST_F(CondListExportsTest, ARefusedLoadKeepsNothing) {
  Plain("1.108");
  ASSERT_EQ(DestroyElement(doc, "Link", nullptr), 1);
  Reopen();
  // Distinct non-zero values make a write by the refused load visible: list must still be 7 and
  // the page 11.
  CondListRec rec{7, 8, 9, {10, 11}};
  EXPECT_EQ(lib_.getCondList(doc, &rec, 0), 0);
  EXPECT_EQ(rec.list, 7u);
  EXPECT_EQ(rec.index.page, 11);
}

TEST_F(CondListExportsTest, StaleForgedAndForeignIdsAreRefused) {
  System();
  CondListRec a{}, b{};
  ASSERT_EQ(lib_.getCondList(doc, &a, 0), 1);
  // Both lists come from the same document, so the differing ids show that an id belongs to one
  // load and not to the stored condition.
  ASSERT_EQ(lib_.getCondList(doc, &b, 0x03), 1);
  EXPECT_NE(a.list, b.list);
  EXPECT_NE(a.condition, b.condition);
  CondBoxInfoRec info;

  // A condition of list b in a record of list a.
  CondListRec mixed = a;
  mixed.condition = b.condition;
  EXPECT_EQ(lib_.getCondBoxInfo(&mixed, &info), 0);
  mixed = a;
  mixed.prognosis = b.prognosis;
  EXPECT_EQ(lib_.getPron(&mixed), 0u);

  CondListRec forged = a;
  forged.list = 0xDEADBEEF;
  CondIndexRec index{0, 0};
  EXPECT_EQ(lib_.getCondAt(&forged, &index), 0u);
  EXPECT_EQ(lib_.getCondBoxInfo(&forged, &info), 0);
  EXPECT_EQ(lib_.getCondBox(&forged, box_.get(), 0), 0);

  // After DeleteCondList every copy of the record is stale.
  const CondListRec old = a;
  // DeleteCondList returns 0 for a live list, a stale record and null alike, so the cleared fields
  // are the evidence that it worked. The copy had to be taken before this call for the ids to
  // survive.
  EXPECT_EQ(lib_.deleteCondList(&a), 0);
  EXPECT_EQ(a.list, 0u);
  EXPECT_EQ(a.condition, 0u);
  EXPECT_EQ(a.prognosis, 0u);
  EXPECT_EQ(a.index.condition, 0);
  EXPECT_EQ(a.index.page, 0);
  CondListRec stale = old;
  EXPECT_EQ(lib_.getPron(&stale), 0u);
  EXPECT_EQ(lib_.getCondAt(&stale, &index), 0u);
  EXPECT_EQ(lib_.getCondBoxInfo(&stale, &info), 0);
  // A stale record gives the null index too, so a loop that tests for it comes to an end.
  lib_.getNextIndex(&stale, &index);
  EXPECT_EQ(lib_.isNullIndex(&index), 1);
  EXPECT_EQ(lib_.deleteCondList(&stale), 0);

  // List b still walks: every condition, the disabled one included.
  EXPECT_EQ(Walk(b).size(), 44u);
  lib_.deleteCondList(&b);
  EXPECT_EQ(lib_.getCondList(doc, nullptr, 0), 0);
  EXPECT_EQ(lib_.deleteCondList(nullptr), 0);
}

}  // namespace
}  // namespace quintcore
