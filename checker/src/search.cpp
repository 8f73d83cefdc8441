/*
 * Scores the stored columns of one system against a winning column and collects a hit for each
 * wanted class with wins. Hits also supply the text and key forms that name them, with ClassKey as
 * the shared prefix.
 */
#include "checker/search.h"

#include "shell/text.h"

namespace checker {

using shell::NumberText;

QString Hit::text() const {
  const QChar comma(QLatin1Char(','));
  return system + comma + NumberText(slipIndex) + comma + NumberText(position) + comma + NumberText(points) +
         comma + NumberText(wins);
}

QString Hit::nodeText() const {
  // The slip is stored from 0 and shown from 1, while the position already counts from 1.
  return QStringLiteral("Sc:") + NumberText(slipIndex + 1) + QStringLiteral(" Gr:") + NumberText(position) +
         QStringLiteral(" Vi:") + NumberText(wins);
}

QString Hit::key() const { return ClassKey(system, points) + QLatin1Char('\\') + nodeText(); }

QString ClassKey(const QString& system, int32_t points) { return system + QLatin1Char('\\') + NumberText(points); }

// Shape: blocks of records in file order; per record the annul test, then
// one scoring call unless annulled; the slip and position advance for every
// record, annulled or not.
SearchEnd SearchSystem(const SpoglioFile& file, const QString& systemKey, const WinColumn& column,
                       std::vector<Hit>& hits, const std::function<bool()>& keepGoing) {
  const Game& game = file.game();
  // Sized for the largest record, since Totogol's encoder writes 7 bytes although its file records
  // hold 5.
  uint8_t winning[kMaxRecordSize] = {};
  game.encodeWinning(column.entries, winning);

  RecordReader reader(file, systemKey);
  if (!reader.ok()) return SearchEnd::Failed;
  const int32_t perSlip = reader.header().perSlip;
  const size_t size = game.recordSize;
  int32_t slip = 0;
  int32_t i = 0;
  uint32_t counters[kMaxClasses];
  const uint8_t* block = nullptr;
  for (int32_t n; (n = reader.next(block, 4096)) > 0;) {
    for (int32_t j = 0; j < n; ++j) {
      // Asked before each record; hits found before a cancel stay in the list.
      if (!keepGoing()) return SearchEnd::Cancelled;
      ++i;
      const uint8_t* record = block + size_t(j) * size;
      if (!(record[game.annulByte] & game.annulMask)) {
        game.points(record, winning, counters);
        for (int k = 0; k < game.classes; ++k) {
          if (counters[k] == 0 || !column.classes[k]) continue;
          // With 4 columns per slip, record 4 gives position 4 and record 5 gives position 1.
          const int32_t position = i % perSlip == 0 ? perSlip : i % perSlip;
          hits.push_back(Hit{systemKey, slip, position, k, counters[k]});
        }
      }
      if (i % perSlip == 0) ++slip;
    }
  }
  // The reader returns 0 both at the end and on a failed read, so failed() tells them apart.
  return reader.failed() ? SearchEnd::Failed : SearchEnd::Done;
}

}  // namespace checker
