// The stored records of the Totogol condition elements: the item "info" of
// every element, the "data" record of each condition kind, the list items
// "pcons", "range", "link" and "tra", and the statistics items the engine
// writes. A record holds its fields in memory as plain members; its bytes
// come only from Encode and go only through Decode (layout.h). A new record
// starts from the values a new element gets.
#ifndef QCRECORDS_RECORDS_H
#define QCRECORDS_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "enginecommon/element_records.h"
#include "qcrecords/kinds.h"
#include "qcrecords/layout.h"

namespace quintcore::records {

// Item names. The storage layer compares names without case, so these are
// the items the engine asks for as "Data", "Range" and so on.
inline constexpr char kItemInfo[] = "info";
inline constexpr char kItemData[] = "data";
inline constexpr char kItemPCons[] = "pcons";
inline constexpr char kItemRange[] = "range";
inline constexpr char kItemLink[] = "link";
inline constexpr char kItemTra[] = "tra";
inline constexpr char kItemStatInfo[] = "StatInfo";
inline constexpr char kItemStat[] = "Stat";
inline constexpr char kItemHStatInfo[] = "HStatInfo";
inline constexpr char kItemHStat[] = "HStat";

// The slot of an element kind (codes 101..125), -1 for any other code.
int KindSlotOfCode(int code);
// The kind code of a slot in use, -1 for a slot that is not.
int KindCodeOfSlot(int slot);
// The kind folder of an element kind (codes 101..125), null for any other.
const char* KindFolderName(int code);
// The member item of a composite kind: "tra" for Tra, "link" for Link,
// null for the others.
const char* MemberItemName(int code);

// RecCode: one byte per score, range or letter slot. 0 not accepted, 1
// accepted ("*"), any other value accepted with the recovery letter whose
// ANSI code it is.
inline constexpr uint8_t kRecCodeNone = 0;
inline constexpr uint8_t kRecCodeStar = 1;

// "" for 0, "*" for 1, otherwise the one character.
std::string RecCodeText(uint8_t code);
// "" gives 0, "*" gives 1, any other text the code of its first character.
uint8_t RecCodeOf(std::string_view text);

// Recovery indexes, as the engine counts them: 0..25 the letters A..Z (either
// case), 26 the star, -1 none.
inline constexpr int8_t kRecIndexNone = -1;
inline constexpr int8_t kRecIndexStar = 26;
inline constexpr int kRecoveryIndexes = 27;
// Letters in either case give their index, 1 and '*' the star; every other
// byte (0, digits, punctuation, bytes above 'z') gives none, so an index is
// always usable on a table of 27.
int8_t RecCodeIndex(uint8_t code);

// Azione rows: byte i is 1 when the condition is tested at level i + 1.
inline constexpr int kAzioneLevels = 8;

// Zero-padded 8-bit text fields. FieldText stops at the first zero or at the
// end of the field, so a field filled to its last byte is still read safely.
std::string FieldText(const char* field, size_t width);
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
// Stores s zero-padded; false (field untouched) when s is longer than
// maxLength (at most the field width).
bool SetFieldText(char* field, size_t width, std::string_view s, size_t maxLength);
template <size_t N>
bool SetFieldText(char (&field)[N], std::string_view s, size_t maxLength = N) {
  return SetFieldText(field, N, s, maxLength);
}

#define QCRECORDS_AZIONE_ALL \
  { 1, 1, 1, 1, 1, 1, 1, 1 }

// ---- Items shared by every element ----

// "info": the record both games and the hosts share.
using enginecommon::InfoItemRec;
// The name cut to 30 characters and zero-padded (the last byte stays 0).
void SetInfoName(InfoItemRec& info, std::string_view name);

// ---- List items ----

// "pcons": one second-level row of a score, 10 bytes.
struct PConsRec {
  static constexpr size_t kSize = 10;
  uint8_t score = 0;
  uint8_t reserved = 0;  // written 0; the engine reads score and this byte as one word
  uint8_t codes[8] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.score);
    f(r.reserved);
    f(r.codes);
  }
};
// The score as the engine takes it: the little-endian word of bytes 0 and 1.
inline uint16_t PConsScoreWord(const PConsRec& row) {
  return static_cast<uint16_t>(row.score | (row.reserved << 8));
}

