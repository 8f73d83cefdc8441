// Damage is reported, never mended: a defect of the whole structure fails
// the open; a damaged element fails alone and the rest stays readable.
#include <gtest/gtest.h>

#include <functional>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

// Edits a few bytes in copies of one good document and checks which error the open, and then each
// root element, gives. The layout is parsed once from the undamaged bytes, and the lambdas in the
// case table use it to find the field to overwrite in a fresh copy. If the document still opens,
// its elements are opened one by one and the bytes are compared with those before the open. A
// damaged element is then destroyed and new streams are written, to show that the others keep
// their sectors. Names passed to findEntry must exist in the sample, as its result is used as an
// index.
const RawEntry& named(const RawDoc& d, const char16_t* name) { return d.entries[size_t(d.findEntry(name))]; }
uint64_t entryAt(const RawDoc& d, const char16_t* name) { return d.entryOffset(uint32_t(d.findEntry(name))); }

struct Case {
  const char* what;
  std::function<void(const RawDoc&, std::vector<uint8_t>&)> damage;
  Status open;                       // of the document
  std::vector<std::u16string> hurt;  // root elements that fail with kDocFileCorrupt
};

// The stream is opened first for its own status, then closed, because opens are exclusive and
// getStream has to open it again by name. A stream that opens but can't be read gives kReadFault,
// which matches neither expected result.
Status openElement(Storage& root, const ElementStat& e) {
  if (e.type == ElementType::Storage) {
    std::shared_ptr<Storage> st;
    return root.openStorage(e.name, st);
  }
  std::vector<uint8_t> data;
  std::shared_ptr<Stream> s;
  Status r = root.openStream(e.name, s);
  if (r != kOk) return r;
  s->close();
  return getStream(root, e.name, data) ? kOk : kReadFault;
}

TEST(Damage, EachDefectGetsItsError) {
  const std::vector<uint8_t> base = sampleDocument();
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(base, raw, why)) << why;

  const Case cases[] = {
      {"an entry in use that no tree reaches",
       [](const RawDoc& d, std::vector<uint8_t>& b) {
         // "tiny" drops out of the root's tree but keeps its type.
         const uint32_t tiny = uint32_t(d.findEntry(u"tiny"));
         // The fields at 68, 72 and 76 are the left, right and child links. Which of them leads to
         // "tiny" depends on the tree's shape, so each entry in use is searched.
         for (size_t i = 0; i < d.entries.size(); ++i)
           for (uint32_t field : {68u, 72u, 76u})
             if (d.entries[i].type && get32(b, d.entryOffset(uint32_t(i)) + field) == tiny)
               put32(b, d.entryOffset(uint32_t(i)) + field, 0xFFFFFFFF);
       },
       kDocFileCorrupt, {}},
      {"a tree that links a freed entry",
       [](const RawDoc& d, std::vector<uint8_t>& b) { b[entryAt(d, u"tiny") + 66] = 0; }, kDocFileCorrupt, {}},
      {"a start sector shared by two streams",
       [](const RawDoc& d, std::vector<uint8_t>& b) {
         put32(b, entryAt(d, u"tiny") + 116, named(d, u"small").start);
       },
       kOk, {u"small", u"tiny"}},
      {"a chain that ends too soon",
       [](const RawDoc& d, std::vector<uint8_t>& b) {
         // Here too two streams share a start sector, but tiny's chain is too short for small's
         // size, so only "small" fails.
         put32(b, entryAt(d, u"small") + 116, named(d, u"tiny").start);
       },
       kOk, {u"small"}},
      {"a regular stream that runs into the directory",
       [](const RawDoc& d, std::vector<uint8_t>& b) {
         put32(b, entryAt(d, u"big") + 116, d.dirSectors[0]);
       },
       kOk, {u"big"}},
      {"a stream entry turned into a storage with a size",
       [](const RawDoc& d, std::vector<uint8_t>& b) { b[entryAt(d, u"small") + 66] = 1; }, kOk, {u"small"}},
      {"a storage with a start sector",
       [](const RawDoc& d, std::vector<uint8_t>& b) { put32(b, entryAt(d, u"folder") + 116, 3); }, kOk,
       {u"folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = base;
    c.damage(raw, bytes);
    auto store = std::make_shared<MemoryByteStore>(bytes);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(openOn(store, root), c.open);
    if (c.open != kOk) continue;
    std::vector<ElementStat> list;
    ASSERT_EQ(root->enumerate(list), kOk);
    EXPECT_EQ(list.size(), 4u);
    for (const ElementStat& e : list) {
      const bool hurt = std::find(c.hurt.begin(), c.hurt.end(), e.name) != c.hurt.end();
      EXPECT_EQ(openElement(*root, e), hurt ? kDocFileCorrupt : kOk) << narrow(e.name);
    }
    // Reading mended nothing.
    root->close();
    EXPECT_TRUE(store->bytes() == bytes);
    ASSERT_EQ(openOn(store, root), kOk);
    // Destroying a damaged stream frees nothing another element uses.
    if (c.hurt[0] != u"folder") {
      ASSERT_EQ(root->destroyElement(c.hurt[0]), kOk);
      // 20000 bytes need regular sectors and 200 bytes mini sectors, so both kinds are handed out
      // again after the destroy. Had it freed a sector of "inner", these writes could overwrite
      // it.
      ASSERT_EQ(putStream(*root, u"fill", pattern(20000, 7)), kOk);
      ASSERT_EQ(putStream(*root, u"fill2", pattern(200, 8)), kOk);
      std::vector<uint8_t> got;
      EXPECT_TRUE(getStream(*root, u"fill", got) && got == pattern(20000, 7));
      std::shared_ptr<Storage> f;
      ASSERT_EQ(root->openStorage(u"folder", f), kOk);
      EXPECT_TRUE(getStream(*f, u"inner", got) && got == pattern(5000, 3));
    }
    root->close();
  }
}

}  // namespace
}  // namespace cfbtest
