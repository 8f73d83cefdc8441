// The score codes of a condition, read one way by the engine and by the
// editors. The two bind the storage differently, so the item reading is a
// parameter:
//   template <class R> bool Record(R& rec);   "data" over rec's values
//   bool Ranges(int count, std::vector<RangeRec>& out);  the first count of "range"
#ifndef QCRECORDS_SCORES_H
#define QCRECORDS_SCORES_H

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "qcrecords/kind_records.h"

namespace quintcore::records {

// The whole of scores is cleared, then a kind's codes are copied in as its
// registry row says (KindScores); numConsec is the record's "pcons" count
// where it keeps one, else 0. False, with everything cleared, when what the
// kind needs cannot be read or the kind has no scores.
template <class Reader>
bool ReadKindScores(Reader& reader, int kindCode, std::span<uint8_t> scores, int16_t& numConsec) {
  std::fill(scores.begin(), scores.end(), uint8_t{0});
  numConsec = 0;
  const KindScores how = ScoresOfKind(kindCode);
  bool read = false;
  if (how != KindScores::kNone) {
    WithKindRecord(kindCode, [&](auto rec) {
      if (!reader.Record(rec))
        return;
      if constexpr (requires { rec.scores; }) {
        const size_t from = how == KindScores::kRecordFromOne ? 1 : 0;
        for (size_t i = 0; i < std::size(rec.scores) && from + i < scores.size(); ++i)
          scores[from + i] = rec.scores[i];
        if constexpr (requires { rec.pconsCount; })
          numConsec = rec.pconsCount;
        read = true;
      } else if constexpr (requires { rec.rangeCount; }) {
        // The code of range j at index j.
        if (rec.rangeCount <= 0) {
          read = true;
          return;
        }
        const size_t n = std::min(scores.size(), static_cast<size_t>(rec.rangeCount));
        std::vector<RangeRec> ranges;
        if (!reader.Ranges(static_cast<int>(n), ranges))
          return;
        for (size_t j = 0; j < ranges.size() && j < n; ++j)
          scores[j] = ranges[j].code;
        read = true;
      }
    });
  }
  if (!read) {
    std::fill(scores.begin(), scores.end(), uint8_t{0});
    numConsec = 0;
  }
  return read;
}

}  // namespace quintcore::records

#endif
