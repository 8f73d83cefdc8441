// Condition items written into a compound document and read back.
#include "qcrecords/store.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_doc.h"

namespace quintcore::records {
namespace {

using test::DocTest;

// Every byte of every field set from a running pattern that never gives 0,
// so a field that went astray or was dropped shows.
struct PatternFiller : layout::FieldWalker<PatternFiller> {
  explicit PatternFiller(uint8_t seed) : next(seed) {}
  // Reserved bytes take nothing from the pattern, since no field holds them.
  void Reserved(size_t) {}
  template <class U>
  void Integer(U& v) {
    // The value is built in the unsigned type, low byte first, so the shifts never touch a sign
    // bit. The bytes 181 and 0x5A make 0x5AB5.
    std::make_unsigned_t<U> bits = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
      bits = static_cast<decltype(bits)>(bits | (static_cast<decltype(bits)>(Take()) << (8 * i)));
    v = static_cast<U>(bits);
  }
  uint8_t Take() {
    // Seed 24 gives 24 * 7 + 13 = 181, then 1280, which is 0 in a byte and is returned as 0x5A.
    // next itself stays 0, so the following value is 13.
    next = static_cast<uint8_t>(next * 7 + 13);
    return next == 0 ? 0x5A : next;
  }
  uint8_t next;
};

// Different seeds give different contents, so entries stored in the wrong order or twice are
// noticed.
template <class R>
R Patterned(uint8_t seed) {
  R rec;
  PatternFiller f(seed);
  R::Fields(rec, f);
  return rec;
}

template <class R>
std::vector<uint8_t> Bytes(const R& rec) {
  const RecordBytes<R> b = Encode(rec);
  return std::vector<uint8_t>(b.begin(), b.end());
}

// The pattern leaves an arbitrary number in the count, which has to be set to the entries really
// passed before a write. The member is looked up at compile time, and a record with neither count
// is left alone.
template <class R>
void SetCount(R& rec, int16_t n) {
  if constexpr (requires { rec.pconsCount; })
    rec.pconsCount = n;
  else if constexpr (requires { rec.rangeCount; })
    rec.rangeCount = n;
}

// Being a template, the fixture has a base that depends on the record type, which is why the test
// body reaches its members through this.
template <class R>
class RecordRoundTripTest : public DocTest {};

using DataRecords =
    ::testing::Types<GruppiCondRec, GrupCondMultRec, RecuperiRec, CadenzaRec, DistanzeRec,
                     InterruzioniRec, SommeRec, SimmetrieRec, RestiRec, PariRec, SequeleRec,
                     PresenzaDistanzeRec, ConsecutiviRec, PuntoAttrazioneRec, PosizioniRec>;
TYPED_TEST_SUITE(RecordRoundTripTest, DataRecords);

TYPED_TEST(RecordRoundTripTest, StoredBytesAreTheEncodedBytes) {
  using R = TypeParam;
  // The folder name matches no particular kind, as the same path serves each record type in the
  // list.
  const std::string element = "Kind\\7.101";
  this->MakeFolders(element);
  R rec = Patterned<R>(static_cast<uint8_t>(R::kSize));
  std::vector<uint8_t> side;
  if constexpr (R::kCompanion == Companion::kRange) {
    // Three ranges are passed with a count of 2, so the third must not reach the item.
    SetCount(rec, 2);
    const RangeRec ranges[3] = {Patterned<RangeRec>(1), Patterned<RangeRec>(2),
                                Patterned<RangeRec>(3)};
    ASSERT_TRUE(WriteCondition(this->doc, element, rec, std::span<const RangeRec>(ranges)));
    side = EncodeArray(ranges, 2);
  } else if constexpr (R::kCompanion == Companion::kPCons) {
    SetCount(rec, 2);
    const PConsRec rows[2] = {Patterned<PConsRec>(4), Patterned<PConsRec>(5)};
    ASSERT_TRUE(WriteCondition(this->doc, element, rec, std::span<const PConsRec>(rows)));
    side = EncodeArray(rows, 2);
  } else {
    ASSERT_TRUE(WriteCondition(this->doc, element, rec));
  }
  this->Reopen();

  // The raw bytes are compared before the reader is used, so a writer and a reader that err in the
  // same way cannot hide each other's mistake.
  EXPECT_EQ(this->Raw(element, kItemData), Bytes(rec));
  R back;
  if constexpr (R::kCompanion == Companion::kRange) {
    EXPECT_EQ(this->Raw(element, kItemRange), side);
    std::vector<RangeRec> ranges;
    ASSERT_TRUE(ReadCondition(this->doc, element, back, ranges));
    EXPECT_EQ(EncodeArray(ranges.data(), ranges.size()), side);
  } else if constexpr (R::kCompanion == Companion::kPCons) {
    EXPECT_EQ(this->Raw(element, kItemPCons), side);
    std::vector<PConsRec> rows;
    ASSERT_TRUE(ReadCondition(this->doc, element, back, rows));
    EXPECT_EQ(EncodeArray(rows.data(), rows.size()), side);
  } else {
    ASSERT_TRUE(ReadCondition(this->doc, element, back));
    EXPECT_FALSE(this->Exists(element, kItemRange));
    EXPECT_FALSE(this->Exists(element, kItemPCons));
  }
  // Records are compared in encoded form, which covers every stored field without needing a
  // comparison operator.
  EXPECT_EQ(Bytes(back), Bytes(rec));
}

TEST_F(DocTest, NoSecondLevelIsStoredAsMinusOneWithoutItem) {
  const std::string element = "Gruppi Condizionati\\42.101";
  MakeFolders(element);
  GruppiCondRec rec;
  rec.scores[3] = RecCodeOf("*");
  rec.scores[4] = RecCodeOf("B");
  // pconsCount keeps its default of -1, which goes with an empty span: the data item is written
  // and no row item.
  ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const PConsRec>()));
  Reopen();
  const std::vector<uint8_t> raw = Raw(element, kItemData);
  ASSERT_EQ(raw.size(), 52u);
  EXPECT_EQ(raw[2], 0xFF);
  EXPECT_EQ(raw[3], 0xFF);
  // Scores start at 34, after the 4 bytes of state and count and the 30 of group. The star is
  // stored as 1 and not as the character '*'.
  EXPECT_EQ(raw[34 + 3], 1);
  EXPECT_EQ(raw[34 + 4], 66);
  EXPECT_FALSE(Exists(element, kItemPCons));
  GruppiCondRec back;
  // The vector starts with three rows to show that the reader empties it.
  std::vector<PConsRec> rows(3);
  ASSERT_TRUE(ReadCondition(doc, element, back, rows));
  EXPECT_EQ(back.pconsCount, -1);
  EXPECT_TRUE(rows.empty());
}

