// Column files for the tests of the operations and the export: writing
// them, reading them back, and the reference expansion of a record into
// its k-number columns (lists of numbers, compared in lexicographic order).
#ifndef QUINTCORE_TESTS_OPERATIONS_COLUMN_FILES_H
#define QUINTCORE_TESTS_OPERATIONS_COLUMN_FILES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colonnare.h"
#include "test_util.h"

namespace quintcore::test {

using Numbers = std::vector<int>;

inline Numbers NumbersOf(uint32_t word) {
  Numbers n;
  for (int i = 0; i < kMatches; ++i)
    if (word & (1u << i))
      n.push_back(i + 1);
  return n;
}

inline TotogolColRec ColOf(const Numbers& numbers, uint8_t valueByte = 0) {
  TotogolColRec r{};
  uint32_t word = 0;
  for (int n : numbers)
    word |= 1u << (n - 1);
  SetColWord(r, word);
  r.bytes[4] = valueByte;
  return r;
}

// Every k-number subset of numbers (ascending), in lexicographic order.
inline std::vector<Numbers> Combinations(const Numbers& numbers, int k) {
  std::vector<Numbers> out;
  Numbers chosen;
  std::function<void(size_t)> walk = [&](size_t from) {
    if (static_cast<int>(chosen.size()) == k) {
      out.push_back(chosen);
      return;
    }
    for (size_t i = from; i < numbers.size(); ++i) {
      chosen.push_back(numbers[i]);
      walk(i + 1);
      chosen.pop_back();
    }
  };
  walk(0);
  return out;
}

struct ColumnFile {
  uint32_t magic = 0, version = 0, count = 0, columns = 0, numbers = 0;
  std::vector<uint8_t> header;
  std::vector<TotogolColRec> records;  // 5 bytes each, the rest 0

  std::vector<Numbers> Columns() const {
    std::vector<Numbers> out;
    for (const TotogolColRec& r : records)
      out.push_back(NumbersOf(ColWord(r)));
    return out;
  }
};

// Fills a created column file (disk or item) and closes it with a true
// header: count, columns = the single columns the records stand for unless
// given, numbers.
inline void FillColumnFile(CColonnare& file, const std::vector<TotogolColRec>& records,
                           uint32_t numbers = 8, int64_t columns = -1) {
  ASSERT_TRUE(file.OpenVerified());
  uint32_t singles = 0;
  for (const TotogolColRec& r : records) {
    ASSERT_TRUE(file.Append(r));
    singles += Binomial(CountNumbers(ColWord(r)), 8);
  }
  file.header().setColumns(columns < 0 ? singles : static_cast<uint32_t>(columns));
  file.header().setNumbers(numbers);
  file.setDirty();
  ASSERT_TRUE(file.Close());
}

inline void WriteColumnFile(const std::string& path, const std::vector<TotogolColRec>& records,
                            uint32_t numbers = 8, uint32_t magic = MagicColonnare) {
  CColonnareDisco file(path.c_str(), magic);
  ASSERT_TRUE(file.Create());
  FillColumnFile(file, records, numbers);
}

inline ColumnFile ReadColumnFile(const std::string& path) {
  ColumnFile f;
  const std::vector<uint8_t> bytes = ReadAll(path);
  if (bytes.size() < 128)
    return f;
  f.header.assign(bytes.begin(), bytes.begin() + 128);
  f.magic = GetLE32(bytes, 0);
  f.version = GetLE32(bytes, 4);
  f.count = GetLE32(bytes, 8);
  f.columns = GetLE32(bytes, 12);
  f.numbers = GetLE32(bytes, 16);
  for (size_t at = 128; at + 5 <= bytes.size(); at += 5) {
    TotogolColRec r{};
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + 5), r.bytes);
    f.records.push_back(r);
  }
  return f;
}

}  // namespace quintcore::test

#endif