// "range": one score range, 32 bytes. The text may fill all 31 bytes.
struct RangeRec {
  static constexpr size_t kSize = 32;
  static constexpr size_t kTextLength = 31;
  uint8_t code = 0;
  char text[31] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.code);
    f(r.text);
  }
};

// "link" / "tra": one included element path, 255 bytes.
struct LinkPathRec {
  static constexpr size_t kSize = 255;
  static constexpr size_t kPathLength = 254;  // one byte is kept for the terminator
  char path[255] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.path);
  }
};

// "StatInfo" / "HStatInfo": 8 bytes.
struct StatInfoRec {
  static constexpr size_t kSize = 8;
  int32_t count = 0;  // StatRec entries in the companion item
  int32_t flags = 0;  // statistics flags of the run: 2 system, 4 archive
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.count);
    f(r.flags);
  }
};

// "Stat" / "HStat": one score class, 16 bytes.
struct StatRec {
  static constexpr size_t kSize = 16;
  int32_t from = 0;
  int32_t to = 0;
  uint32_t count = 0;
  uint16_t maxDelay = 0;
  uint16_t curDelay = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.from);
    f(r.to);
    f(r.count);
    f(r.maxDelay);
    f(r.curDelay);
  }
};

// ---- "data" records ----
//
// kCompanion names the list item a record counts: kNone, kRange (rangeCount
// entries of "range") or kPCons (pconsCount entries of "pcons"; a count below
// 1 means none, and no item is written).

enum class Companion { kNone, kRange, kPCons, kMembers };

// Gruppi Condizionati (101), 52 bytes.
struct GruppiCondRec {
  static constexpr size_t kSize = 52;
  static constexpr int16_t kKind = kKindGruppiCondizionati;
  static constexpr Companion kCompanion = Companion::kPCons;
  int16_t state = 1;
  int16_t pconsCount = -1;
  uint8_t group[30] = {};
  uint8_t scores[9] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  uint8_t particolare = 1;
  int16_t companionCount() const { return pconsCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.pconsCount);
    f(r.group);
    f(r.scores);
    f(r.azione);
    f(r.particolare);
  }
};

// Grup. Cond. Multipli (123), 319 bytes.
struct GrupCondMultRec {
  static constexpr size_t kSize = 319;
  static constexpr int16_t kKind = kKindGrupCondMultipli;
  static constexpr Companion kCompanion = Companion::kPCons;
  static constexpr size_t kPathLength = 254;  // a full field would have no terminator
  int16_t state = 1;
  int16_t pconsCount = -1;
  uint8_t scores[9] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  uint8_t particolare = 1;
  int32_t development = 0;
  int32_t columns = 0;
  char columnFile[255] = {};
  char note[32] = {};
  int16_t companionCount() const { return pconsCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.pconsCount);
    f(r.scores);
    f(r.azione);
    f(r.particolare);
    f(Zeros<2>{});
    f(r.development);
    f(r.columns);
    f(r.columnFile);
    f(r.note);
  }
};

// Recuperi (115) and X-Link (119), 32 bytes.
struct RecuperiRec {
  static constexpr size_t kSize = 32;
  static constexpr Companion kCompanion = Companion::kRange;
  static constexpr uint8_t kEndOfLetters = 255;
  int16_t state = 1;
  int16_t rangeCount = 0;
  uint8_t letters[28] = {kEndOfLetters};
  int16_t companionCount() const { return rangeCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.rangeCount);
    f(r.letters);
  }
};
// The letters up to the end mark (or the end of the field).
std::string RecuperiLetters(const RecuperiRec& rec);
// Stores the letters and the end mark, zeroing the bytes after it; false
// (record untouched) for more than 27 letters or a letter byte of 255.
bool SetRecuperiLetters(RecuperiRec& rec, std::string_view letters);

