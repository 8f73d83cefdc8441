// The library's own state: the temporary directory and its file names, the
// library's path and version, and the worker threads that must be joined
// before the library goes away.
#ifndef QUINTCORE_FRAME_H
#define QUINTCORE_FRAME_H

#include <cstdint>
#include <string>

namespace quintcore {

constexpr size_t kMaxPath = 260;  // paths are at most 259 characters

// Compiled in; read by version() with the usual rule.
inline constexpr const char kFileVersion[] = "1, 5, 2, 0";

// Stores the directory for temporary files; answers its length plus 1, or
// 0 (nothing changed) when it is 260 characters or longer.
int32_t SetTempDirectory(const char* directory);

// Writes a fresh temporary file name into out (kMaxPath bytes): the first
// existing directory of $TMP, the stored one, "/" and ".", then prefix
// ("Temp" when null) and a number that no existing file uses. The number
// keeps counting across calls, whether or not the file was ever made; any
// thread may call. Answers the length plus 1, or 0 with out empty when no
// name fits.
int32_t MakeTempName(const char* prefix, char* out);
// The same into a string; empty when no name fits.
std::string MakeTempName(const char* prefix);

// The name a file object goes by: the caller's, or a fresh temporary one
// with prefix when it gives none. A name of 260 characters or more cannot be
// a path here: the answer is empty, so every open and create of it fails.
std::string NameOrTempName(const char* name, const char* prefix);

// Builds the state that temporary names share, once: what must outlive it
// calls this before it is built itself.
void InitFrameState();

// The library's version number, 0 when its own file cannot be found.
uint32_t LibraryVersion();

}  // namespace quintcore

#endif
