// The condition list loaded from a system document: the order of the kind
// folders and of the composites, the filter by state, and the load errors.
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cond_doc.h"
#include "conditions/composita.h"
#include "conditions/cond_lista.h"

namespace quintcore {
namespace {

using Names = std::vector<std::string>;

// Keeps the last loaded list and its context as members, so that a test can go on to inspect the
// conditions behind the names that Load() returned.
class CondLoaderTest : public test::CondDocTest {
 protected:
  void SetUp() override {
    CondDocTest::SetUp();
    KindFolders();
  }

  // Numbers chosen so that number order and folder order disagree.
  void MixedSystem() {
    Plain("1.115");
    Plain("20.101");
    Plain("3.108");
    Plain("2.105");
    Plain("4.102");
    Plain("8.106");
    Plain("9.119");
    // The composites sit in two folders, Tra (112) and Link (113), and their numbers interleave:
    // 5.113, 6.112, 7.112. Tra 7 also includes Link 5, so one document shows both the merge by
    // number and a composite used as a member.
    Composite("7.112", {"Somme\\2.105", "Link\\5.113"});
    Composite("5.113", {"Gruppi Condizionati\\20.101", "Pari\\3.108"});
    Composite("6.112", {"Cadenza\\4.102"});
  }

  // Loads the document into a new context and list and returns the element names in list order.
  // `expected` is the return value of the list's own Load and `errors` its error bits. Both are
  // checked without stopping, so a load that returns 0 still yields the names it managed to
  // collect.
  Names Load(bool sort, uint32_t flags, int expected = 1, uint32_t errors = 0) {
    context_ = std::make_unique<CondContext>();
    list_ = std::make_unique<CCondLista>();
    EXPECT_EQ(list_->Load(*context_, doc, sort, flags), expected);
    EXPECT_EQ(list_->errors, errors);
    Names names;
    for (int32_t i = 0; i < list_->count(); ++i)
      names.push_back(list_->GetAt(i)->GetElementName());
    return names;
  }