TEST_F(DocTest, ACountOfZeroLeavesTheOlderItemUnread) {
  const std::string element = "Pari\\3.108";
  MakeFolders(element);
  PariRec rec;
  rec.pconsCount = 1;
  PConsRec row;
  row.score = 2;
  row.codes[0] = 'A';
  ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const PConsRec>(&row, 1)));
  rec.pconsCount = 0;
  // The second write replaces the data item only, so the row item of the first stays behind.
  // Readers must go by the count, not by the item being there.
  ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const PConsRec>()));
  Reopen();
  EXPECT_EQ(Raw(element, kItemPCons).size(), 10u);  // nothing deletes it
  PariRec back;
  std::vector<PConsRec> rows;
  ASSERT_TRUE(ReadCondition(doc, element, back, rows));
  EXPECT_TRUE(rows.empty());
}

TEST_F(DocTest, WritersRefuseCountsBeyondTheEntriesGiven) {
  const std::string element = "Distanze\\5.103";
  MakeFolders(element);
  DistanzeRec rec;
  rec.rangeCount = 2;
  RangeRec one;
  // Storing two ranges from a span of one would read past its end; the refusal comes before the
  // range item is created.
  EXPECT_FALSE(WriteCondition(doc, element, rec, std::span<const RangeRec>(&one, 1)));
  EXPECT_FALSE(Exists(element, kItemRange));
}

TEST_F(DocTest, ColumnFilePathKeepsItsTerminator) {
  const std::string element = "Grup. Cond. Multipli\\9.123";
  MakeFolders(element);
  GrupCondMultRec rec;
  const std::string path254(254, 'p');
  // 255 characters would fill the whole field, so the limit of 254 keeps one byte for the
  // terminator.
  EXPECT_FALSE(SetFieldText(rec.columnFile, path254 + "q", GrupCondMultRec::kPathLength));
  ASSERT_TRUE(SetFieldText(rec.columnFile, path254, GrupCondMultRec::kPathLength));
  ASSERT_TRUE(WriteCondition(doc, element, rec, std::span<const PConsRec>()));
  Reopen();
  const std::vector<uint8_t> raw = Raw(element, kItemData);
  // 32 bytes of fixed fields, 255 of path and 32 of note make 319.
  ASSERT_EQ(raw.size(), 319u);
  EXPECT_EQ(raw[22], 0);
  EXPECT_EQ(raw[23], 0);
  EXPECT_EQ(raw[32 + 253], 'p');
  EXPECT_EQ(raw[32 + 254], 0);

  // A field filled by another writer is read up to its end, never past it.
  std::vector<uint8_t> full = raw;
  // Overwrites the terminator too, so the path runs straight into the note and only the field
  // width ends it.
  std::memset(full.data() + 32, 'x', 255);
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, kItemData), full.data(), full.size()));
  GrupCondMultRec back;
  ASSERT_TRUE(ReadRecord(doc, element, kItemData, back));
  EXPECT_EQ(FieldText(back.columnFile), std::string(255, 'x'));
}

