// The typed "Data" records of the kinds read the same bytes as the offsets
// the kinds used to read by number.
#include "conditions/cond_gruppi.h"
#include "conditions/cond_records.h"
#include "conditions/cond_segni.h"
#include "conditions/condizione.h"
#include "conditions/kinds/cond_consecutivi.h"
#include "conditions/kinds/cond_formule.h"
#include "conditions/kinds/cond_interruzioni.h"
#include "conditions/kinds/cond_ordine.h"
#include "conditions/kinds/cond_percentuali.h"
#include "conditions/kinds/cond_punti.h"
#include "conditions/kinds/cond_recuperi.h"
#include "conditions/kinds/cond_sequele.h"
#include "conditions/kinds/cond_simmetrie.h"

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace ternacore::test {
namespace {

// A field as decoded, and where the kind read it before: offset and width.
struct Field {
  const char* name;
  // Points into the static record kept by Held, so it stays valid after decode returns, but its
  // contents change at the next decode of the same record type.
  const void* decoded;
  // Counted in bytes from the start of the element's "Data", which is also the start of the test's
  // byte vector.
  size_t offset;
  size_t size;
};

// One record: its size, the size its kind reads, and its fields decoded
// from the given bytes; count is the entry count decoded (-1 for none).
struct Case {
  const char* kind;
  size_t size;
  // Held separately from size so that the test can compare the two: a record and its kind must
  // agree on the length of the data.
  size_t kindSize;
  // Where the raw entry count lies, or kNoCount for a record without one. The count is checked
  // through DataCount and not as a Field.
  size_t countOffset;
  // Decodes the bytes, sets the count if the record has one, and lists the fields to compare.
  // Bytes that no field covers are not checked.
  std::function<std::vector<Field>(const std::vector<uint8_t>&, int&)> decode;
};

template <class R>
R DecodeAll(const std::vector<uint8_t>& bytes) {
  R rec;
  enginecommon::Decode(bytes.data(), bytes.size(), rec);
  return rec;
}

// The decoded records must outlive the field pointers: one of each, kept.
template <class R>
R& Held(const std::vector<uint8_t>& bytes) {
  // There is one static record for each type R, and the assignment below overwrites it in place.
  // Addresses stay the same between calls, so the fields of one decode must be compared before the
  // same type is decoded again.
  static R rec;
  rec = DecodeAll<R>(bytes);
  return rec;
}

// The largest size_t cannot be an offset into a real record, while 0 could be, so it marks the
// absence of a count without ambiguity.
constexpr size_t kNoCount = SIZE_MAX;

// The table is built once, at the first call, and returned by reference. A new record needs one
// entry here, with its offsets written out by hand and not taken from the record, otherwise the
// comparison would prove nothing.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Consecutivi", ConsecutiviData::kSize, CCondConsecutivi::kDataSize, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         // The fields lie end to end: 2 + 2 + 14 = 18 bytes.
         const auto& r = Held<ConsecutiviData>(b);
         return std::vector<Field>{
             {"state", &r.state, 0, 2}, {"type", &r.type, 2, 2}, {"recCodes", r.recCodes, 4, 14}};
       }},
      {"Formule", FormuleData::kSize, CCondFormuleDerivate::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<FormuleData>(b);
         // EntryCount works on the decoded field, while the test applies DataCount to the raw
         // bytes at countOffset; both must give the same number.
         n = EntryCount(r.itemCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"scoreCodes", r.scoreCodes, 4, 2},
                                   {"runCodes", r.runCodes, 6, 39}};
       }},
      {"Interruzioni", InterruzioniData::kSize, CCondInterruzioni::kDataSize, 4,
       [](const std::vector<uint8_t>& b, int& n) {
         // The count is at 4, between the state and the matches, and bytes 2 and 3 are not
         // compared. The codes follow the 13 matches: 6 + 13 = 19.
         const auto& r = Held<InterruzioniData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"matches", r.matches, 6, 13},
                                   {"recCodes", r.recCodes, 19, 14}};
       }},
      {"Pari", PariData::kSize, CCondPari::kDataSize, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         const auto& r = Held<PariData>(b);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"type", &r.type, 2, 2},
                                   {"recCodes", r.recCodes, 4, 14},
                                   {"selected", r.selected, 18, 13}};
       }},
      {"Sequenze", SequenzeData::kSize, CCondSequenze::kDataSize, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         // The type is a single byte at 2, and the selected matches start at 4, so byte 3 is not
         // compared. Here the matches come before the codes, the reverse of the record above.
         const auto& r = Held<SequenzeData>(b);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"type", &r.type, 2, 1},
                                   {"selected", r.selected, 4, 13},
                                   {"recCodes", r.recCodes, 17, 14}};
       }},
      {"PuntoAttrazione", PuntoAttrazioneData::kSize, CCondPuntoAttrazione::kDataSize, 4,
       [](const std::vector<uint8_t>& b, int& n) {
         // The centre takes one byte at 6 and the codes begin at 8, so byte 7 is left unchecked.
         const auto& r = Held<PuntoAttrazioneData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"diretto", &r.diretto, 2, 2},
                                   {"centre", &r.centre, 6, 1},
                                   {"recCodes", r.recCodes, 8, 14}};
       }},
      {"Percentuali", PercentualiData::kSize, CCondPercentuali::kDataSize, 4,
       [](const std::vector<uint8_t>& b, int& n) {
         // The 39 percentages are three for each of 13 matches, and they push the selected matches
         // to 6 + 39 = 45.
         const auto& r = Held<PercentualiData>(b);
         n = EntryCount(r.rangeCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"percentages", r.percentages, 6, 39},
                                   {"selected", r.selected, 45, 13}};
       }},
      {"PuntiSquadra", PuntiSquadraData::kSize, CCondPuntiSquadra::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<PuntiSquadraData>(b);
         n = EntryCount(r.rangeCount);
         return std::vector<Field>{{"state", &r.state, 0, 2}, {"signs", r.signs, 4, 39}};
       }},
      {"DistanzaColonne", DistanzaColonneData::kSize, CCondDistanzaColonne::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<DistanzaColonneData>(b);
         n = EntryCount(r.rangeCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"reference", r.reference, 4, 13},
                                   {"values", r.values, 17, 39}};
       }},
      {"Recuperi", RecuperiData::kSize, CCondRecuperi::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<RecuperiData>(b);
         n = EntryCount(r.rangeCount);
         return std::vector<Field>{{"state", &r.state, 0, 2}, {"letters", r.letters, 4, 27}};
       }},
      {"Sequele", SequeleData::kSize, CCondSequele::kDataSize, 4,
       [](const std::vector<uint8_t>& b, int& n) {
         // Step and sharing are single bytes at 6 and 8, with bytes 7 and 9 unchecked. From 10 on
         // the arrays follow without gaps: 10 + 14 = 24, 24 + 18 = 42.
         const auto& r = Held<SequeleData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},   {"step", &r.step, 6, 1},
                                   {"sharing", &r.sharing, 8, 1}, {"recCodes", r.recCodes, 10, 14},
                                   {"pattern", r.pattern, 24, 18}, {"selected", r.selected, 42, 13}};
       }},
      {"Simmetrie", SimmetrieData::kSize, CCondSimmetrie::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<SimmetrieData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"paralleli", &r.paralleli, 4, 2},
                                   {"recCodes", r.recCodes, 6, 14},
                                   {"selected", r.selected, 20, 13}};
       }},
      {"Accoppiate", AccoppiateData::kSize, CCondAccoppiateSimmetriche::kDataSize, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         // The step is one byte at 4 and the matches start at 6. The codes come last, at 6 + 13 =
         // 19.
         const auto& r = Held<AccoppiateData>(b);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"couple", &r.couple, 2, 2},
                                   {"step", &r.step, 4, 1},
                                   {"selected", r.selected, 6, 13},
                                   {"recCodes", r.recCodes, 19, 14}};
       }},
      {"ColonneCondizionate", ColonneCondizionateData::kSize,
       CCondGruppiCondizionati::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<ColonneCondizionateData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{
             {"state", &r.state, 0, 2}, {"recCodes", r.recCodes, 4, 14}, {"signs", r.signs, 18, 39}};
       }},
      {"GruppiMultipli", GruppiMultipliData::kSize, CCondGruppiMultipli::kDataSize, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         // Bytes 4 to 7 are not compared. The path is checked as all of its 256 bytes and not as a
         // string, so what follows a terminating zero has to match too.
         const auto& r = Held<GruppiMultipliData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{
             {"state", &r.state, 0, 2}, {"recCodes", r.recCodes, 8, 14}, {"path", r.path, 22, 256}};
       }},
      {"Segni", SegniData::kSize, CCondSegni::kDataSize, 4,
       [](const std::vector<uint8_t>& b, int& n) {
         const auto& r = Held<SegniData>(b);
         n = EntryCount(r.pconsCount);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"sign", &r.sign, 2, 1},
                                   {"recCodes", r.recCodes, 6, 14},
                                   {"chosen", r.chosen, 20, 13}};
       }},
      {"DistanzaSegni", DistanzaSegniData::kSize, CCondDistanzaSegni::kDataSize, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         const auto& r = Held<DistanzaSegniData>(b);
         return std::vector<Field>{{"state", &r.state, 0, 2},
                                   {"sign", &r.sign, 2, 1},
                                   {"recCodes", r.recCodes, 4, 14},
                                   {"chosen", r.chosen, 18, 13}};
       }},
      {"Link/Tra", CompositeData::kSize, 6, 2,
       [](const std::vector<uint8_t>& b, int& n) {
         // The members are the count under test; the number of ranges is compared as an ordinary
         // field. The expected size is the literal 6, three values of two bytes.
         const auto& r = Held<CompositeData>(b);
         n = EntryCount(r.memberCount);
         return std::vector<Field>{{"state", &r.state, 0, 2}, {"rangeCount", &r.rangeCount, 4, 2}};
       }},
      {"variant", VariantHead::kSize, 4, kNoCount,
       [](const std::vector<uint8_t>& b, int&) {
         // Just the first four bytes, state and variant: the data {1, 0, 9, 0} gives state 1 and
         // variant 9.
         const auto& r = Held<VariantHead>(b);
         return std::vector<Field>{{"state", &r.state, 0, 2}, {"variant", &r.variant, 2, 2}};
       }},
  };
  return cases;
}

