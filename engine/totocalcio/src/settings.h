// Where the Totocalcio main program keeps the historical archive.
#ifndef TERNACORE_SETTINGS_H
#define TERNACORE_SETTINGS_H

#include <cstdint>

namespace ternacore {

// Reads "Directory" "Storico" of the Totocalcio settings into buffer (260
// bytes, zero-terminated on success). Answers 1, or 0 when the key or the
// value is missing or the value does not fit.
int32_t ReadStoricoPath(char* buffer);

}  // namespace ternacore

#endif
