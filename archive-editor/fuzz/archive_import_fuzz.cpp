// Any file imports into whole work records without reading past its end,
// and what the editor saves from them imports again as the same records:
// the first byte chooses the game, the rest is the archive.
#include "archive/archive_file.h"
#include "archive/engine.h"
#include "archive/game.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const archive::GameTraits* g : {&archive::kQuintarch, &archive::kTernarch}) {
    archive::SetGame(*g);
    if (!archive::BindEngine()) std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace archive;
  if (size == 0) return 0;
  SetGame((data[0] & 1) != 0 ? kTernarch : kQuintarch);
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const qsizetype recordSize = qsizetype(G().workRecordSize);

  ImportResult r;
  const QByteArray work = ImportWork(bytes, &r);
  Check(work.size() == qsizetype(r.records) * recordSize);
  Check(r.foreign >= r.overfull && r.foreign <= r.records);
  if (IsTotogol()) {
    const qsizetype body = bytes.size() > 128 ? bytes.size() - 128 : 0;
    Check(r.records == int(body / 14));
  } else {
    Check(work == bytes.left(work.size()));  // byte for byte
  }

  int saved = 0;
  int notSaved = 0;
  const QByteArray archive = BuildArchive(work, &saved, &notSaved);
  Check(saved + notSaved <= r.records);
  int columns = 0;
  int left = 0;
  const QByteArray columnFile = BuildColumnFile(work, &columns, &left);
  Check(columns <= saved && columnFile.size() == 128 + qsizetype(columns) * (IsTotogol() ? 5 : 6));

  // What was saved holds only complete records, and saves again unchanged.
  ImportResult again;
  const QByteArray reread = ImportWork(archive, &again);
  Check(again.records == saved && again.foreign == 0 && !again.partialDropped);
  for (qsizetype at = 0; at < reread.size(); at += recordSize)
    Check(IsComplete(reinterpret_cast<const uint8_t*>(reread.constData() + at)));
  int saved2 = 0;
  int notSaved2 = 0;
  Check(BuildArchive(reread, &saved2, &notSaved2) == archive && saved2 == saved && notSaved2 == 0);
  return 0;
}
