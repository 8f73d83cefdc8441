// Small helpers of the engine's tests: a scratch folder and raw files.
#ifndef QUINTCORE_TEST_UTIL_H
#define QUINTCORE_TEST_UTIL_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colrec.h"

namespace quintcore::test {

// A fresh folder, removed with its contents on destruction. The process id keeps parallel test
// runs apart, and the serial number separates the folders made within one process.
class ScratchDir {
 public:
  ScratchDir() {
    static int serial = 0;
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("quintcore_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // With an error code, a failed removal is reported instead of thrown; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with null, clears) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // An empty value and an unset variable are different states, so the flag records which one to
    // restore. The text is copied before Set because getenv's pointer may not survive setenv.
    hadOld_ = old != nullptr;
    if (old)
      old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(hadOld_ ? old_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void Set(const char* value) {
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  bool hadOld_ = false;
  std::string old_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Grows the vector with zeros when needed: offset 8 in 10 bytes makes it 12 long.
inline void PutLE32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
  if (bytes.size() < offset + 4)
    bytes.resize(offset + 4);
  byteorder::StoreLE32(bytes.data() + offset, v);
}

// The caller must make sure that offset + 4 bytes exist.
inline uint32_t GetLE32(const std::vector<uint8_t>& bytes, size_t offset) {
  return byteorder::LoadLE32(bytes.data() + offset);
}

// Number n sets bit n - 1 and the kind takes bits 30 and 31, so numbers must lie in 1 to 30:
// Col({1, 30}, 2) gives the word 0xA0000001.
inline TotogolColRec Col(std::initializer_list<int> numbers, uint32_t kind = 0,
                         uint8_t valueByte = 0) {
  TotogolColRec r{};
  uint32_t word = kind << 30;
  for (int n : numbers)
    word |= 1u << (n - 1);
  SetColWord(r, word);
  r.bytes[4] = valueByte;
  return r;
}

inline uint32_t Mask(std::initializer_list<int> numbers) {
  uint32_t word = 0;
  for (int n : numbers)
    word |= 1u << (n - 1);
  return word;
}

}  // namespace quintcore::test

#endif
