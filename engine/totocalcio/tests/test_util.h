// Small helpers of the engine's tests: a scratch folder, whole-file bytes,
// columns from sign text.
#ifndef TERNACORE_TEST_UTIL_H
#define TERNACORE_TEST_UTIL_H

#include "colrec.h"
#include "single_index.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ternacore::test {

// A fresh folder under the system's temporary directory, removed with its
// contents at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for one scope and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const std::string& value);
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  void Set(const std::string& value);

 private:
  std::string name_, old_;
  bool hadOld_ = false;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t offset);
void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v);

// An item of an open document; empty when it is missing.
std::vector<uint8_t> ReadOpenItem(uint32_t doc, const std::string& item);
// An item of a closed document, opened for the read; empty when missing.
std::vector<uint8_t> ReadDocItem(const std::string& docPath, const std::string& item);

// "1X2" style text, one group per match separated by blanks or commas:
// "1X 1 1 1 1 1 1 1 1 1 1 1 X2". A group "-" is a match without a sign.
TotocalcioColRec Col(const std::string& text);
std::string Text(const TotocalcioColRec& c);

}  // namespace ternacore::test

#endif
