// The record logic of the condition kinds, apart from their windows: the
// check before a save, the equality that tells an edit, and the section
// check against the development of the enabled prognosis.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>

#include <cstdint>

namespace quintor::conditions {

// Consecutivi (116): scores[v - 1] is the code of the value v.
struct ConsecutiviLogic {
  using Record = rec::ConsecutiviRec;
  static constexpr int kCells = 8;
  static constexpr int kFirstScore = 1;
  // Some score and some Azione flag set; otherwise message 1.
  static bool Validate(const Record& r);
  static bool Same(const Record& a, const Record& b);
};

// The section check: false when the stored condition asks for more than a
// section of development slen can give. pronost is the 30 codes of the
// enabled prognosis (Gruppi Condizionati: a number of the group must be
// developed, code 3). A record that cannot be read counts as all zero.
bool SezCondiz(uint32_t file, const QString& element, int kindCode, int slen, const uint8_t* pronost = nullptr);

}  // namespace quintor::conditions

namespace quintor::conditions {

// The engine keeps statistics of the element from the last calculation:
// the system's "flags" say so and its "StatInfo" is of a system run.
bool HasStatistics(uint32_t file, const QString& element);

}  // namespace quintor::conditions
