// Writes the journal fuzzer's seeds: the journal of a few changes to its
// document as a crash would leave it after each of its writes.
//   cfb_journal_seeds <folder>
#include <cstdio>
#include <string>

#include "journal_doc.h"
#include "recording_store.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  using namespace cfbtest;
  auto log = std::make_shared<std::vector<StoreOp>>();
  const std::vector<uint8_t> doc = cfbfuzz::journalDocument();
  auto main = std::make_shared<RecordingStore>(0, doc, log);
  auto journal = std::make_shared<RecordingStore>(1, std::vector<uint8_t>{}, log);
  std::shared_ptr<cfb::Storage> root;
  if (cfb::openOn(main, journal, root) != cfb::kOk) return 1;
  cfbfuzz::journalChanges(*root);
  root->close();
  int n = 0;
  for (size_t k = 0; k <= log->size(); k += 3) {
    std::vector<uint8_t> j = rebuild({}, *log, k, 1, CrashModel::KeepAll);
    if (j.empty()) continue;
    j.insert(j.begin(), uint8_t(n % 2 == 0 ? 0 : 1));
    const std::string path = std::string(argv[1]) + "/journal" + std::to_string(n++);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(j.data(), 1, j.size(), f) != j.size()) return 1;
    std::fclose(f);
  }
  return 0;
}
