// Conditions read from a small system document that the record writers
// make: the walk of a kind folder, the level protocol of what was read, the
// statistics items, and the loading of composites with their members.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conditions/cond_lista.h"
#include "qcrecords/store.h"
#include "test_doc.h"
#include "test_kinds.h"

namespace quintcore {
namespace {

using namespace records;
using quintcore::test::EvenCountKind;

// Tests write elements by full path, usually call Reopen, and then read them back by bare name
// such as "1.108". Writing and reading thus meet only in the document.
class CondDocumentTest : public records::test::DocTest {
 protected:
  // The base class has to prepare the document first; the context is then built on the kind table.
  void SetUp() override {
    DocTest::SetUp();
    ctx_ = std::make_unique<CondContext>(kinds_);
  }

  void Info(const std::string& element, int code, const std::string& name) {
    InfoItemRec info;
    info.kindSlot = KindSlotOfCode(code);
    SetInfoName(info, name);
    ASSERT_TRUE(WriteInfoItem(doc, element, info));
  }

  // A Pari element: tested at levels 1, 3, 5 and 8; 2 even numbers
  // accepted with the star, 3 with B and a second level for 3.
  void Pari(const std::string& element, int16_t state, const std::string& name) {
    MakeFolders(element);
    PariRec rec;
    rec.state = state;
    // Levels count from 0, so the ones here are 0, 2, 4 and 7, which makes the mask 1 + 4 + 16 +
    // 128 = 0x95.
    const uint8_t azione[8] = {1, 0, 1, 0, 1, 0, 0, 1};
    std::copy(std::begin(azione), std::end(azione), rec.azione);
    rec.scores[2] = RecCodeOf("*");
    rec.scores[3] = RecCodeOf("B");
    // Must equal the number of rows passed to WriteCondition. The single row belongs to score 3
    // and accepts a run of 1 with C and a run of 3 with the star.
    rec.pconsCount = 1;
    PConsRec row;
    row.score = 3;
    row.codes[0] = 'C';
    row.codes[2] = '*';
    ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const PConsRec>(&row, 1)));
    Info(element, kKindPari, name);
  }

  void Composite(const std::string& element, int code, std::vector<std::string> members,
                 const char* rangeText = "1-5", int16_t state = 1) {
    MakeFolders(element);
    LinkTraRec rec;
    rec.state = state;
    rec.memberCount = static_cast<int16_t>(members.size());
    rec.rangeCount = 1;
    RangeRec range;
    range.code = 1;
    SetFieldText(range.text, rangeText);
    ASSERT_TRUE(WriteLinkTra(doc, element, code, rec, std::span<const RangeRec>(&range, 1),
                             std::span<const std::string>(members)));
    Info(element, code, "Composta " + element);
  }

  // The composite of element, read from the document root and loaded once
  // into list.
  int LoadOnce(const std::string& name, CCondLista& list) {
    // Gives -1 when the element cannot be created or read; otherwise it passes on the answer of
    // AddToListOnce, 0 for not added. Tests can so tell a broken element from one that was left
    // out.
    std::unique_ptr<CCondizione> c(CreateCondition(*ctx_, name, doc, nullptr));
    if (!c || !c->ReadData(doc, nullptr) || !c->ReadInfo(doc, nullptr))
      return -1;
    // On success the list owns the element, so the pointer is released; otherwise it is freed
    // here. Releasing in both cases would leak, releasing in neither would free it twice.
    const int added = c->AddToListOnce(&list, doc);
    if (added)
      c.release();
    return added;
  }

  // Names in list order, which is the order of loading, so that a test can check that members come
  // before their composite.
  std::vector<std::string> Names(const CCondLista& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.count(); ++i)
      names.push_back(list.GetAt(i)->GetElementName());
    return names;
  }

  std::vector<KindRow> kinds_ = quintcore::test::TestKinds();
  std::unique_ptr<CondContext> ctx_;
};