// Cadenza (102), 20 bytes.
struct CadenzaRec {
  static constexpr size_t kSize = 20;
  static constexpr int16_t kKind = kKindCadenza;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  uint8_t scores[10] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.scores);
    f(r.azione);
  }
};

// Distanze (103), 14 bytes.
struct DistanzeRec {
  static constexpr size_t kSize = 14;
  static constexpr int16_t kKind = kKindDistanze;
  static constexpr Companion kCompanion = Companion::kRange;
  int16_t state = 1;
  int16_t type = 0;  // 0 Minima, 1 Massima, 2 Posizioni
  int16_t rangeCount = 0;
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  int16_t companionCount() const { return rangeCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.rangeCount);
    f(r.azione);
  }
};

// Interruzioni (104), 20 bytes.
struct InterruzioniRec {
  static constexpr size_t kSize = 20;
  static constexpr int16_t kKind = kKindInterruzioni;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  int16_t type = 0;  // 0 Naturali, 1 Pari/Dispari
  uint8_t scores[8] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.scores);
    f(r.azione);
  }
};

// Somme (105), 44 bytes.
struct SommeRec {
  static constexpr size_t kSize = 44;
  static constexpr int16_t kKind = kKindSomme;
  static constexpr Companion kCompanion = Companion::kRange;
  static constexpr uint8_t kEmptyValue = 255;
  int16_t state = 1;
  int16_t type = 0;  // 0 Numeri, 1 Quotazioni
  int16_t rangeCount = 0;
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  uint8_t values[30] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  int16_t companionCount() const { return rangeCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.rangeCount);
    f(r.azione);
    f(r.values);
  }
};

// Simmetrie (106), 9 bytes.
struct SimmetrieRec {
  static constexpr size_t kSize = 9;
  static constexpr int16_t kKind = kKindSimmetrie;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  int16_t type = 0;  // 0 Simmetrie, 1 Paralleli
  uint8_t scores[5] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.scores);
  }
};

// Resti (107), 21 bytes.
struct RestiRec {
  static constexpr size_t kSize = 21;
  static constexpr int16_t kKind = kKindResti;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  int16_t modIndex = 0;  // modulus - 2
  uint8_t scores[9] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.modIndex);
    f(r.scores);
    f(r.azione);
  }
};

// Pari (108), 24 bytes.
struct PariRec {
  static constexpr size_t kSize = 24;
  static constexpr int16_t kKind = kKindPari;
  static constexpr Companion kCompanion = Companion::kPCons;
  int16_t state = 1;
  int16_t type = 0;  // 0 Pari, 1 Dispari
  int16_t pconsCount = -1;
  uint8_t scores[9] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  uint8_t particolare = 1;
  int16_t companionCount() const { return pconsCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.type);
    f(r.pconsCount);
    f(r.scores);
    f(r.azione);
    f(r.particolare);
  }
};

// Sequele (109), 29 bytes.
struct SequeleRec {
  static constexpr size_t kSize = 29;
  static constexpr int16_t kKind = kKindSequele;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  int16_t stepIndex = 0;  // 0 N, 1..7 the step
  uint8_t scores[9] = {};
  char pattern[8] = {};  // "P", "p", "D", "d", "*"; may fill the field
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.stepIndex);
    f(r.scores);
    f(r.pattern);
    f(r.azione);
  }
};

// Presenza distanze (110), 12 bytes.
struct PresenzaDistanzeRec {
  static constexpr size_t kSize = 12;
  static constexpr int16_t kKind = kKindPresenzaDistanze;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  int16_t distIndex = 0;  // distance - 1
  uint8_t scores[8] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.distIndex);
    f(r.scores);
  }
};