  std::unique_ptr<CondContext> context_;
  std::unique_ptr<CCondLista> list_;
};

TEST(WantConditionTest, StateAndFlags) {
  CondContext ctx;
  struct Case {
    int16_t state;
    uint32_t flags;
    int want;
  };
  // Bit 0x01 admits state 0 and bit 0x02 admits state 2, each without touching the other. The last
  // row shows that 0x100 plays no part in the choice: 0x102 decides like 0x02.
  const Case cases[] = {
      {1, 0, 1},     {1, 0x01, 1}, {1, 0x02, 1}, {1, 0x03, 1},  // enabled: always
      {0, 0, 0},     {0, 0x01, 1}, {0, 0x02, 0}, {0, 0x03, 1},  // disabled
      {2, 0, 0},     {2, 0x01, 0}, {2, 0x02, 1}, {2, 0x03, 1},  // statistical
      {0, 0x100, 0}, {2, 0x102, 1},
  };
  for (const Case& c : cases) {
    // The kind matters here: a Simmetrie in state 2 would pass even with flags 0, as
    // FlagsChooseByState shows, so the table holds for a Pari.
    CCondPrototype cond(ctx, records::kKindPari, "1.108");
    cond.SetCondState(c.state);
    EXPECT_EQ(WantCondition(cond, c.flags), c.want) << c.state << " " << c.flags;
  }
}

TEST_F(CondLoaderTest, KindsInLoaderOrderAndCompositesByNumber) {
  MixedSystem();
  Reopen();
  // The calculation: a composite follows the composites it includes.
  EXPECT_EQ(Load(false, kCondListStatistical),
            (Names{"20.101", "3.108", "8.106", "2.105", "4.102", "5.113", "6.112", "7.112",
                   "1.115", "9.119"}));
  // Nothing checks the cast at run time, so the indexes must keep step with the order above: place
  // 5 is Link 5.113 and place 7 is Tra 7.112.
  const auto* link = static_cast<const CCondComposita*>(list_->GetAt(5));
  EXPECT_EQ(link->traRefCount(), 1);  // Tra 7 found it: it came first
  EXPECT_EQ(static_cast<const CCondComposita*>(list_->GetAt(7))->memberCount(), 2);
  // 20.101 is named by Link 5.113 alone, hence one Link reference.
  EXPECT_EQ(list_->GetAt(0)->linkRefCount(), 1);

  // The display: all Tra before all Link.
  EXPECT_EQ(Load(true, 0), (Names{"20.101", "3.108", "8.106", "2.105", "4.102", "6.112", "7.112",
                                  "5.113", "1.115", "9.119"}));
  // Link 5.113 now stands after Tra 7.112, at place 7, and still carries the reference of that
  // Tra.
  EXPECT_EQ(static_cast<const CCondComposita*>(list_->GetAt(7))->traRefCount(), 1);
}

TEST_F(CondLoaderTest, AKindsElementsComeInNumberOrder) {
  for (const char* name : {"10.108", "9.108", "100.108", "2.108", "11.108"})
    Plain(name);
  Reopen();
  // Sorting the names as text would give 10, 100, 11, 2, 9, so the number before the dot has to be
  // compared as a number.
  EXPECT_EQ(Load(true, 0), (Names{"2.108", "9.108", "10.108", "11.108", "100.108"}));
}

TEST_F(CondLoaderTest, FlagsChooseByState) {
  Plain("1.108", 1);
  Plain("2.108", 0);
  Plain("3.108", 2);
  Plain("4.106", 2);  // a statistical Simmetrie counts as enabled
  Plain("5.106", 0);
  Reopen();
  struct Case {
    uint32_t flags;
    Names names;
  };
  // 3.108 and 4.106 are both in state 2, but only 3.108 waits for bit 0x02. The exception for
  // Simmetrie stops there: 5.106, in state 0, needs bit 0x01 like a Pari.
  const Case cases[] = {
      {0, {"1.108", "4.106"}},
      {0x01, {"1.108", "2.108", "4.106", "5.106"}},
      {0x02, {"1.108", "3.108", "4.106"}},
      {0x03, {"1.108", "2.108", "3.108", "4.106", "5.106"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Load(true, c.flags), c.names) << c.flags;
}

TEST_F(CondLoaderTest, TraWithoutUsableMembersIsNotListed) {
  Plain("1.108", 2);  // statistical
  Composite("10.112", {"Pari\\1.108", "Pari\\77.108"});
  Composite("11.112", {"Pari\\1.108"});
  Reopen();
  // The statistical 1.108 is listed itself but does not count as a member of a Tra, and 77.108
  // does not exist, so both Tra end up without members. Load still returns 1 with no error bits: a
  // member that cannot be found is no load error.
  EXPECT_EQ(Load(false, kCondListStatistical), (Names{"1.108"}));
  EXPECT_EQ(Load(true, 0), Names{});
}

TEST_F(CondLoaderTest, StoredStatisticsOnlyWhenAsked) {
  Plain("1.108");
  records::StatInfoRec info;
  // The count has to agree with the array written below, which holds one entry.
  info.count = 1;
  info.flags = 2;
  records::StatRec entry;
  entry.from = entry.to = 3;
  entry.count = 77;
  ASSERT_TRUE(records::WriteRecord(doc, "Pari\\1.108", records::kItemStatInfo, info));
  ASSERT_TRUE(records::WriteRecordArray(doc, "Pari\\1.108", records::kItemStat,
                                        std::span<const records::StatRec>(&entry, 1)));
  Reopen();
  Load(true, 0);
  EXPECT_TRUE(list_->GetAt(0)->statEntries().empty());
  // Load() replaces the list, so the condition must be fetched again; a pointer taken before this
  // call would dangle.
  Load(true, kCondListReadStat);
  ASSERT_EQ(list_->GetAt(0)->statEntries().size(), 1u);
  EXPECT_EQ(list_->GetAt(0)->statEntries()[0].count, 77u);
}

TEST_F(CondLoaderTest, LoadErrorsEndOnlyTheirStep) {
  struct Case {
    const char* name;
    const char* folder;   // made empty: an element without items
    const char* destroy;  // destroyed
    uint32_t errors;
    Names names;
  };
  // Resti holds nothing else in the mixed system, so ending that folder costs no name. Without the
  // Tra folder even Link 5.113 is lost, because both composite kinds are read in one step. With
  // 6.112 unreadable, 5.113 is already in and stays, while 7.112 is never reached. The kinds after
  // the composites, 1.115 and 9.119, load in each case.
  const Case cases[] = {
      {"an element of no condition kind ends its folder",
       "Resti\\2.111", nullptr, kListErrorMemory,
       {"20.101", "3.108", "8.106", "2.105", "4.102", "5.113", "6.112", "7.112", "1.115",
        "9.119"}},
      {"an unreadable element ends its folder",
       "Resti\\1.107", nullptr, kListErrorCondition,
       {"20.101", "3.108", "8.106", "2.105", "4.102", "5.113", "6.112", "7.112", "1.115",
        "9.119"}},
      {"a missing composite folder ends the composites",
       nullptr, "Tra", kListErrorComposites,
       {"20.101", "3.108", "8.106", "2.105", "4.102", "1.115", "9.119"}},
      {"an unreadable composite ends the composites",
       nullptr, "Tra\\6.112\\data",
       kListErrorCondition, {"20.101", "3.108", "8.106", "2.105", "4.102", "5.113", "1.115",
                             "9.119"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp only once per test, so each case renews the document by hand;
    // otherwise the damage of one case would carry over into the next.
    TearDown();
    SetUp();
    MixedSystem();
    if (c.folder)
      MakeFolders(c.folder);
    if (c.destroy) {
      ASSERT_EQ(DestroyElement(doc, c.destroy, nullptr), 1);
    }
    Reopen();
    // The load reports 0, yet the list keeps what was read before and after the failed step.
    EXPECT_EQ(Load(false, kCondListStatistical, 0, c.errors), c.names);
  }
}

TEST_F(CondLoaderTest, CursorStopsPastTheTail) {
  Plain("1.108");
  Plain("2.108");
  Reopen();
  Load(true, 0);
  CCondLista& l = *list_;
  EXPECT_EQ(l.CursorToHead(), l.GetAt(0));
  EXPECT_EQ(l.Step(), l.GetAt(1));
  EXPECT_EQ(l.Step(), nullptr);
  // With two elements the cursor rests at 2, one past the last index, and further steps leave it
  // there.
  EXPECT_EQ(l.cursor(), 2);
  EXPECT_EQ(l.Step(), nullptr);
  EXPECT_EQ(l.cursor(), 2);
  EXPECT_EQ(l.Seek(1), l.GetAt(1));
  EXPECT_EQ(l.cursor(), 1);
  // A position outside the list gives null, below zero as well as past the end, and after both
  // calls the cursor stands past the tail.
  EXPECT_EQ(l.Seek(-3), nullptr);
  EXPECT_EQ(l.Seek(7), nullptr);
  EXPECT_EQ(l.cursor(), 2);
}

TEST_F(CondLoaderTest, EachListEvaluatesOnItsOwnContext) {
  Plain("1.108");
  Plain("2.108");
  Composite("5.112", {"Pari\\1.108"});
  Composite("6.113", {"Pari\\2.108"});
  Reopen();
  CondContext run;
  CCondLista runList;
  ASSERT_EQ(runList.Load(run, doc, false, kCondListStatistical), 1);
  // Clearing also sizes the arrays to the composites known to the context, so it has to follow the
  // load and precede the first AddTraScore.
  run.ClearTraSums();
  run.ClearLinkCounters();
  // A display list built meanwhile takes its composite indexes from its
  // own context and leaves the run's sums and counters as they were.
  run.AddTraScore(0, 4);
  Load(true, 0);
  // If both lists shared a context, the second load would have raised these counts to 2.
  EXPECT_EQ(run.traCount(), 1);
  EXPECT_EQ(run.linkCount(), 1);
  EXPECT_EQ(context_->traCount(), 1);
  EXPECT_EQ(run.TraSum(0), 4);
  EXPECT_EQ(static_cast<CCondComposita*>(runList.GetAt(2))->compositeIndex(), 0);
}

TEST_F(CondLoaderTest, DisplayListsBuiltDuringARunLeaveItAlone) {
  Plain("1.108");
  Composite("5.112", {"Pari\\1.108"});
  Composite("6.113", {"Pari\\1.108"});
  Reopen();
  CondContext run;
  CCondLista runList;
  ASSERT_EQ(runList.Load(run, doc, false, kCondListStatistical), 1);
  auto* pari = runList.GetAt(0);
  std::atomic<bool> done{false};
  int64_t steps = 0;
  // Plain variables are enough for `steps` and `sound`: only the worker touches them while it
  // runs, and join() makes the final value of `sound` visible to the test.
  bool sound = true;
  // The run's steps: size and zero its arrays, let the member add its
  // score, read the sum back.
  std::thread worker([&] {
    // The lower bound of 1000 steps keeps the check meaningful even when the loads finish before
    // the worker has properly started.
    while (!done.load(std::memory_order_relaxed) || steps < 1000) {
      run.ClearTraSums();
      run.ClearLinkCounters();
      run.ClearRecoveryCounters();
      pari->AddScoreToTras();
      pari->RecordBreach(3);
      // The arrays were just zeroed, so the sum must be exactly one score and the Link must show
      // exactly one failure. A display load that reached this context would disturb these values
      // or raise the counts above 1. The result is gathered in a flag and tested after the join.
      sound = sound && run.TraSum(0) == pari->GetScore() && run.LinkFailures(0) == 1 &&
              run.traCount() == 1 && run.linkCount() == 1;
      pari->ClearBreachMask();
      ++steps;
    }
  });
  // Alternates display and calculation order, so both ways of building a list run against the
  // worker.
  for (int i = 0; i < 20; ++i)
    Load(i % 2 == 0, kCondListAll);
  done = true;
  worker.join();
  EXPECT_TRUE(sound);
}

}  // namespace
}  // namespace quintcore
