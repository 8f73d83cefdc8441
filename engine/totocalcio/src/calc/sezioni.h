// The reducers of the reduced sections of a prognosis.
#ifndef TERNACORE_CALC_SEZIONI_H
#define TERNACORE_CALC_SEZIONI_H

#include <cstdint>
#include <functional>
#include <memory>

#include "riduttore.h"

namespace ternacore {

// For every section number 1..254 of the 13 section bytes, in the order of
// its first match: reads "<element>\Adat<n>", loads the reducer
// "<element>\Rid<n>" and hands it to take, which answers false to stop.
// Answers 0, or the error bit: 0x40 a section item missing or unreadable,
// 0x80 no memory.
uint32_t LoadSectionReducers(uint32_t file, const char* elementPath, const uint8_t* sections,
                             const std::function<bool(std::unique_ptr<CRiduttore>)>& take);

}  // namespace ternacore

#endif