TEST_F(CondDocumentTest, KindFolderWalkReadsEachElement) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Pari("Pari\\2.108", 2, "Pari due");
  // A name that fills its field, as another writer may leave it.
  std::vector<uint8_t> info(35, 'n');
  // The first four bytes are the kind slot 13 in little-endian order. The other 31 are the name
  // with no closing zero, and the caption read back is cut to 30 characters.
  info[0] = 13;
  info[1] = info[2] = info[3] = 0;
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath("Pari\\2.108", kItemInfo), info.data(), info.size()));
  Reopen();
  CCondPrototype proto(*ctx_, kKindPari);
  // The walk hands out each element to the caller, who must free it, hence the vector of unique
  // pointers. Reaching the null at the end also closes the walk.
  CondEnumeration walk;
  std::vector<std::unique_ptr<CCondizione>> read;
  for (CCondizione* c = proto.EnumFirst(doc, walk); c; c = proto.EnumNext(walk))
    read.emplace_back(c);
  EXPECT_FALSE(walk.open);
  EXPECT_EQ(proto.loadErrors(), 0u);
  ASSERT_EQ(read.size(), 2u);
  // Sorted by number so that the checks do not depend on the order in which the folder lists its
  // elements.
  std::sort(read.begin(), read.end(),
            [](const auto& a, const auto& b) { return a->GetNumber() < b->GetNumber(); });
  EXPECT_EQ(read[0]->GetCaption(), "Pari uno");
  EXPECT_EQ(read[0]->GetKindRow(), 13);
  EXPECT_TRUE(read[0]->enabled());
  EXPECT_EQ(read[1]->GetCaption(), std::string(30, 'n'));
  // State 2 makes the condition statistical, which excludes enabled; state 1 is the enabled one.
  EXPECT_TRUE(read[1]->statistical());
  EXPECT_FALSE(read[1]->enabled());

  const auto& p = static_cast<const EvenCountKind&>(*read[0]);
  EXPECT_EQ(p.azioneMask(), 0x95);
  EXPECT_EQ(p.minAccepted(), 2);
  EXPECT_EQ(p.maxAccepted(), 3);
  // Lookup takes the score and a run counted from 1, and answers with the letter's distance from
  // A: C is 2, and the star follows Z as 26.
  EXPECT_EQ(p.second().Lookup(3, 1), 2);   // C
  EXPECT_EQ(p.second().Lookup(3, 3), 26);  // *
  EXPECT_EQ(p.second().Lookup(2, 5), 26);  // accepted without a row
  EXPECT_EQ(p.second().MinRun(), 0);
}

// Two ways to fail, each with its own error: an element that cannot be made and one that cannot be
// read. The number of elements read before the stop is not checked, as it depends on the folder's
// order.
TEST_F(CondDocumentTest, ElementsThatCannotBeMadeOrReadEndTheWalk) {
  Pari("Pari\\1.108", 1, "Pari uno");
  MakeFolders("Pari\\3.111");  // a code that is no condition kind
  Reopen();
  {
    CCondPrototype proto(*ctx_, kKindPari);
    CondEnumeration walk;
    std::vector<std::unique_ptr<CCondizione>> read;
    for (CCondizione* c = proto.EnumFirst(doc, walk); c; c = proto.EnumNext(walk))
      read.emplace_back(c);
    EXPECT_EQ(proto.loadErrors(), kLoadNoMemory);
    EXPECT_FALSE(walk.open);
  }
  // The first bad element has to go, or it could end the second walk before the unreadable one is
  // reached.
  ASSERT_EQ(DestroyElement(doc, "Pari\\3.111", nullptr), 1);
  MakeFolders("Pari\\4.108");  // no "data", no "info"
  {
    CCondPrototype proto(*ctx_, kKindPari);
    CondEnumeration walk;
    std::vector<std::unique_ptr<CCondizione>> read;
    for (CCondizione* c = proto.EnumFirst(doc, walk); c; c = proto.EnumNext(walk))
      read.emplace_back(c);
    EXPECT_EQ(proto.loadErrors(), kLoadUnreadable);
  }
  // A folder that is not there gives nothing and no error.
  CCondPrototype none(*ctx_, kKindTra);
  CondEnumeration walk;
  EXPECT_EQ(none.EnumFirst(doc, walk), nullptr);
  EXPECT_EQ(none.loadErrors(), 0u);
}

