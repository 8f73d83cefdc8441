// One stored item of each shared element record, as fixed bytes, and the
// record it holds. The engines' tests and the hosts' tests check their
// readers and writers against the same bytes, so the two sides agree.
#ifndef ENGINECOMMON_TESTS_ELEMENT_RECORDS_PIN_H
#define ENGINECOMMON_TESTS_ELEMENT_RECORDS_PIN_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "enginecommon/element_records.h"

namespace enginecommon::test {

// size zero bytes with the given runs written at their offsets.
inline std::vector<uint8_t> PinImage(size_t size,
                                     std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> runs) {
  std::vector<uint8_t> out(size, 0);
  for (const auto& [at, bytes] : runs)
    std::memcpy(out.data() + at, bytes.data(), bytes.size());
  return out;
}

inline std::vector<uint8_t> Text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Slot 3, "Pronostico 7".
inline InfoItemRec PinnedInfo() {
  InfoItemRec r;
  r.kindSlot = 3;
  std::memcpy(r.name, "Pronostico 7", 12);
  return r;
}
inline std::vector<uint8_t> PinnedInfoBytes() {
  return PinImage(35, {{0, {3, 0, 0, 0}}, {4, Text("Pronostico 7")}});
}

// Matches 1-3 developed, 4 integral, 5 and 30 in section 1, the rest out;
// development 9.
inline TotogolPronosticoRec PinnedPronostico() {
  TotogolPronosticoRec r;
  r.codes[0] = r.codes[1] = r.codes[2] = 3;
  r.codes[3] = 4;
  r.codes[4] = r.codes[29] = 1;
  r.development = 9;
  return r;
}
inline std::vector<uint8_t> PinnedPronosticoBytes() {
  return PinImage(31, {{0, {3, 3, 3, 4, 1}}, {29, {1, 9}}});
}

// Enabled, 1234 columns of 8 numbers in "/col/trecento.qcf", noted
// "Trecento".
inline PronFileRec PinnedPronFile() {
  PronFileRec r;
  r.enabled = 1;
  r.columns = 1234;
  r.development = 8;
  std::memcpy(r.path, "/col/trecento.qcf", 17);
  std::memcpy(r.note, "Trecento", 8);
  return r;
}
inline std::vector<uint8_t> PinnedPronFileBytes() {
  return PinImage(299, {{0, {1, 0, 0, 0, 0xD2, 0x04, 0, 0, 8, 0, 0, 0}},
                        {12, Text("/col/trecento.qcf")},
                        {267, Text("Trecento")}});
}

}  // namespace enginecommon::test

#endif
