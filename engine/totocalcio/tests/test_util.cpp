/*
 * Gives the tests temporary surroundings, whole-file access and a readable form for columns.
 * Scratch folders and environment changes are undone by destructors, so they last for one scope.
 * Column text is parsed into one mask per match and packed, and the reverse direction prints such
 * masks for comparisons. Items of a document are read through a handle that is closed again before
 * the bytes are returned.
 */
#include "test_util.h"

#include <docstore.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace ternacore::test {

ScratchDir::ScratchDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tcoreXXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer; the
  // path stays empty when it fails.
  if (mkdtemp(templ.data())) path_ = templ;
  EXPECT_FALSE(path_.empty());
}

ScratchDir::~ScratchDir() {
  // The overload with an error code reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

EnvOverride::EnvOverride(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  hadOld_ = old != nullptr;
  // The old value is copied before Set, because setenv may invalidate the pointer from getenv.
  if (old) old_ = old;
  Set(value);
}

EnvOverride::~EnvOverride() {
  // A variable that was unset is removed again, not left behind as an empty one.
  if (hadOld_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

void EnvOverride::Set(const std::string& value) { setenv(name_.c_str(), value.c_str(), 1); }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened yields an empty vector, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t o) {
  // at() throws when fewer than four bytes remain at the offset.
  return uint32_t{b.at(o)} | uint32_t{b.at(o + 1)} << 8 | uint32_t{b.at(o + 2)} << 16 |
         uint32_t{b.at(o + 3)} << 24;
}

void PutLe32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(o + i) = static_cast<uint8_t>(v >> (8 * i));
}

TotocalcioColRec Col(const std::string& text) {
  uint8_t signs[kMatches] = {};
  int m = 0;
  bool inGroup = false;
  for (char ch : text) {
    if (ch == ' ' || ch == ',') {
      // Only a separator that ends a group moves to the next match, so repeated blanks do no harm.
      // In "1X - 2" the masks are 3, 0 and 4: the dash opens a group but sets no bit.
      if (inGroup) ++m;
      inGroup = false;
      continue;
    }
    if (m >= kMatches) break;
    inGroup = true;
    if (ch == '1') signs[m] |= 1;
    if (ch == 'X') signs[m] |= 2;
    if (ch == '2') signs[m] |= 4;
  }
  if (inGroup) ++m;
  // Too few groups fail the test but do not stop it; the remaining matches keep mask 0.
  EXPECT_EQ(m, kMatches) << text;
  TotocalcioColRec c;
  PackSigns(signs, c);
  return c;
}

std::string Text(const TotocalcioColRec& c) {
  std::string s;
  for (int m = 0; m < kMatches; ++m) {
    if (m) s += ' ';
    const unsigned mask = GetSign(c, m);
    // Signs come out in the order 1, X, 2 whatever order Col was given, so "X1" returns as "1X".
    if (!mask) s += '-';
    if (mask & 1) s += '1';
    if (mask & 2) s += 'X';
    if (mask & 4) s += '2';
  }
  return s;
}

std::vector<uint8_t> ReadOpenItem(uint32_t doc, const std::string& item) {
  std::vector<uint8_t> bytes;
  ItemHandle h{};
  // Any answer but 1 counts as a missing item, and there is then no handle to close.
  if (OpenItem(doc, item.c_str(), 0, &h) != 1) return bytes;
  ElementInfoRec info{};
  StatItem(&h, &info, nullptr);
  bytes.resize(info.sizeLow);
  if (!bytes.empty()) ReadItem(&h, bytes.data(), info.sizeLow);
  CloseItem(&h);
  return bytes;
}

std::vector<uint8_t> ReadDocItem(const std::string& docPath, const std::string& item) {
  const uint32_t doc = OpenXFile(docPath.c_str(), 1, 0);
  EXPECT_NE(doc, 0u) << docPath;
  if (!doc) return {};
  // The bytes are copied out first, so the document can be closed before they are returned.
  std::vector<uint8_t> bytes = ReadOpenItem(doc, item);
  CloseXFile(doc);
  return bytes;
}

}  // namespace ternacore::test