// Consecutivi (116), 18 bytes. scores[i] belongs to the value i + 1.
struct ConsecutiviRec {
  static constexpr size_t kSize = 18;
  static constexpr int16_t kKind = kKindConsecutivi;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  uint8_t scores[8] = {};
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.scores);
    f(r.azione);
  }
};

// Punto di Attrazione (124), 18 bytes.
struct PuntoAttrazioneRec {
  static constexpr size_t kSize = 18;
  static constexpr int16_t kKind = kKindPuntoAttrazione;
  static constexpr Companion kCompanion = Companion::kPCons;
  int16_t state = 1;
  int16_t direction = -1;  // -1 Diretto, 0 Inverso
  int16_t pconsCount = -1;
  int16_t startPos = 0;  // 0..7
  uint8_t scores[9] = {};
  uint8_t particolare = 1;
  int16_t companionCount() const { return pconsCount; }
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.direction);
    f(r.pconsCount);
    f(r.startPos);
    f(r.scores);
    f(r.particolare);
  }
};

// Posizioni (125), 259 bytes. groups[p][n - 1]: RecCode of number n at
// position p + 1.
struct PosizioniRec {
  static constexpr size_t kSize = 259;
  static constexpr int16_t kKind = kKindPosizioni;
  static constexpr Companion kCompanion = Companion::kNone;
  int16_t state = 1;
  uint8_t azione[8] = QCRECORDS_AZIONE_ALL;
  uint8_t groups[8][30] = {};
  uint8_t scores[9] = {};
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.azione);
    f(r.groups);
    f(r.scores);
  }
};

// Tra (112) and Link (113), 6 bytes: the member paths are in "tra" /
// "link", the ranges in "range".
struct LinkTraRec {
  static constexpr size_t kSize = 6;
  static constexpr Companion kCompanion = Companion::kMembers;
  int16_t state = 1;
  int16_t memberCount = 0;
  int16_t rangeCount = 0;
  template <class R, class F>
  static constexpr void Fields(R& r, F& f) {
    f(r.state);
    f(r.memberCount);
    f(r.rangeCount);
  }
};

#undef QCRECORDS_AZIONE_ALL

static_assert(LayoutSize<PConsRec>() == PConsRec::kSize);
static_assert(LayoutSize<RangeRec>() == RangeRec::kSize);
static_assert(LayoutSize<LinkPathRec>() == LinkPathRec::kSize);
static_assert(LayoutSize<StatInfoRec>() == StatInfoRec::kSize);
static_assert(LayoutSize<StatRec>() == StatRec::kSize);
static_assert(LayoutSize<GruppiCondRec>() == GruppiCondRec::kSize);
static_assert(LayoutSize<GrupCondMultRec>() == GrupCondMultRec::kSize);
static_assert(LayoutSize<RecuperiRec>() == RecuperiRec::kSize);
static_assert(LayoutSize<CadenzaRec>() == CadenzaRec::kSize);
static_assert(LayoutSize<DistanzeRec>() == DistanzeRec::kSize);
static_assert(LayoutSize<InterruzioniRec>() == InterruzioniRec::kSize);
static_assert(LayoutSize<SommeRec>() == SommeRec::kSize);
static_assert(LayoutSize<SimmetrieRec>() == SimmetrieRec::kSize);
static_assert(LayoutSize<RestiRec>() == RestiRec::kSize);
static_assert(LayoutSize<PariRec>() == PariRec::kSize);
static_assert(LayoutSize<SequeleRec>() == SequeleRec::kSize);
static_assert(LayoutSize<PresenzaDistanzeRec>() == PresenzaDistanzeRec::kSize);
static_assert(LayoutSize<ConsecutiviRec>() == ConsecutiviRec::kSize);
static_assert(LayoutSize<PuntoAttrazioneRec>() == PuntoAttrazioneRec::kSize);
static_assert(LayoutSize<PosizioniRec>() == PosizioniRec::kSize);
static_assert(LayoutSize<LinkTraRec>() == LinkTraRec::kSize);

}  // namespace quintcore::records

#endif