TEST_F(DocTest, RecuperiAndSommeStoreTheirMarks) {
  const std::string rec = "Recuperi\\11.115";
  const std::string somme = "Somme\\12.105";
  MakeFolders(rec);
  MakeFolders(somme);
  RecuperiRec r;
  ASSERT_TRUE(SetRecuperiLetters(r, "BD"));
  ASSERT_TRUE(WriteCondition(doc, rec, r, std::span<const RangeRec>()));
  ASSERT_TRUE(WriteCondition(doc, somme, SommeRec{}, std::span<const RangeRec>()));
  Reopen();
  const std::vector<uint8_t> raw = Raw(rec, kItemData);
  // Two 16-bit fields and 28 letter bytes make 32.
  ASSERT_EQ(raw.size(), 32u);
  EXPECT_EQ(raw[4], 66);
  EXPECT_EQ(raw[5], 68);
  EXPECT_EQ(raw[6], 255);
  EXPECT_FALSE(Exists(rec, kItemRange));  // a count of 0 writes no "range"
  const std::vector<uint8_t> s = Raw(somme, kItemData);
  ASSERT_EQ(s.size(), 44u);
  // The 30 values from offset 14 to the end are 255 in a record where none was set.
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 14, s.end()), std::vector<uint8_t>(30, 255));
}

TEST_F(DocTest, LinkTraRoundTrip) {
  const std::string element = "Tra\\20.112";
  MakeFolders(element);
  LinkTraRec rec;
  rec.state = 2;
  rec.memberCount = 2;
  rec.rangeCount = 1;
  RangeRec range;
  range.code = 'B';
  ASSERT_TRUE(SetFieldText(range.text, "3-5"));
  const std::string paths[2] = {"Gruppi Condizionati\\4.101", "Link\\9.113"};
  ASSERT_TRUE(WriteLinkTra(doc, element, kKindTra, rec, std::span<const RangeRec>(&range, 1),
                           std::span<const std::string>(paths)));
  Reopen();
  EXPECT_EQ(Raw(element, kItemData), (std::vector<uint8_t>{2, 0, 2, 0, 1, 0}));
  const std::vector<uint8_t> members = Raw(element, kItemTra);
  // Two members of 255 bytes each; an entry keeps its full width however short its path is.
  ASSERT_EQ(members.size(), 510u);
  // Building the string from a bare pointer works because the entry is zero-padded behind the
  // path.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(members.data())), paths[0]);
  EXPECT_EQ(members[paths[0].size()], 0);
  EXPECT_EQ(members[254], 0);
  // The second entry starts at the fixed step of 255, not right after the first path.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(members.data() + 255)), paths[1]);
  EXPECT_EQ(Raw(element, kItemRange).size(), 32u);

  LinkTraRec back;
  std::vector<RangeRec> ranges;
  std::vector<std::string> names;
  ASSERT_TRUE(ReadLinkTraPaths(doc, element, kKindTra, back, ranges, names));
  EXPECT_EQ(back.state, 2);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], paths[0]);
  EXPECT_EQ(names[1], paths[1]);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(FieldText(ranges[0].text), "3-5");
  // The member item belongs to the kind.
  EXPECT_FALSE(ReadLinkTraPaths(doc, element, kKindLink, back, ranges, names));
}

TEST_F(DocTest, LinkTraWriterRefusesWhatTheReaderCouldNotRead) {
  const std::string element = "Link\\21.113";
  MakeFolders(element);
  LinkTraRec rec;
  rec.memberCount = 1;
  // One character more than a member entry accepts.
  const std::string longPath(255, 'x');
  EXPECT_FALSE(
      WriteLinkTra(doc, element, kKindLink, rec, {}, std::span<const std::string>(&longPath, 1)));
  // Two paths against a memberCount of 1.
  const std::string two[2] = {"a\\1.101", "a\\2.101"};
  EXPECT_FALSE(WriteLinkTra(doc, element, kKindLink, rec, {}, std::span<const std::string>(two)));
  // The count matches this time, so the refusal can only come from the kind, which has no member
  // item.
  EXPECT_FALSE(
      WriteLinkTra(doc, element, kKindRecuperi, rec, {}, std::span<const std::string>(two, 1)));
  // Not even the data item is there, which shows that the three refusals came before any write.
  EXPECT_FALSE(Exists(element, kItemData));
  // No members: the member item is there, empty.
  rec.memberCount = 0;
  ASSERT_TRUE(WriteLinkTra(doc, element, kKindLink, rec, {}, {}));
  EXPECT_TRUE(Raw(element, kItemLink).empty());
  EXPECT_TRUE(Exists(element, kItemLink));
}

