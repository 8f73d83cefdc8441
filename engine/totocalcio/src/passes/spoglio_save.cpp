/*
 * Copies a column set into a stream item: create, open, header fields, records in runs, close. The
 * answer is 1 only when the reads, the appends and the close all succeeded. The class keeps its
 * own copies of the description and header but only a pointer to the set, which must therefore
 * outlive the call to Write.
 */
#include "spoglio_save.h"

#include <cstring>
#include <vector>

#include "colonnare.h"

namespace ternacore {

int32_t WritePrintFile(CColSet& set, const char* spoglioPath, const char* itemPath,
                       const char* description, const void* header) {
  if (!spoglioPath || !spoglioPath[0] || !itemPath || !itemPath[0]) return 0;
  CColonnareItem file(spoglioPath, itemPath, kMagicSpoglio);
  if (!file.Create(nullptr, 0) || !file.Open()) return 0;
  const uint8_t zero[kSpoglioHeaderSize] = {};
  file.SetTotalCount(static_cast<uint32_t>(set.GetTotalCount()));
  file.SetDescription(description);
  file.SetUserField(header ? header : zero, kSpoglioHeaderSize);
  const int32_t n = set.GetCount();
  bool all = true;
  // The records go to the stream a run at a time.
  constexpr int32_t kRun = 8192;
  std::vector<TotocalcioColRec> run(kRun);
  for (int32_t i = 0; i < n && all;) {
    size_t got = 0;
    for (; got < run.size() && i < n; ++got, ++i) {
      // A failed read ends both loops; the columns read before it are still appended, yet the
      // answer is 0.
      all = set.ReadCol(i, run[got]);
      if (!all) break;
      ClearColMarks(run[got]);
    }
    if (!file.AppendRecords(run.data(), got)) all = false;
  }
  // The header holds the record count: without it the stream is not whole.
  const bool closed = file.Close();
  return all && closed ? 1 : 0;
}

void CSpoglioSave::SetDescription(const char* text) {
  // Clearing all 32 bytes first leaves a closing zero after at most 31 copied characters.
  std::memset(description_, 0, sizeof description_);
  if (text) std::memcpy(description_, text, strnlen(text, sizeof description_ - 1));
}

void CSpoglioSave::SetHeader(const void* header) {
  // Null leaves the header of an earlier call in place.
  if (header) std::memcpy(header_, header, sizeof header_);
}

int32_t CSpoglioSave::Write(const char* spoglioPath, const char* itemPath) {
  if (!set_) return 0;
  return WritePrintFile(*set_, spoglioPath, itemPath, description_, header_);
}

}  // namespace ternacore
