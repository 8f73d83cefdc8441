// A results-check file whose one stored system holds arbitrary bytes (its
// header and records) and whose teams item holds more: the checker opens
// it, shows every slip, annuls and restores one and runs the win search
// over it. Nothing may crash, and what it reports stays within the file.
#include "checker/game.h"
#include "checker/search.h"
#include "checker/spoglio.h"
#include "docstore.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// In memory where there is a memory file system: every close syncs, and a
// disk's syncs would make each run take a good part of a second.
std::string folder() {
  static const std::string dir = [] {
    for (std::string base : {"/dev/shm", "/tmp"}) {
      std::string name = base + "/checker-records-fuzz-XXXXXX";
      if (::mkdtemp(name.data()) == nullptr) continue;
      static std::string made;
      made = name;
      std::atexit([] { std::filesystem::remove_all(made); });
      return name;
    }
    std::abort();
  }();
  return dir;
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace checker;
  if (size < 2) return 0;
  const Game& game = (data[0] & 1) ? TotocalcioGame() : TotogolGame();
  // The second byte splits the rest: teams first, then the system item.
  const size_t teams = std::min<size_t>(data[1], size - 2);
  const uint8_t* body = data + 2;
  const std::string path = folder() + "/f" + game.extension;
  ::unlink(path.c_str());
  const uint32_t out = CreateXFile(path.c_str());
  if (out == 0) std::abort();
  uint8_t magic[4];
  put32(magic, game.magic);
  const char* contest = "Concorso 1 del 04-01-2004";
  const std::string system = std::string(contest) + "\\Sistema";
  bool ok = CreateItem(out, "Magic", magic, 4, nullptr) == 1 && CreateFolder(out, contest, nullptr) == 1 &&
            CreateItem(out, (std::string(contest) + "\\Squadre").c_str(), body, uint32_t(teams), nullptr) == 1 &&
            CreateItem(out, system.c_str(), body + teams, uint32_t(size - 2 - teams), nullptr) == 1;
  if (CloseXFile(out) != 1 || !ok) std::abort();

  SpoglioFile file(game);
  int count = 0;
  if (file.open(QString::fromStdString(path), &count) != OpenOutcome::Opened) return 0;
  const QString key = QString::fromStdString(system);
  SistemaHeader header;
  if (file.readHeader(key, header)) {
    if (header.columns < 0 || header.perSlip < 1 || header.slips < 0) __builtin_trap();
    {
      RecordReader reader(file, key);
      int32_t total = 0;
      const uint8_t* records = nullptr;
      for (int32_t n; (n = reader.next(records, 64)) > 0;) total += n;
      if (reader.ok() && (total > reader.stored() || reader.stored() > header.columns)) __builtin_trap();
    }
    Column column;
    // The first slips, as the slip window reads them.
    const int32_t shown = std::min<int32_t>(header.columns, 3 * std::min<int32_t>(header.perSlip, game.slipColumns));
    for (int32_t i = 0; i < shown; ++i) (void)file.readColumn(key, i, column);
    if (header.slips > 0) {
      (void)file.setSchedaAnnul(key, 1, header.perSlip, true);
      (void)file.setSchedaAnnul(key, 1, header.perSlip, false);
    }
  }
  std::vector<uint8_t> names;
  (void)file.readTeams(QString::fromLatin1(contest), names);

  WinColumn win;
  for (int i = 0; i < game.winEntries; ++i) win.entries[i] = game.id == GameId::Totogol ? uint8_t(1 + 3 * i) : uint8_t(1);
  for (bool& c : win.classes) c = true;
  std::vector<Hit> hits;
  if (SearchSystem(file, key, win, hits, [] { return true; }) == SearchEnd::Done && file.readHeader(key, header))
    for (const Hit& h : hits)
      if (h.slipIndex < 0 || h.position < 1 || h.position > header.perSlip ||
          int64_t(h.slipIndex) * header.perSlip + h.position > header.columns)
        __builtin_trap();
  file.close();
  return 0;
}