// Plays the caller's part by hand: fill the column up to a level, call LevelCheck if the mask has
// that level, and call FinalCheck once all levels have passed.
TEST_F(CondDocumentTest, LevelProtocolOfAStoredCondition) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Reopen();
  std::unique_ptr<CCondizione> c(CreateCondition(*ctx_, "1.108", doc, nullptr));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->ReadData(doc, nullptr), 1);
  ASSERT_EQ(c->ReadInfo(doc, nullptr), 1);
  // Levels 0, 2, 4, 7 are tested; each takes its score from the one before.
  EXPECT_EQ(c->lastSlot(), 8);
  EXPECT_EQ(c->prevSlot(0), 0);
  EXPECT_EQ(c->prevSlot(2), 1);
  EXPECT_EQ(c->prevSlot(4), 3);
  EXPECT_EQ(c->prevSlot(7), 5);
  EXPECT_EQ(c->prevSlot(1), -1);
  EXPECT_EQ(c->levelsLeft(0), 3);
  EXPECT_EQ(c->levelsLeft(7), 0);

  const uint8_t column[8] = {2, 3, 4, 5, 7, 9, 11, 12};
  // Starts the counters from zero, so that the 1 found below comes from this column alone.
  ctx_->ClearRecoveryCounters();
  int passed = 0;
  for (int l = 0; l < 8; ++l) {
    // LevelCheck(l) works on the current column, so the number must be in place before the call.
    ctx_->currentColumn[l] = column[l];
    if (c->azioneMask() >> l & 1)
      passed += c->LevelCheck(l);
  }
  EXPECT_EQ(passed, 4);
  // Tested numbers 2, 4, 7, 12: three even.
  EXPECT_EQ(c->GetScore(), 3);
  EXPECT_EQ(c->FinalCheck(), 1);
  // Score 3 was stored with the code B, so FinalCheck raises the counter at index 1.
  EXPECT_EQ(ctx_->recoveryCounters['B' - 'A'], 1u);

  // A column whose tested numbers are all odd is pruned at level 4, when
  // two even numbers can no longer be reached.
  const uint8_t odd[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  int prunedAt = -1;
  for (int l = 0; l < 8 && prunedAt < 0; ++l) {
    ctx_->currentColumn[l] = odd[l];
    if ((c->azioneMask() >> l & 1) && !c->LevelCheck(l))
      prunedAt = l;
  }
  EXPECT_EQ(prunedAt, 4);
}

