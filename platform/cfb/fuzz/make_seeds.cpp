// Writes a few small documents as fuzz seeds into the folder given.
#include <cstdio>
#include <string>

#include "cfb/cfb.h"
#include "test_util.h"

using namespace cfb;
using cfbtest::pattern;
using cfbtest::putStream;

namespace {

bool save(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
  cfbtest::writeFile(dir + "/" + name, bytes);
  return true;
}

// The root is closed before the bytes are copied out; the store outlives it through the pointer
// held here. A document that cannot be created gives an empty vector, which goes on to save like
// the others.
std::vector<uint8_t> made(void (*fill)(Storage&)) {
  auto store = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> root;
  if (createOn(store, root) != kOk) return {};
  fill(*root);
  root->close();
  return store->bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  save(dir, "empty.cfb", made([](Storage&) {}));
  save(dir, "mini.cfb", made([](Storage& r) {
         putStream(r, u"a", pattern(10, 1));
         putStream(r, u"b", pattern(200, 2));
         putStream(r, u"c", {});
       }));
  save(dir, "folders.cfb", made([](Storage& r) {
         std::shared_ptr<Storage> a, b;
         r.createStorage(u"A", a);
         a->createStorage(u"B", b);
         putStream(*b, u"leaf", pattern(4096, 3));
         putStream(*a, u"mid", pattern(700, 4));
         putStream(r, u"top", pattern(5000, 5));
         // Twelve more siblings beside leaf, from nothing for n0 up to 11 * 30 = 330 for n11.
         // Shorter names sort first in this format, so n10 and n11 come after n9, not after n1.
         for (int i = 0; i < 12; ++i) putStream(*b, cfbtest::u("n" + std::to_string(i)), pattern(size_t(i) * 30, 6));
       }));
  save(dir, "foreign-v3.cfb",
       cfbtest::buildForeign(9, {{u"x", pattern(100, 7)}, {u"y", pattern(4100, 8)}, {u"z", {}}}));
  // The library itself writes version 3 only, so a version 4 seed cannot come from made().
  save(dir, "foreign-v4.cfb", cfbtest::buildForeign(12, {{u"p", pattern(64, 9)}, {u"q", pattern(5000, 10)}}));
  return 0;
}
