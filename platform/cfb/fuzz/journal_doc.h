// The document under the journal fuzzer, and changes whose journals seed it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cfb/cfb.h"

namespace cfbfuzz {

inline std::vector<uint8_t> bytesOf(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 131 + seed * 7919) >> 3);
  return v;
}

inline cfb::Status put(cfb::Storage& st, const std::u16string& name, size_t n, uint32_t seed) {
  const std::vector<uint8_t> v = bytesOf(n, seed);
  return st.replaceStream(name, v.data(), uint32_t(v.size()));
}

// Small and large items, a folder, free space.
inline std::vector<uint8_t> journalDocument() {
  auto store = std::make_shared<cfb::MemoryByteStore>();
  std::shared_ptr<cfb::Storage> root, f;
  cfb::createOn(store, root);
  put(*root, u"small", 300, 1);
  put(*root, u"big", 9000, 2);
  put(*root, u"gone", 6000, 3);
  root->createStorage(u"folder", f);
  put(*f, u"inner", 700, 4);
  put(*f, u"large", 5000, 5);
  f->close();
  root->destroyElement(u"gone");
  root->close();
  return store->bytes();
}

// A few changes, each a journal's worth.
inline void journalChanges(cfb::Storage& root) {
  put(root, u"small", 7000, 6);
  put(root, u"new", 120, 7);
  root.renameElement(u"big", u"renamed");
  std::shared_ptr<cfb::Storage> f, g;
  if (root.openStorage(u"folder", f) == cfb::kOk && root.createStorage(u"copy", g) == cfb::kOk)
    f->copyTo(*g);
}

}  // namespace cfbfuzz
