// The recovery tables of a system (a description per letter), the bit of
// a recovery code, and the mask lists from which the Recuperi and X-Link
// editors learn the reachable range of a recovery sum.
//
// "Tabella Recuperi" / "TabRecuperi Link", 864 bytes: 27 entries of 32
//   OFFSET SIZE DESCRIPTION
//   0      1    letter (ANSI code; 0: entry not listed)
//   1      31   description, at most 30 characters, zero-padded
// Entry 0 is "*" "Punteggi", entries 1..26 the letters from the family's
// base with "Tipo " and the letter.
#pragma once

#include "quintor/conditions/grid.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace quintor::conditions {

inline constexpr int kRecoveryEntries = 27;
inline constexpr uint8_t kBaseOrdinary = 'A';
inline constexpr uint8_t kBaseLink = 'a';
inline constexpr char kItemTabellaRecuperi[] = "Tabella Recuperi";
inline constexpr char kItemTabRecuperiLink[] = "TabRecuperi Link";
inline constexpr size_t kRecoveryDescription = 30;

struct RecoveryEntry {
  QString letter;       // one character, or empty
  QString description;  // at most 30 characters
  bool operator==(const RecoveryEntry&) const = default;
};
using RecoveryTable = std::array<RecoveryEntry, kRecoveryEntries>;

RecoveryTable DefaultRecuperiTable(bool ordinary);
QByteArray RecuperiTableBytes(const RecoveryTable& table);
RecoveryTable RecuperiTableFromBytes(const QByteArray& bytes);
// Message 5 " (definizione dei recuperi)" when it cannot be read (the table
// stays as it was), message 3 when it cannot be written.
bool ReadRecuperiTable(uint32_t file, RecoveryTable& table, const QString& item);
bool WriteRecuperiTable(uint32_t file, const RecoveryTable& table, const QString& item);

// The bit of a code in a family: 0 none, 1 the star bit, a letter of the
// family its bit 0..25. A code outside the family (a letter of the other
// family, "*" kept as 42, any other byte) has no bit.
uint32_t RecBit(uint8_t code, uint8_t base);
uint32_t MaskOfCodes(const uint8_t* codes, size_t n, uint8_t base);
uint32_t MaskOfMatrix(const PConsMatrix& matrix, uint8_t base);

// One family's list: a mask per sub-condition, its weight, and whether a
// contributing range condition has overlapping ranges.
struct RecMaskList {
  std::vector<uint32_t> masks;
  std::vector<int64_t> weights;
  bool overlap = false;
};

// Built from the enabled conditions of the system: the ordinary family
// over every condition kind but Link, X-Link and Recuperi; the link family
// over the Link conditions.
RecMaskList BuildOrdinaryRecMasks(uint32_t file);
RecMaskList BuildLinkRecMasks(uint32_t file);
// The family's list as the editors keep it; rebuilt at each fill.
void RefreshRecMasks(uint32_t file, uint8_t base);
void ClearRecMasks(uint8_t base);
bool HasRecMasks(uint8_t base);
const RecMaskList& RecMasks(uint8_t base);
// lowest: weights of the entries equal to mask; highest: of those sharing a
// bit with it; closed unless the family's ranges overlap. Mask 0: 0, 0,
// closed.
void RecoveryScoreBounds(uint32_t mask, uint8_t base, int64_t& lowest, int64_t& highest, bool& closed);

// A condition listed under a letter in a tool window.
struct RecCondition {
  QString path;
  QString name;
  int slot = 0;
  int16_t state = 0;
  QString modified;
};
// Every condition (of every state) of the family that uses the letter;
// "*" lists nothing.
std::vector<RecCondition> ListRecConditions(uint32_t file, uint8_t base, const QString& letter);

// Which tool window a kind's changes concern: Link the link one, the other
// condition kinds but Recuperi and X-Link the ordinary one.
void GetRecTablesOfKind(int slot, bool& ordinary, bool& link);

}  // namespace quintor::conditions
