// The library's version text, in the "major, minor, build, revision" form
// that hosts read from the library file.
#ifndef TERNACORE_FILE_VERSION_H
#define TERNACORE_FILE_VERSION_H

namespace ternacore {

inline constexpr const char kFileVersion[] = "1, 5, 2, 0";

}  // namespace ternacore

#endif
