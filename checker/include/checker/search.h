// The win search of one stored system: every column that is not annulled
// is scored against the winning column, and each ticked points class the
// column reaches is one hit.
#pragma once

#include "checker/game.h"
#include "checker/spoglio.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace checker {

struct WinColumn {
  // Totogol: match numbers, 0 for a void entry; Totocalcio: sign flags 1
  // "1", 2 "X", 4 "2", 8 "N".
  uint8_t entries[kMaxWinEntries] = {};
  bool classes[kMaxClasses] = {};
  bool operator==(const WinColumn&) const = default;
};

struct Hit {
  QString system;      // contest key + "\" + system name
  int32_t slipIndex;   // from 0
  int32_t position;    // in the slip, from 1
  int32_t points;
  uint32_t wins;       // single columns with exactly these points

  // The hit list's text and tag, and the text of the hit's tree node.
  QString text() const;
  QString key() const;
  QString nodeText() const;
};

// The key of a points-class node below a system.
QString ClassKey(const QString& system, int32_t points);

enum class SearchEnd { Done, Failed, Cancelled };

// Records are read in blocks and each is scored with one engine call.
// keepGoing runs before every record (it pumps events now and then); false
// cancels. Hits are appended in record order, classes ascending within a
// record.
SearchEnd SearchSystem(const SpoglioFile& file, const QString& systemKey, const WinColumn& column,
                       std::vector<Hit>& hits, const std::function<bool()>& keepGoing);

}  // namespace checker