TEST_F(DocTest, ShortItemsAndCountsPastTheItemReadAsZero) {
  const std::string element = "Pari\\8.108";
  MakeFolders(element);
  // Ten bytes hold state, type, a count of 3 and the first four scores, since scores start at
  // offset 6. scores[4] at offset 10 is the first one missing.
  const uint8_t shortData[10] = {1, 0, 0, 0, 3, 0, 'A'};
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, kItemData), shortData, sizeof shortData));
  PariRec rec;
  ASSERT_TRUE(ReadRecord(doc, element, kItemData, rec));
  EXPECT_EQ(rec.pconsCount, 3);
  EXPECT_EQ(rec.scores[0], 'A');
  EXPECT_EQ(rec.scores[4], 0);  // past the item
  // A fresh record has 1 here, so 0 shows that the missing bytes were decoded as zeros and the
  // default did not survive.
  EXPECT_EQ(rec.azione[0], 0);
  EXPECT_EQ(rec.particolare, 0);

  // One row of 10 bytes, while the read below asks for three; the other 20 bytes come back as
  // zeros.
  const uint8_t oneRow[10] = {2, 0, 'A'};
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, kItemPCons), oneRow, sizeof oneRow));
  std::vector<PConsRec> rows;
  ASSERT_TRUE(ReadPconsRows(doc, element, 3, rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(PConsScoreWord(rows[0]), 2);
  EXPECT_EQ(PConsScoreWord(rows[2]), 0);
  // The largest count a 16-bit field can hold needs 327670 bytes, well below the prefix limit of
  // 16777216.
  ASSERT_TRUE(ReadPconsRows(doc, element, 32767, rows));
  EXPECT_EQ(rows.size(), 32767u);
  // A size no record can count is refused.
  std::vector<RangeRec> ranges;
  // The item exists, so only the size can be the reason: 1048576 ranges of 32 bytes are 33554432
  // bytes, twice the limit.
  EXPECT_FALSE(ReadRecordArray(doc, element, kItemPCons, size_t{1} << 20, ranges));
  EXPECT_TRUE(ranges.empty());
  // Counts below 1 read nothing, without needing the item.
  EXPECT_TRUE(ReadRanges(doc, element, -1, ranges));
  EXPECT_TRUE(ReadRanges(doc, element, 0, ranges));
  // The first count that has to open the item, and this element has no range item.
  EXPECT_FALSE(ReadRanges(doc, element, 1, ranges));
}

TEST_F(DocTest, ZeroByteReadsNeedTheItem) {
  const std::string element = "Somme\\2.105";
  MakeFolders(element);
  std::vector<RangeRec> ranges;
  // Unlike ReadRanges with a count of 0, the array read opens the item even for zero entries and
  // fails without it.
  EXPECT_FALSE(ReadRecordArray(doc, element, kItemRange, 0, ranges));
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, kItemRange), nullptr, 0));
  EXPECT_TRUE(ReadRecordArray(doc, element, kItemRange, 0, ranges));
  std::vector<uint8_t> whole;
  // A maxSize of 0 still accepts an empty item.
  EXPECT_TRUE(ReadWholeItem(doc, ItemPath(element, kItemRange), nullptr, 0, whole));
  const uint8_t two[2] = {1, 2};
  ASSERT_TRUE(WriteItemBytes(doc, ItemPath(element, kItemRange), two, 2));
  // Two bytes against a limit of 1: nothing of the item is returned.
  EXPECT_FALSE(ReadWholeItem(doc, ItemPath(element, kItemRange), nullptr, 1, whole));
  EXPECT_TRUE(whole.empty());
}

