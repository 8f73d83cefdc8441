// Helpers of the tests of the workers between column files: column files
// written and read back through the engine's own column-file code, their
// single columns, and a latch that holds a worker at a stop check.
#ifndef TERNACORE_TESTS_OPS_UTIL_H
#define TERNACORE_TESTS_OPS_UTIL_H

#include "colonnare.h"
#include "test_util.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ternacore::test {

struct ColumnFile {
  uint32_t magic = 0;
  uint32_t total = 0;  // header offset 8
  uint32_t count = 0;  // header offset 16
  std::vector<TotocalcioColRec> records;
};

// A column file at path holding recs; total, when not negative, is written
// into header offset 8 (else the number of records).
void WriteColumns(const std::string& path, const std::vector<TotocalcioColRec>& recs,
                  int64_t total = -1, uint32_t magic = kMagicColonnare);
// The header words and the records of a column file on disk, read as raw
// bytes; an empty magic when the file is missing or too short.
ColumnFile ReadColumns(const std::string& path);

// The single columns of recs as indices 0..3^13-1, in the order of the
// records and of their expansion.
std::vector<int32_t> Singles(const std::vector<TotocalcioColRec>& recs);
std::vector<int32_t> Indices(const std::vector<TotocalcioColRec>& singles);

bool SameRecord(const TotocalcioColRec& a, const TotocalcioColRec& b);

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// Asks a worker's owner for a stop at the n-th call of its probe, as the
// host's end routine would.
template <class Owner>
struct StopAt {
  Owner* owner;
  int n;
  int calls = 0;
  static void Probe(void* self) {
    auto* s = static_cast<StopAt*>(self);
    if (++s->calls == s->n) s->owner->RequestStop();
  }
};

// Holds a worker at the n-th call of its probe until Release; the test
// waits for that point with WaitHeld.
class Latch {
 public:
  explicit Latch(int64_t at = 1) : at_(at) {}
  static void Probe(void* self) { static_cast<Latch*>(self)->Hit(); }
  void WaitHeld();
  void Release();

 private:
  void Hit();

  std::mutex mutex_;
  std::condition_variable cv_;
  int64_t at_;
  int64_t calls_ = 0;
  bool held_ = false;
  bool released_ = false;
};

}  // namespace ternacore::test

#endif
