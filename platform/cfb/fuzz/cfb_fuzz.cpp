// Opens arbitrary bytes as a document, reads what it can reach, changes it,
// and reads it again. Any status is fine; crashes, hangs and leaks are not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cfb/cfb.h"

namespace {

using namespace cfb;

// Walks the tree with a list of storages still to visit instead of recursion, so deep nesting does
// not use up the stack. One budget of 300 elements covers the whole walk and ends it even if
// damaged links lead back to a storage already seen.
void readAll(Storage& root) {
  std::vector<std::shared_ptr<Storage>> todo;
  std::vector<uint8_t> buf(16384);
  int budget = 300;
  auto visit = [&](Storage& st) {
    std::vector<ElementStat> list;
    if (st.enumerate(list) != kOk) return;
    for (const ElementStat& e : list) {
      if (--budget < 0) return;
      if (e.type == ElementType::Storage) {
        std::shared_ptr<Storage> sub;
        if (st.openStorage(e.name, sub) == kOk) todo.push_back(sub);
        continue;
      }
      std::shared_ptr<Stream> s;
      if (st.openStream(e.name, s) != kOk) continue;
      uint32_t got = 0;
      // At most 16 reads of 16384 bytes, 256 KB per stream, whatever size the document claims.
      for (int i = 0; i < 16 && s->read(buf.data(), uint32_t(buf.size()), got) == kOk && got; ++i) {
      }
    }
  };
  visit(root);
  while (!todo.empty() && budget > 0) {
    auto st = todo.back();
    todo.pop_back();
    visit(*st);
  }
}

void change(Storage& root) {
  // Taken before the changes, so the names used further down are those the input came with.
  std::vector<ElementStat> list;
  if (root.enumerate(list) != kOk) return;
  std::vector<uint8_t> bytes(6000, 0x5A);
  uint32_t n = 0;
  std::shared_ptr<Stream> s;
  if (root.createStream(u"fuzz", s) == kOk) {
    s->write(bytes.data(), 100, n);
    // The stream grows from 100 to 6100 bytes and is then cut to 10, crossing the 4096-byte limit
    // below which the compound file format uses the mini stream, in both directions.
    s->write(bytes.data(), uint32_t(bytes.size()), n);
    s->setSize(10);
    s.reset();
  }
  for (const ElementStat& e : list) {
    if (e.type == ElementType::Stream && root.openStream(e.name, s) == kOk) {
      s->seek(e.size / 2);
      s->write(bytes.data(), 5000, n);
      s->setSize(e.size / 3);
      s.reset();
      break;
    }
  }
  std::shared_ptr<Storage> sub;
  if (root.createStorage(u"fuzzdir", sub) == kOk) {
    if (sub->createStream(u"inner", s) == kOk) s->write(bytes.data(), 300, n);
    s.reset();
    sub.reset();
  }
  // With a single element, front and back are the same, and the second call asks for a name that
  // was just changed.
  if (!list.empty()) {
    root.renameElement(list.front().name, u"renamed");
    root.destroyElement(list.back().name);
  }
  auto mem = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> copy;
  if (createOn(mem, copy) == kOk) root.copyTo(*copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is copied because the changes write to the store and the fuzzer's own bytes must
  // stay untouched.
  auto store = std::make_shared<MemoryByteStore>(std::vector<uint8_t>(data, data + size));
  std::shared_ptr<Storage> root;
  if (openOn(store, root) != kOk) return 0;
  readAll(*root);
  change(*root);
  root->close();
  // Reads back from the same store, so the second walk meets what the changes left there.
  if (openOn(store, root) == kOk) readAll(*root);
  return 0;
}
