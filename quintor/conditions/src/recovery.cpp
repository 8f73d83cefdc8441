/*
 * Keeps the table of recovery codes and works out which codes the conditions of a file use. RecBit
 * turns a code into a bit, and the Build functions walk the enabled conditions and collect masks
 * with weights. RefreshRecMasks stores the result in one of two process-wide lists, ordinary or
 * link, from which RecoveryScoreBounds computes its limits. Those lists describe the file as it
 * was at the last refresh, so they must be refreshed or cleared when it changes. ListRecConditions
 * does not use them and reads the file directly.
 */
#include "quintor/conditions/recovery.h"

#include "quintor/conditions/ranges.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/text.h"

#include <QStringList>

namespace quintor::conditions {
namespace {

// Bytes per stored table entry: the letter in byte 0, the description from byte 1.
constexpr int kEntrySize = 32;

// Any base other than kBaseOrdinary selects the link list; built() splits the same way.
RecMaskList& family(uint8_t base) {
  static RecMaskList ordinary, link;
  return base == kBaseOrdinary ? ordinary : link;
}
bool& built(uint8_t base) {
  static bool ordinary = false, link = false;
  return base == kBaseOrdinary ? ordinary : link;
}

// A zero code marks a score that is not accepted.
int acceptedScores(const std::array<uint8_t, 10>& scores) {
  int n = 0;
  for (uint8_t c : scores) n += c != 0 ? 1 : 0;
  return n;
}

// The second-level entry of a score kind: the codes of its matrix, and the
// star bit when some accepted score has no row of its own.
uint32_t secondMask(const PConsMatrix& matrix, int16_t count, const std::array<uint8_t, 10>& scores, uint8_t base) {
  uint32_t mask = MaskOfMatrix(matrix, base);
  // With three accepted scores and a count of 2, one score has no row and the star bit is added;
  // with a count of 3 it is not.
  if (count < acceptedScores(scores)) mask |= kStarBit;
  return mask;
}

// Joins the codes of the lines into one mask; a code outside the base's letters adds nothing.
uint32_t rangeMask(const std::vector<RangeItem>& ranges, uint8_t base) {
  uint32_t mask = 0;
  for (const RangeItem& r : ranges) mask |= RecBit(rec::RecCodeOf(shell::ToAnsi(r.code)), base);
  return mask;
}

// The masks of the eight positions of a Posizioni condition; every one
// holds the star bit.
std::array<uint32_t, 8> positionMasks(uint32_t file, const QString& element) {
  std::array<uint32_t, 8> masks{};
  rec::PosizioniRec r;
  // If the record cannot be read, each position keeps just the star bit.
  const bool read = ReadRecordItem(file, element, rec::kItemData, r);
  for (int p = 0; p < 8; ++p) {
    masks[size_t(p)] = kStarBit;
    if (read) masks[size_t(p)] |= MaskOfCodes(r.groups[p], 30, kBaseOrdinary);
  }
  return masks;
}

int64_t columnsOf(uint32_t file, const QString& element) {
  rec::GrupCondMultRec r;
  // Preset so that a read that fills nothing gives weight 0, which adds nothing to the score
  // bounds.
  r.columns = 0;
  ReadRecordItem(file, element, rec::kItemData, r);
  return r.columns;
}

struct KindFolder {
  int slot;
  int code;
  QString folder;
};

// Condition kind folders in slot order, but the recovery sums.
std::vector<KindFolder> conditionFolders() {
  std::vector<KindFolder> out;
  const shell::ElementKindTable& kinds = shell::ElementKinds();
  for (int slot = 0; slot < shell::kKindSlots; ++slot) {
    const shell::ElementKindRec& k = kinds[size_t(slot)];
    if (k.inUse == 0 || k.nodeType != 3 || !shell::IsConditionKind(k.kindCode)) continue;
    if (k.kindCode == rec::kKindRecuperi || k.kindCode == rec::kKindXLink) continue;
    out.push_back({slot, k.kindCode, QString::fromUtf8(k.name)});
  }
  return out;
}

bool enabled(uint32_t file, int code, const QString& element) {
  // Only bit 0 counts, so a state of 2 is not enabled.
  return (ReadElementState(file, code, element) & 1) != 0;
}

void addRangeCondition(uint32_t file, const QString& element, int code, uint8_t base, RecMaskList& list) {
  std::vector<RangeItem> ranges;
  LoadRangesByKind(file, element, code, ranges);
  // The flag covers the whole list: once one condition overlaps it stays set, and later ones need
  // no test.
  if (!list.overlap && RangesOverlap(ParseRangeList(ranges))) list.overlap = true;
  // masks and weights run in parallel, so each push to one needs a push to the other.
  list.masks.push_back(rangeMask(ranges, base));
  list.weights.push_back(1);
}

}  // namespace

// Entry 0 is the star and the letters follow: for the ordinary table entry 3 is "C" with "Tipo C".
RecoveryTable DefaultRecuperiTable(bool ordinary) {
  RecoveryTable t;
  t[0] = {QStringLiteral("*"), QStringLiteral("Punteggi")};
  const char base = ordinary ? 'A' : 'a';
  for (int k = 1; k < kRecoveryEntries; ++k) {
    const QString letter(QLatin1Char(char(base + k - 1)));
    t[size_t(k)] = {letter, QStringLiteral("Tipo ") + letter};
  }
  return t;
}

QByteArray RecuperiTableBytes(const RecoveryTable& table) {
  // Starting from zeros leaves the unused tail of each description zero-filled.
  QByteArray bytes(kRecoveryEntries * kEntrySize, '\0');
  for (int k = 0; k < kRecoveryEntries; ++k) {
    char* entry = bytes.data() + k * kEntrySize;
    const std::string letter = shell::ToAnsi(table[size_t(k)].letter.left(1));
    entry[0] = letter.empty() ? '\0' : letter[0];
    const std::string text =
        shell::ToAnsi(shell::TrimBlanks(table[size_t(k)].description).left(int(kRecoveryDescription)));
    for (size_t i = 0; i < text.size() && i < kRecoveryDescription; ++i) entry[1 + i] = text[i];
  }
  return bytes;
}

// Only complete entries are read: 70 bytes fill entries 0 and 1, and the rest keep their defaults.
RecoveryTable RecuperiTableFromBytes(const QByteArray& bytes) {
  RecoveryTable t;
  for (int k = 0; k < kRecoveryEntries && (k + 1) * kEntrySize <= bytes.size(); ++k) {
    const char* entry = bytes.constData() + k * kEntrySize;
    t[size_t(k)].letter = entry[0] == '\0' ? QString() : shell::FromAnsi(std::string_view(entry, 1));
    t[size_t(k)].description = shell::BytesToString(entry + 1, kEntrySize - 1).left(int(kRecoveryDescription));
  }
  return t;
}

// table is assigned only on success, so after a failure the caller still has its old contents.
bool ReadRecuperiTable(uint32_t file, RecoveryTable& table, const QString& item) {
  QByteArray bytes;
  if (file == 0 || !ReadWholeItem(file, item, bytes, 1u << 16) || bytes.size() < kRecoveryEntries * kEntrySize) {
    shell::ShowError(5, false, {QStringLiteral("(definizione dei recuperi)")});
    return false;
  }
  table = RecuperiTableFromBytes(bytes);
  return true;
}

bool WriteRecuperiTable(uint32_t file, const RecoveryTable& table, const QString& item) {
  const QByteArray bytes = RecuperiTableBytes(table);
  if (file == 0 || !WriteItemBytes(file, item, bytes.constData(), uint32_t(bytes.size()))) {
    shell::ShowError(3);
    return false;
  }
  return true;
}

// Maps base to bit 0 and the 25 codes after it to bits 1 to 25: with base 'A', 'C' gives 4. The
// star has its own bit; zero and codes outside that span give 0, so unused slots can be passed in
// freely.
uint32_t RecBit(uint8_t code, uint8_t base) {
  if (code == 0) return 0;
  if (code == rec::kRecCodeStar) return kStarBit;
  if (code < base || code > base + 25) return 0;
  return uint32_t(1) << (code - base);
}

uint32_t MaskOfCodes(const uint8_t* codes, size_t n, uint8_t base) {
  uint32_t mask = 0;
  for (size_t i = 0; i < n; ++i) mask |= RecBit(codes[i], base);
  return mask;
}

uint32_t MaskOfMatrix(const PConsMatrix& matrix, uint8_t base) {
  uint32_t mask = 0;
  for (const auto& row : matrix) mask |= MaskOfCodes(row.data(), row.size(), base);
  return mask;
}

// The number of masks differs from the number of conditions. A range kind adds one, a Posizioni
// condition nine (its scores and eight positions), and the other score kinds two: the codes of the
// scores, then those of the matrix.
RecMaskList BuildOrdinaryRecMasks(uint32_t file) {
  RecMaskList list;
  for (const KindFolder& k : conditionFolders()) {
    if (k.code == rec::kKindLink) continue;
    for (const QString& element : KindElements(file, k.folder)) {
      if (!enabled(file, k.code, element)) continue;
      if (k.code == rec::kKindDistanze || k.code == rec::kKindSomme || k.code == rec::kKindTra) {
        addRangeCondition(file, element, k.code, kBaseOrdinary, list);
        continue;
      }
      std::array<uint8_t, 10> scores{};
      int16_t count = 0;
      PConsMatrix matrix{};
      RetrieveScoresByKind(file, element, k.code, scores, count, matrix);
      // A condition of this kind counts once per column, in both of its masks.
      const int64_t weight = k.code == rec::kKindGrupCondMultipli ? columnsOf(file, element) : 1;
      list.masks.push_back(MaskOfCodes(scores.data(), scores.size(), kBaseOrdinary));
      list.weights.push_back(weight);
      if (k.code == rec::kKindPosizioni) {
        for (uint32_t m : positionMasks(file, element)) {
          list.masks.push_back(m);
          list.weights.push_back(1);
        }
        continue;
      }
      list.masks.push_back(secondMask(matrix, count, scores, kBaseOrdinary));
      list.weights.push_back(weight);
    }
  }
  return list;
}

RecMaskList BuildLinkRecMasks(uint32_t file) {
  RecMaskList list;
  const int slot = shell::FindKindSlot(1, rec::kKindLink);
  // Without a slot for the link kind the list stays empty.
  if (slot < 0) return list;
  for (const QString& element : KindElements(file, shell::KindName(slot))) {
    if (!enabled(file, rec::kKindLink, element)) continue;
    addRangeCondition(file, element, rec::kKindLink, kBaseLink, list);
  }
  return list;
}

// Replaces the list for this base; the other base keeps its own.
void RefreshRecMasks(uint32_t file, uint8_t base) {
  family(base) = base == kBaseOrdinary ? BuildOrdinaryRecMasks(file) : BuildLinkRecMasks(file);
  built(base) = true;
}

void ClearRecMasks(uint8_t base) {
  family(base) = RecMaskList{};
  built(base) = false;
}

bool HasRecMasks(uint8_t base) { return built(base); }
// The reference is to the shared list, so a later refresh or clear changes what the caller sees.
const RecMaskList& RecMasks(uint8_t base) { return family(base); }

// Needs RefreshRecMasks first, since an empty list gives bounds of 0. A mask that shares any code
// with the request raises highest, but only one equal to it raises lowest. For request 1 and masks
// 1, 3 and 4 of weight 1, the bounds are 1 and 2. closed turns false when the list holds
// overlapping ranges.
void RecoveryScoreBounds(uint32_t mask, uint8_t base, int64_t& lowest, int64_t& highest, bool& closed) {
  lowest = 0;
  highest = 0;
  closed = true;
  // An empty request matches nothing and counts as closed, whatever the list holds.
  if (mask == 0) return;
  const RecMaskList& list = family(base);
  for (size_t i = 0; i < list.masks.size(); ++i) {
    const int64_t w = base == kBaseOrdinary && i < list.weights.size() ? list.weights[i] : 1;
    if ((list.masks[i] & mask) != 0) highest += w;
    if (list.masks[i] == mask) lowest += w;
  }
  closed = !list.overlap;
}

// Finds the conditions that use the given letter. Disabled ones are listed as well, with their
// state in the result. A missing file, the star or a letter outside the base gives an empty list.
std::vector<RecCondition> ListRecConditions(uint32_t file, uint8_t base, const QString& letter) {
  std::vector<RecCondition> out;
  const std::string code = shell::ToAnsi(letter.left(1));
  if (file == 0 || code.empty() || code[0] == '*') return out;
  const uint32_t d = RecBit(uint8_t(code[0]), base);
  if (d == 0) return out;
  for (const KindFolder& k : conditionFolders()) {
    // Link conditions are searched only for the link base, and other kinds only for the ordinary
    // one.
    if ((base == kBaseLink) != (k.code == rec::kKindLink)) continue;
    for (const QString& element : KindElements(file, k.folder)) {
      bool match = false;
      if (IsRangeKind(k.code)) {
        std::vector<RangeItem> ranges;
        LoadRangesByKind(file, element, k.code, ranges);
        match = (rangeMask(ranges, base) & d) != 0;
      } else {
        std::array<uint8_t, 10> scores{};
        int16_t count = 0;
        PConsMatrix matrix{};
        RetrieveScoresByKind(file, element, k.code, scores, count, matrix);
        match = (MaskOfCodes(scores.data(), scores.size(), base) & d) != 0;
        // Posizioni conditions keep their second-level codes per position, so their matrix is not
        // consulted.
        if (!match && k.code == rec::kKindPosizioni) {
          for (uint32_t m : positionMasks(file, element)) match = match || (m & d) != 0;
        } else if (!match) {
          match = (secondMask(matrix, count, scores, base) & d) != 0;
        }
      }
      if (!match) continue;
      InfoItemRec info;
      // An element whose info cannot be read is left out, even though its codes match.
      if (!ReadInfoItem(file, element, info)) continue;
      out.push_back({element, InfoName(info), k.slot, ReadElementState(file, k.code, element),
                     FormatItemDate(file, element)});
    }
  }
  return out;
}

// Only ever sets a flag to true. The caller must initialise both, and can then gather the answer
// over several slots.
void GetRecTablesOfKind(int slot, bool& ordinary, bool& link) {
  const shell::ElementKindRec* k = shell::KindRow(slot);
  if (k == nullptr || k->inUse == 0 || k->nodeType != 3 || !shell::IsConditionKind(k->kindCode)) return;
  if (k->kindCode == rec::kKindRecuperi || k->kindCode == rec::kKindXLink) return;
  if (k->kindCode == rec::kKindLink)
    link = true;
  else
    ordinary = true;
}

}  // namespace quintor::conditions