// Decoded fields are compared by their memory, so a two-byte field passes only if it is held in
// the same byte order as in the data. This checks position, width and order together.
TEST(DataRecordsTest, TypedFieldsReadTheBytesOfTheOldOffsets) {
  // A pattern of distinct bytes; then every byte 0xFF, so that each count
  // is negative and must count none.
  for (int pattern = 0; pattern < 2; ++pattern) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.kind);
      EXPECT_EQ(c.size, c.kindSize);
      std::vector<uint8_t> bytes(c.size);
      // 37 is odd, so the values repeat only after 256 bytes and a field read from a wrong offset
      // shows up. A count at 2 reads 85 + 122 * 256 = 31317; one at 4 gets the bytes 159 and 196,
      // whose top bit already makes it negative in the first pattern.
      for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = pattern == 0 ? static_cast<uint8_t>(i * 37 + 11) : 0xFF;
      // Starts at -1 so that a decode that forgets to set the count is noticed: a negative count
      // in the data must come out as none.
      int count = -1;
      for (const Field& f : c.decode(bytes, count)) {
        // An assertion and not an expectation, because the memcmp below would otherwise read past
        // the end of the vector.
        ASSERT_LE(f.offset + f.size, bytes.size()) << f.name;
        EXPECT_EQ(std::memcmp(f.decoded, bytes.data() + f.offset, f.size), 0) << f.name;
      }
      // The guard is needed before the offset is used: adding kNoCount to the data pointer would
      // leave the vector.
      if (c.countOffset != kNoCount) {
        EXPECT_EQ(count, DataCount(bytes.data() + c.countOffset));
      }
    }
  }
}

}  // namespace
}  // namespace ternacore::test
