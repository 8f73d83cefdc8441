// The version number of an engine library from its version text
// ("1, 5, 2, 0"): first × 2^24 + (second mod 256) × 2^16 + (third mod 65536).
// Separators are commas or points, blanks around them are skipped; the
// fourth number is not used. Text without three numbers gives 0.
#ifndef ENGINECOMMON_VERSION_TEXT_H
#define ENGINECOMMON_VERSION_TEXT_H

#include <cstdint>

namespace enginecommon {

uint32_t ParseVersionText(const char* text);

}  // namespace enginecommon

#endif