// Counts the same column twice, advances the delay once, and follows the figures through the
// written items, the read-back and the display row.
TEST_F(CondDocumentTest, StatisticsItems) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Reopen();
  EvenCountKind c(*ctx_, "1.108");
  ASSERT_EQ(c.ReadData(doc, nullptr), 1);
  const uint8_t column[8] = {2, 3, 4, 5, 7, 9, 11, 12};
  for (int repeat = 0; repeat < 2; ++repeat) {
    for (int l = 0; l < 8; ++l) {
      ctx_->currentColumn[l] = column[l];
      if (c.azioneMask() >> l & 1)
        c.LevelCheck(l);
    }
    // Uses the score left by the level checks just made, so it has to come after the loop. The
    // column scores 3 both times, which gives class 3 a count of 2 and class 2 a count of 0.
    c.StatCount();
  }
  // One step sets the current delay of both classes to 1 and leaves the longest delay at 0.
  c.StatAdvanceDelay();
  // The two modes write to separate items, so the archive figures do not replace the system ones.
  // The info items differ in their second field, 2 against 4.
  ASSERT_EQ(c.WriteStat(doc, kCalcStatSystem), 1);
  ASSERT_EQ(c.WriteStat(doc, kCalcStatArchive), 1);
  Reopen();

  // One entry per accepted class: 2 and 3.
  EXPECT_EQ(Raw("Pari\\1.108", kItemStatInfo), (std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0}));
  const std::vector<uint8_t> stat = Raw("Pari\\1.108", kItemStat);
  // from, to, count, longest delay, current delay.
  const std::vector<uint8_t> want = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                     3, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(stat, want);
  // Byte 4 is the low byte of the second field; the entries themselves are the same as in the
  // system item.
  EXPECT_EQ(Raw("Pari\\1.108", kItemHStatInfo)[4], 4);
  EXPECT_EQ(Raw("Pari\\1.108", kItemHStat), want);

  ASSERT_EQ(c.ReadStat(doc, nullptr), 1);
  ASSERT_EQ(c.statEntries().size(), 2u);
  EXPECT_EQ(c.statEntries()[1].count, 2u);
  auto row = std::make_unique<BoxRowRec>();
  ASSERT_EQ(c.GetBox(*row, 2, 0), 1);
  EXPECT_EQ(row->empty, 0);
  // The from-value of an entry is the index of its cell, and the count is the text put there.
  EXPECT_STREQ(row->cells[2], " 0 ");
  EXPECT_STREQ(row->cells[3], " 2 ");

  // A forged from-value has no cell; counts beyond the item read as zero
  // entries.
  StatRec forged[2];
  forged[0].from = 200;
  forged[0].count = 9;
  forged[1].from = -4;
  ASSERT_TRUE(WriteRecordArray(doc, "Pari\\1.108", kItemStat, std::span<const StatRec>(forged)));
  ASSERT_EQ(c.ReadStat(doc, nullptr), 1);
  ASSERT_EQ(c.GetBox(*row, 2, 0), 1);
  for (int k = 0; k < kCondBoxCells; ++k)
    EXPECT_STREQ(row->cells[k], "") << k;
  StatInfoRec info;
  // One more than the two entries stored: the first two are read as they are and the third is all
  // zero. A count of -1, tried further down, makes the read fail.
  info.count = 3;
  ASSERT_TRUE(WriteRecord(doc, "Pari\\1.108", kItemStatInfo, info));
  ASSERT_EQ(c.ReadStat(doc, nullptr), 1);
  ASSERT_EQ(c.statEntries().size(), 3u);
  EXPECT_EQ(c.statEntries()[0].count, 9u);
  EXPECT_EQ(c.statEntries()[2].count, 0u);
  EXPECT_EQ(c.statEntries()[2].from, 0);
  info.count = -1;
  ASSERT_TRUE(WriteRecord(doc, "Pari\\1.108", kItemStatInfo, info));
  EXPECT_EQ(c.ReadStat(doc, nullptr), 0);
}

// With no score accepted there are no classes, so the info item says 0 and no entry item is
// created. Reading back then gives 0, as there is nothing to show.
TEST_F(CondDocumentTest, StatisticsWithoutEntriesWriteOnlyTheInfoItem) {
  MakeFolders("Pari\\9.108");
  PariRec rec;  // no accepted class
  ASSERT_TRUE(WriteCondition(doc, "Pari\\9.108", rec, std::span<const PConsRec>()));
  EvenCountKind c(*ctx_, "9.108");
  ASSERT_EQ(c.ReadData(doc, nullptr), 1);
  EXPECT_EQ(c.minAccepted(), -1);
  ASSERT_EQ(c.WriteStat(doc, kCalcStatSystem), 1);
  EXPECT_EQ(Raw("Pari\\9.108", kItemStatInfo), (std::vector<uint8_t>{0, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_FALSE(Exists("Pari\\9.108", kItemStat));
  EXPECT_EQ(c.ReadStat(doc, nullptr), 0);
}

// Loading the Link pulls in the Tra, which first pulls in the Pari element. When the Link then
// reaches that element by its own path it is in the list already, and only the reference is
// counted.
TEST_F(CondDocumentTest, MembersAreLoadedBeforeTheirComposites) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Pari("Pari\\2.108", 2, "Pari statistico");
  Composite("Tra\\5.112", kKindTra, {"Pari\\1.108", "Pari\\2.108", "Pari\\99.108"});
  Composite("Link\\6.113", kKindLink, {"Tra\\5.112", "", "Pari\\1.108"});
  Reopen();
  CCondLista list;
  ASSERT_EQ(LoadOnce("6.113", list), 1);
  // A missing member is not an error for the list, unlike the cycles tested below.
  EXPECT_EQ(list.errors, 0u);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"1.108", "5.112", "6.113"}));
  auto* tra = static_cast<CCondComposita*>(list.GetAt(1));
  auto* link = static_cast<CCondComposita*>(list.GetAt(2));
  // The statistical and the missing member are not counted.
  EXPECT_EQ(tra->memberNames().size(), 3u);
  EXPECT_EQ(tra->memberCount(), 1);
  EXPECT_EQ(tra->memberCaptions(), (std::vector<std::string>{"Pari uno"}));
  // The empty path is skipped.
  EXPECT_EQ(link->memberNames(), (std::vector<std::string>{"5.112", "1.108"}));
  EXPECT_EQ(link->memberCount(), 2);
  const CCondizione* pari = list.GetAt(0);
  EXPECT_EQ(pari->traRefCount(), 1);
  EXPECT_EQ(pari->linkRefCount(), 1);
  EXPECT_EQ(tra->linkRefCount(), 1);
  // The accepted limits come from the range text "1-5" of the composite.
  EXPECT_EQ(tra->minAccepted(), 1);
  EXPECT_EQ(tra->maxAccepted(), 5);

  // Loading again adds nothing.
  EXPECT_EQ(LoadOnce("6.113", list), 0);
  EXPECT_EQ(list.count(), 3);
}

