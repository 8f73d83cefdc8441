/*
 * Builds column files for the tests and turns their contents into values that are easy to compare.
 * Writing goes through CColonnareDisco, while reading takes the raw bytes apart, so header words
 * and records are checked independently of the class that wrote them. Records can then be expanded
 * into single columns and indices. The latch methods share a counter and two flags under one
 * mutex, to park a worker thread until a test lets it go.
 */
#include "ops_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace ternacore::test {

void WriteColumns(const std::string& path, const std::vector<TotocalcioColRec>& recs,
                  int64_t total, uint32_t magic) {
  CColonnareDisco f(path.c_str(), magic);
  ASSERT_TRUE(f.Create(nullptr, 0)) << path;
  ASSERT_TRUE(f.Open()) << path;
  for (const TotocalcioColRec& r : recs) ASSERT_TRUE(f.Append(r));
  // With total -1 and three records the header total becomes 3; a total of 100 is stored as given
  // and may differ from the record count.
  f.SetTotalCount(static_cast<uint32_t>(total < 0 ? static_cast<int64_t>(recs.size()) : total));
  ASSERT_TRUE(f.Close());
}

ColumnFile ReadColumns(const std::string& path) {
  ColumnFile out;
  const std::vector<uint8_t> bytes = ReadBytes(path);
  if (bytes.size() < kColonnareHeaderSize) return out;
  out.magic = Le32(bytes, 0);
  out.total = Le32(bytes, 8);
  out.count = Le32(bytes, 16);
  // The bound tests the end of the record, so trailing bytes short of a whole record are dropped.
  // The header count is not consulted, which lets a test compare the two.
  for (size_t at = kColonnareHeaderSize; at + kColRecSize <= bytes.size(); at += kColRecSize) {
    TotocalcioColRec r;
    for (int w = 0; w < 3; ++w)
      r.words[w] = static_cast<uint16_t>(bytes[at + 2 * w] | bytes[at + 2 * w + 1] << 8);
    out.records.push_back(r);
  }
  return out;
}

std::vector<int32_t> Singles(const std::vector<TotocalcioColRec>& recs) {
  std::vector<int32_t> out;
  for (const TotocalcioColRec& r : recs) {
    CSviluppoColonna walk(r);
    TotocalcioColRec s{};
    while (walk.Next(s)) {
      uint8_t signs[kMatches];
      UnpackSigns(s, signs);
      out.push_back(SingleIndex(signs));
    }
  }
  return out;
}

std::vector<int32_t> Indices(const std::vector<TotocalcioColRec>& singles) {
  std::vector<int32_t> out;
  for (const TotocalcioColRec& s : singles) {
    uint8_t signs[kMatches];
    UnpackSigns(s, signs);
    out.push_back(SingleIndex(signs));
  }
  return out;
}

bool SameRecord(const TotocalcioColRec& a, const TotocalcioColRec& b) {
  return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void Latch::Hit() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Only the call numbered at_ blocks; earlier and later ones return at once.
  if (++calls_ != at_) return;
  held_ = true;
  cv_.notify_all();
  cv_.wait(lock, [this] { return released_; });
}

void Latch::WaitHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return held_; });
}

void Latch::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  cv_.notify_all();
}

}  // namespace ternacore::test
