// Plays arbitrary journals onto a sound document, read-only and for
// writing, then reads and changes what it opened. Any status is fine;
// crashes, hangs, leaks and unbounded growth are not. An input whose first
// byte is odd gets right check words, so that the playback goes past them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document.h"
#include "journal_doc.h"

namespace {

using namespace cfb;

void readAll(Storage& root) {
  std::vector<ElementStat> list;
  if (root.enumerate(list) != kOk) return;
  std::vector<uint8_t> buf(16384);
  for (const ElementStat& e : list) {
    std::shared_ptr<Stream> s;
    if (e.type != ElementType::Stream || root.openStream(e.name, s) != kOk) continue;
    uint32_t got = 0;
    while (s->read(buf.data(), uint32_t(buf.size()), got) == kOk && got) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> doc = cfbfuzz::journalDocument();
  if (size == 0) return 0;
  std::vector<uint8_t> journal(data + 1, data + size);
  if (data[0] & 1) detail::Document::sealJournal(journal);
  for (bool readOnly : {true, false}) {
    auto store = std::make_shared<MemoryByteStore>(doc);
    auto j = std::make_shared<MemoryByteStore>(journal);
    std::shared_ptr<Storage> root;
    if (openOn(store, j, root, readOnly) != kOk) continue;
    readAll(*root);
    uint64_t grown = 0;
    store->size(grown);
    // A playback makes no more room than the journal's bytes fill.
    if (grown > doc.size() + journal.size() + 4096) __builtin_trap();
    if (!readOnly) cfbfuzz::journalChanges(*root);
    root->close();
    if (openOn(store, root) == kOk) readAll(*root);
  }
  return 0;
}