TEST_F(DocTest, InfoReadThroughAnEnumeration) {
  const std::string element = "Cadenza\\31.102";
  MakeFolders(element);
  InfoItemRec info;
  info.kindSlot = KindSlotOfCode(kKindCadenza);
  SetInfoName(info, "Cadenza 1");
  ASSERT_TRUE(WriteInfoItem(doc, element, info));
  Reopen();
  EnumContext ctx{};
  ElementStatusRec scratch{};
  ElementInfoRec entry{};
  ASSERT_NE(EnumStart(doc, "Cadenza", &ctx, &scratch), 0);
  // A return of 0 means an entry was delivered, while EnumStart reports success with a nonzero
  // value.
  ASSERT_EQ(EnumGetNext(&ctx, &scratch, &entry), 0u);
  InfoItemRec back;
  // The entry name is relative to the walked folder, and the context makes the read start there
  // although doc is passed too.
  EXPECT_TRUE(ReadInfoItem(doc, FieldText(entry.name), back, &ctx));
  EXPECT_EQ(back.kindSlot, 6);
  EXPECT_EQ(FieldText(back.name), "Cadenza 1");
  // From inside the Cadenza folder, the full path would look for a second Cadenza folder below it.
  EXPECT_FALSE(ReadInfoItem(doc, element, back, &ctx));  // relative to the folder
  EnumStop(doc, &ctx, &scratch);
  // Without a context the same full path starts at the document and is found.
  EXPECT_TRUE(ReadInfoItem(doc, element, back));
}

TEST_F(DocTest, RetrieveScoresClearsTheWholeArray) {
  const std::string cadenza = "Cadenza\\1.102";
  const std::string cons = "Consecutivi\\2.116";
  const std::string attr = "Punto di Attrazione\\3.124";
  const std::string dist = "Distanze\\4.103";
  for (const std::string* e : {&cadenza, &cons, &attr, &dist})
    MakeFolders(*e);
  CadenzaRec c;
  c.scores[0] = 'A';
  c.scores[9] = 1;
  ConsecutiviRec k;
  k.scores[0] = 'B';  // the value 1
  PuntoAttrazioneRec p;
  p.scores[8] = 'C';
  p.pconsCount = 2;
  DistanzeRec d;
  d.rangeCount = 2;
  RangeRec ranges[2];
  ranges[0].code = 'D';
  ranges[1].code = 1;
  ASSERT_TRUE(WriteCondition(doc, cadenza, c));
  ASSERT_TRUE(WriteCondition(doc, cons, k));
  // The record counts two rows, so two must be passed even though their contents do not matter
  // here.
  const PConsRec rows[2];
  ASSERT_TRUE(WriteCondition(doc, attr, p, std::span<const PConsRec>(rows)));
  ASSERT_TRUE(WriteCondition(doc, dist, d, std::span<const RangeRec>(ranges)));

  // The array is left unset and numConsec starts at 7, so a value the call fails to write can show
  // up.
  uint8_t scores[10];
  int16_t numConsec = 7;
  ASSERT_TRUE(RetrieveScores(doc, cadenza, kKindCadenza, scores, numConsec));
  EXPECT_EQ(scores[9], 1);
  EXPECT_EQ(numConsec, 0);
  ASSERT_TRUE(RetrieveScores(doc, cons, kKindConsecutivi, scores, numConsec));
  // The record's first score belongs to the value 1 and lands at index 1, leaving index 0 empty.
  // The star left at index 9 by the previous call must be gone.
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(scores[1], 'B');
  EXPECT_EQ(scores[9], 0);
  // Puts the star back at index 9, so the next kind, with nine scores, has something to clear.
  ASSERT_TRUE(RetrieveScores(doc, cadenza, kKindCadenza, scores, numConsec));
  ASSERT_TRUE(RetrieveScores(doc, attr, kKindPuntoAttrazione, scores, numConsec));
  EXPECT_EQ(scores[8], 'C');
  EXPECT_EQ(scores[9], 0);
  EXPECT_EQ(numConsec, 2);
  ASSERT_TRUE(RetrieveScores(doc, dist, kKindDistanze, scores, numConsec));
  // Distanze has no score array; the codes of its ranges are returned in their stored order.
  EXPECT_EQ(scores[0], 'D');
  EXPECT_EQ(scores[1], 1);
  EXPECT_EQ(scores[2], 0);
  EXPECT_EQ(RetrieveRangeCount(doc, dist, kKindDistanze), 2);

  EXPECT_FALSE(RetrieveScores(doc, "Cadenza\\99.102", kKindCadenza, scores, numConsec));
  // A failed read also clears the scores and the count, so results of the previous call cannot be
  // taken for this element's.
  EXPECT_EQ(std::vector<uint8_t>(scores, scores + 10), std::vector<uint8_t>(10, 0));
  EXPECT_EQ(numConsec, 0);
  EXPECT_EQ(RetrieveRangeCount(doc, "Somme\\98.105", kKindSomme), 0);
}

}  // namespace
}  // namespace quintcore::records