// The second mention finds the element in the list and adds no copy; naming a member twice is not
// an error either.
TEST_F(CondDocumentTest, AMemberNamedTwiceIsLoadedOnce) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Composite("Tra\\10.112", kKindTra, {"Pari\\1.108", "Pari\\1.108"});
  Reopen();
  CCondLista list;
  ASSERT_EQ(LoadOnce("10.112", list), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"1.108", "10.112"}));
  EXPECT_EQ(list.errors, 0u);
}

// The self reference is dropped and reported, but the composite is still loaded with its other
// member, so its member count is 1.
TEST_F(CondDocumentTest, ACompositeThatIncludesItselfIsReported) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Composite("Tra\\7.112", kKindTra, {"Tra\\7.112", "Pari\\1.108"});
  Reopen();
  CCondLista list;
  ASSERT_EQ(LoadOnce("7.112", list), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"1.108", "7.112"}));
  EXPECT_EQ(list.errors, kListErrorCondition);
  EXPECT_EQ(list.GetAt(1)->loadErrors(), kLoadUnreadable);
  EXPECT_EQ(static_cast<CCondComposita*>(list.GetAt(1))->memberCount(), 1);
}

// Loading 8.112 starts 9.113, which names 8.112 again while that is still being loaded. The error
// is set on 9.113, where the circle closes; it keeps only the Pari member, and 8.112 keeps 9.113.
TEST_F(CondDocumentTest, ACycleThroughAnotherCompositeIsReported) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Composite("Tra\\8.112", kKindTra, {"Link\\9.113"});
  Composite("Link\\9.113", kKindLink, {"Tra\\8.112", "Pari\\1.108"});
  Reopen();
  CCondLista list;
  ASSERT_EQ(LoadOnce("8.112", list), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"1.108", "9.113", "8.112"}));
  EXPECT_EQ(list.errors, kListErrorCondition);
  EXPECT_EQ(list.GetAt(1)->loadErrors(), kLoadUnreadable);
  EXPECT_EQ(static_cast<CCondComposita*>(list.GetAt(1))->memberCount(), 1);
  EXPECT_EQ(static_cast<CCondComposita*>(list.GetAt(2))->memberCount(), 1);
}

TEST_F(CondDocumentTest, ADeepChainOfCompositesStopsAndIsReported) {
  Pari("Pari\\1.108", 1, "Pari uno");
  // Six composites more than the limit, each naming the next and the last one naming the Pari
  // element. There is no cycle, so only the nesting limit can stop the loading.
  const int depth = CCondComposita::kMaxNesting + 6;
  for (int i = 0; i < depth; ++i) {
    const std::string next =
        i + 1 < depth ? "Tra\\" + std::to_string(100 + i + 1) + ".112" : "Pari\\1.108";
    Composite("Tra\\" + std::to_string(100 + i) + ".112", kKindTra, {next});
  }
  CCondLista list;
  LoadOnce("100.112", list);
  EXPECT_EQ(list.errors, kListErrorCondition);
  // The answer of LoadOnce is left open; what counts is the reported error and a list that stays
  // within the limit.
  EXPECT_LE(list.count(), CCondComposita::kMaxNesting + 1);
}

