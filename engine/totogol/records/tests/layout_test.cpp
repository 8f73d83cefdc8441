// The stored bytes of each record at the offsets the document format fixes.
#include "qcrecords/layout.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "qcrecords/records.h"

namespace quintcore::records {
namespace {

// Copies the fixed-size array into a vector, so that ExpectAt takes records of different sizes
// through one type.
template <class R>
std::vector<uint8_t> Bytes(const R& rec) {
  const RecordBytes<R> b = Encode(rec);
  return std::vector<uint8_t>(b.begin(), b.end());
}

void ExpectAt(const std::vector<uint8_t>& bytes, size_t offset, std::initializer_list<int> want,
              const char* what) {
  size_t i = offset;
  for (int b : want) {
    // A fatal failure returns from this helper only; the calling test goes on with its next check.
    ASSERT_LT(i, bytes.size()) << what;
    EXPECT_EQ(bytes[i], b) << what << " byte " << i;
    ++i;
  }
}

TEST(RecordLayoutTest, GroupAndRecoveryKinds) {
  GruppiCondRec g;
  // The first and last entries of an array are set where possible, so a wrong start or length
  // shows at its edges.
  g.state = 2;
  g.group[0] = 1;
  g.group[29] = 1;
  g.scores[3] = kRecCodeStar;
  g.scores[4] = 'B';
  g.azione[7] = 0;
  g.particolare = 0;
  std::vector<uint8_t> b = Bytes(g);
  // Integers are stored low byte first, and the unset pconsCount of -1 becomes FF FF.
  ExpectAt(b, 0, {2, 0, 0xFF, 0xFF}, "state, pconsCount -1");
  ExpectAt(b, 4, {1}, "group[0]");
  // The 30 group bytes fill offsets 4 to 33, which puts scores at 34.
  ExpectAt(b, 33, {1}, "group[29]");
  ExpectAt(b, 34 + 3, {1, 'B'}, "scores 3, 4");
  ExpectAt(b, 43, {1, 1, 1, 1, 1, 1, 1, 0}, "azione");
  ExpectAt(b, 51, {0}, "particolare");

  GrupCondMultRec m;
  m.pconsCount = 2;
  m.scores[8] = 'C';
  m.particolare = 0;
  m.development = 9;
  // Four different bytes make the order visible: 4, 3, 2, 1 in the item.
  m.columns = 0x01020304;
  ASSERT_TRUE(SetFieldText(m.columnFile, "/c/file.qcf", GrupCondMultRec::kPathLength));
  ASSERT_TRUE(SetFieldText(m.note, "nota"));
  b = Bytes(m);
  ExpectAt(b, 2, {2, 0}, "pconsCount");
  ExpectAt(b, 12, {'C'}, "scores[8]");
  // Eight azione bytes from 13, particolare at 21, then two reserved zeros that bring development
  // to offset 24.
  ExpectAt(b, 13, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, "azione, particolare, reserved");
  ExpectAt(b, 24, {9, 0, 0, 0, 4, 3, 2, 1}, "development, columns");
  ExpectAt(b, 32, {'/', 'c'}, "columnFile");
  ExpectAt(b, 32 + 11, {0}, "columnFile padding");
  // columnFile takes 255 bytes from 32, so 286 is its last byte and note starts at 287.
  ExpectAt(b, 286, {0, 'n', 'o', 't', 'a', 0}, "note");
  ExpectAt(b, 318, {0}, "note padding");

  RecuperiRec r;
  r.rangeCount = 3;
  ASSERT_TRUE(SetRecuperiLetters(r, "BD"));
  b = Bytes(r);
  // State 1 and count 3 take two bytes each; the letters 66 and 68 follow with the end mark 255
  // behind them.
  ExpectAt(b, 0, {1, 0, 3, 0, 66, 68, 255, 0}, "Recuperi");

  PConsRec p;
  p.score = 5;
  p.codes[0] = 'A';
  p.codes[7] = kRecCodeStar;
  b = Bytes(p);
  ExpectAt(b, 0, {5, 0, 'A', 0, 0, 0, 0, 0, 0, 1}, "PConsRec");

  RangeRec range;
  range.code = 'B';
  ASSERT_TRUE(SetFieldText(range.text, "3-5,7"));
  b = Bytes(range);
  // The code takes one byte and the text the other 31, up to offset 31.
  ExpectAt(b, 0, {'B', '3', '-', '5', ',', '7', 0}, "RangeRec");
  ExpectAt(b, 31, {0}, "RangeRec padding");
}

TEST(RecordLayoutTest, GridAndRangeKinds) {
  CadenzaRec c;
  c.scores[9] = 'Z';
  c.azione[0] = 0;
  std::vector<uint8_t> b = Bytes(c);
  ExpectAt(b, 0, {1, 0}, "Cadenza state");
  // Ten scores from offset 2 put the last at 11. The 1 after azione[0] is the default of
  // azione[1].
  ExpectAt(b, 11, {'Z', 0, 1}, "Cadenza scores[9], azione");

  DistanzeRec d;
  d.type = 2;
  d.rangeCount = -1;
  b = Bytes(d);
  ExpectAt(b, 2, {2, 0, 0xFF, 0xFF, 1}, "Distanze");

  InterruzioniRec in;
  in.type = 1;
  in.scores[7] = 'Q';
  b = Bytes(in);
  ExpectAt(b, 2, {1, 0}, "Interruzioni type");
  ExpectAt(b, 11, {'Q', 1}, "Interruzioni scores[7], azione");

  SommeRec s;
  s.rangeCount = 2;
  s.values[0] = 7;
  b = Bytes(s);
  ExpectAt(b, 4, {2, 0, 1}, "Somme rangeCount, azione");
  // Values not set stay 255, so the 7 is followed by 255 up to the last value at offset 43.
  ExpectAt(b, 14, {7, 255}, "Somme values");
  ExpectAt(b, 43, {255}, "Somme values[29]");

  SimmetrieRec sim;
  sim.scores[4] = 1;
  ExpectAt(Bytes(sim), 8, {1}, "Simmetrie scores[4]");

  RestiRec rest;
  rest.modIndex = 7;
  rest.scores[8] = 'A';
  b = Bytes(rest);
  ExpectAt(b, 2, {7, 0}, "Resti modIndex");
  ExpectAt(b, 12, {'A', 1}, "Resti scores[8], azione");

  PariRec pari;
  pari.type = 1;
  pari.scores[0] = 'K';
  b = Bytes(pari);
  ExpectAt(b, 0, {1, 0, 1, 0, 0xFF, 0xFF, 'K'}, "Pari");
  ExpectAt(b, 15, {1, 1, 1, 1, 1, 1, 1, 1, 1}, "Pari azione, particolare");

  SequeleRec seq;
  seq.stepIndex = 3;
  ASSERT_TRUE(SetFieldText(seq.pattern, "PpDd*"));
  b = Bytes(seq);
  ExpectAt(b, 2, {3, 0}, "Sequele stepIndex");
  // The pattern is 8 bytes wide; its three unused bytes are zero before azione starts at 21.
  ExpectAt(b, 13, {'P', 'p', 'D', 'd', '*', 0, 0, 0, 1}, "Sequele pattern, azione");

  PresenzaDistanzeRec pd;
  pd.distIndex = 22;
  pd.scores[7] = 'E';
  b = Bytes(pd);
  ExpectAt(b, 2, {22, 0}, "Presenza distanze");
  ExpectAt(b, 11, {'E'}, "Presenza distanze scores[7]");

  ConsecutiviRec cons;
  cons.scores[0] = 'A';
  b = Bytes(cons);
  // Index 0 stands for the value 1 here, unlike the kinds whose scores start at 0.
  ExpectAt(b, 2, {'A'}, "Consecutivi value 1");
  ExpectAt(b, 10, {1}, "Consecutivi azione");

  PuntoAttrazioneRec pa;
  pa.startPos = 7;
  pa.scores[8] = 'H';
  b = Bytes(pa);
  ExpectAt(b, 0, {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0}, "Punto di Attrazione");
  ExpectAt(b, 16, {'H', 1}, "Punto di Attrazione scores[8], particolare");

  PosizioniRec pos;
  pos.groups[0][0] = 1;
  pos.groups[7][29] = 'C';
  pos.scores[0] = 'D';
  b = Bytes(pos);
  ExpectAt(b, 2, {1}, "Posizioni azione");
  ExpectAt(b, 10, {1}, "Posizioni position 1, number 1");
  // Eight rows of 30 bytes start at offset 10, so the last cell is 10 + 210 + 29 = 249 and scores
  // begin at 250.
  ExpectAt(b, 10 + 30 * 7 + 29, {'C', 'D'}, "Posizioni position 8, number 30; scores");

  LinkTraRec lt;
  lt.memberCount = 4;
  lt.rangeCount = 2;
  ExpectAt(Bytes(lt), 0, {1, 0, 4, 0, 2, 0}, "LinkTraRec");
}

TEST(RecordLayoutTest, ItemRecordsOfEveryElement) {
  InfoItemRec info;
  info.kindSlot = 21;
  SetInfoName(info, "Attrazione");
  std::vector<uint8_t> b = Bytes(info);
  // The slot takes four bytes and the name 31, from offset 4 to 34.
  ExpectAt(b, 0, {21, 0, 0, 0, 'A'}, "InfoItemRec");
  ExpectAt(b, 34, {0}, "InfoItemRec last byte");

  StatRec st;
  st.from = -1;
  st.to = 3;
  // 0x10000 sets only the third byte, which shows that count is wider than the two 16-bit delays
  // after it.
  st.count = 0x10000;
  st.maxDelay = 0x0102;
  st.curDelay = 5;
  ExpectAt(Bytes(st), 0, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 1, 0, 2, 1, 5, 0}, "StatRec");
}

TEST(RecordLayoutTest, PrefixDecodeKeepsTheFieldsItDoesNotHold) {
  PariRec stored;
  stored.particolare = 0;
  stored.pconsCount = 3;
  stored.scores[2] = 'B';
  const RecordBytes<PariRec> bytes = Encode(stored);
  PariRec engine;  // particolare 1
  // The first 23 bytes end just before particolare at offset 23. The stored 0 is therefore not
  // seen and the default 1 stays, while the fields before it are replaced.
  Decode(bytes.data(), 23, engine);
  EXPECT_EQ(engine.pconsCount, 3);
  EXPECT_EQ(engine.scores[2], 'B');
  EXPECT_EQ(engine.particolare, 1);
  // A size past the record reads the record only.
  PariRec whole;
  // The buffer holds one encoded record, so reading the full 1000 bytes would run past its end.
  Decode(bytes.data(), 1000, whole);
  EXPECT_EQ(whole.particolare, 0);
}

TEST(RecordLayoutTest, DecodeIgnoresReservedBytes) {
  GrupCondMultRec rec;
  RecordBytes<GrupCondMultRec> bytes = Encode(rec);
  // Offsets 22 and 23 are the reserved bytes. What they hold must not reach the record, and
  // encoding writes them as zero again.
  bytes[22] = 0xAA;
  bytes[23] = 0x55;
  GrupCondMultRec back;
  Decode(bytes.data(), bytes.size(), back);
  const RecordBytes<GrupCondMultRec> again = Encode(back);
  EXPECT_EQ(again[22], 0);
  EXPECT_EQ(again[23], 0);
}

}  // namespace
}  // namespace quintcore::records
