/*
 * Walks the 13 section bytes and builds one reducer per distinct section, passing its ownership to
 * the callback. An error ends the walk, but reducers already handed over stay with the receiver.
 */
#include "sezioni.h"

#include <cstring>
#include <new>

#include "calcolo.h"
#include "pronostico.h"

namespace ternacore {

uint32_t LoadSectionReducers(uint32_t file, const char* elementPath, const uint8_t* sections,
                             const std::function<bool(std::unique_ptr<CRiduttore>)>& take) {
  uint8_t walk[13];
  // The walk needs its own copy because handled sections are zeroed in it: 2, 0, 2, 1 loads
  // section 2 once, then section 1.
  std::memcpy(walk, sections, sizeof walk);
  for (int m = 0; m < 13; ++m) {
    const int s = walk[m];
    if (s == 0 || s == 255) continue;
    char path[kMaxPath];
    int8_t adat[26];
    if (!ElementItemPath(path, elementPath, "Adat", s) ||
        !ReadItemStart(file, path, adat, sizeof adat) ||
        !ElementItemPath(path, elementPath, "Rid", s))
      return kErrSection;
    std::unique_ptr<CRiduttore> reducer(new (std::nothrow) CRiduttore(path, adat, adat + 13));
    if (!reducer) return kErrMemory;
    if (const uint32_t bits = reducer->LoadReducer(file)) return bits;
    if (!take(std::move(reducer))) return 0;
    for (int later = m + 1; later < 13; ++later)
      if (walk[later] == s) walk[later] = 0;
  }
  return 0;
}

}  // namespace ternacore