TEST_F(CondDocumentTest, CompositeCountsAreCheckedAgainstTheirItems) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Composite("Tra\\5.112", kKindTra, {"Pari\\1.108"});
  // Built directly instead of through the list, so that ReadData can be repeated on one object
  // while the stored items change under it.
  CCondComposita tra(*ctx_, "5.112", CompositeKind::kTra);
  ASSERT_EQ(tra.ReadData(doc, nullptr), 1);
  EXPECT_EQ(tra.memberNames().size(), 1u);

  // More members than the item holds: the missing paths are empty, no
  // member.
  LinkTraRec rec;
  // The item still holds a single path. The count must not be trusted as a length: the 29999 paths
  // beyond the item come out empty and are skipped.
  rec.memberCount = 30000;
  rec.rangeCount = 1;
  ASSERT_TRUE(WriteRecord(doc, "Tra\\5.112", kItemData, rec));
  ASSERT_EQ(tra.ReadData(doc, nullptr), 1);
  EXPECT_EQ(tra.memberNames().size(), 1u);
  // A negative count is no member, never a huge one.
  rec.memberCount = -2;
  ASSERT_TRUE(WriteRecord(doc, "Tra\\5.112", kItemData, rec));
  ASSERT_EQ(tra.ReadData(doc, nullptr), 1);
  EXPECT_TRUE(tra.memberNames().empty());

  // Eleven stored ranges: ten are kept.
  std::vector<RangeRec> ranges(11);
  // The texts are "0" to "10". With ten ranges kept, the highest accepted value is 9; a 10 would
  // mean that the eleventh got in.
  for (int i = 0; i < 11; ++i) {
    ranges[static_cast<size_t>(i)].code = 1;
    SetFieldText(ranges[static_cast<size_t>(i)].text, std::to_string(i));
  }
  ASSERT_TRUE(WriteRecordArray(doc, "Tra\\5.112", kItemRange, std::span<const RangeRec>(ranges)));
  rec.memberCount = 1;
  rec.rangeCount = 11;
  ASSERT_TRUE(WriteRecord(doc, "Tra\\5.112", kItemData, rec));
  ASSERT_EQ(tra.ReadData(doc, nullptr), 1);
  EXPECT_EQ(tra.ranges().Count(), 10);
  EXPECT_EQ(tra.maxAccepted(), 9);

  // A path that fills its 255 bytes is read to the end of its field.
  std::vector<uint8_t> path(255, 'x');
  // The name is what follows the last backslash. With that at index 250, bytes 251 to 254 remain,
  // which gives "xxxx" although no closing zero is stored.
  path[0] = '\\';
  path[250] = '\\';
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath("Tra\\5.112", kItemTra), path.data(), path.size()));
  ASSERT_EQ(tra.ReadData(doc, nullptr), 1);
  EXPECT_EQ(tra.memberNames(), (std::vector<std::string>{"xxxx"}));

  // No ranges and no "range" item: unreadable, as every range kind.
  Composite("Link\\6.113", kKindLink, {"Pari\\1.108"});
  rec.rangeCount = 0;
  ASSERT_TRUE(WriteRecord(doc, "Link\\6.113", kItemData, rec));
  // Removes the stored range as well, so that neither the count nor the item offers one.
  ASSERT_EQ(DestroyElement(doc, "Link\\6.113\\range", nullptr), 1);
  CCondComposita link(*ctx_, "6.113", CompositeKind::kLink);
  EXPECT_EQ(link.ReadData(doc, nullptr), 0);
}

// The answer 0, not -1, shows that the composite was read and then left out for its state. Its
// enabled member is not loaded on its behalf either, so the list stays empty.
TEST_F(CondDocumentTest, ADisabledCompositeLoadsNothing) {
  Pari("Pari\\1.108", 1, "Pari uno");
  Composite("Tra\\5.112", kKindTra, {"Pari\\1.108"}, "1-5", 0);
  CCondLista list;
  EXPECT_EQ(LoadOnce("5.112", list), 0);
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace quintcore
