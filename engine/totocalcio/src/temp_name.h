// Temporary files of the engine: every one is made empty in the system's
// temporary directory, under a name that begins with a short prefix.
#ifndef TERNACORE_TEMP_NAME_H
#define TERNACORE_TEMP_NAME_H

#include <cstddef>

namespace ternacore {

constexpr size_t kMaxPath = 260;

// Creates a new empty file whose name begins with up to three characters of
// prefix and writes its zero-terminated path into out (kMaxPath bytes).
// Answers false, with out empty, when no file could be made or its path does
// not fit. Safe to call from several threads.
bool MakeTempName(const char* prefix, char* out);

}  // namespace ternacore

#endif
