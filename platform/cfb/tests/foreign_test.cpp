// Documents made by other writers: version 4 sectors, sibling trees that are
// not red-black or not in our order.
#include <gtest/gtest.h>

#include <functional>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

using Streams = std::vector<std::pair<std::u16string, std::vector<uint8_t>>>;

// Sizes repeat every nine streams and sit around the two limits that decide where data is kept: 64
// bytes, one mini sector, and 4096, the mini stream cutoff. The index seeds the content, so
// streams of equal size still differ: stream1 and stream10 both have 10 bytes (10 % 9 = 1) but
// come from seeds 1 and 10.
Streams sampleStreams(size_t count) {
  const size_t sizes[] = {0, 10, 63, 64, 4095, 4096, 4097, 10000, 70000};
  Streams out;
  for (size_t i = 0; i < count; ++i) {
    size_t n = sizes[i % std::size(sizes)];
    out.emplace_back(u("stream" + std::to_string(i)), pattern(n, uint32_t(i)));
  }
  return out;
}

// A failed ASSERT here leaves this helper but not the test that called it, so the caller goes on
// with its next step.
void expectStreams(Storage& root, const Streams& want) {
  for (const auto& [name, data] : want) {
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(root, name, got)) << narrow(name);
    EXPECT_EQ(got, data) << narrow(name);
  }
}

TEST(Foreign, TreesThatAreNotRedBlackAreReadAndRewrittenSound) {
  // Growing the count gives the builder differently shaped trees. At count 1 the removed stream0
  // was the sole sibling apart from "added", and the final comparison runs over an empty list.
  for (size_t count = 1; count <= 20; ++count) {
    const Streams streams = sampleStreams(count);
    auto store = std::make_shared<MemoryByteStore>(buildForeign(9, streams));
    std::shared_ptr<Storage> root;
    ASSERT_EQ(openOn(store, root), kOk) << count;
    expectStreams(*root, streams);
    ASSERT_EQ(putStream(*root, u"added", pattern(5, 5)), kOk);
    ASSERT_EQ(root->destroyElement(u"stream0"), kOk);
    RawDoc raw;
    std::string why;
    // The store is parsed while root is still open, so the insert and the delete must have reached
    // it without a close or a commit.
    ASSERT_TRUE(parseRaw(store->bytes(), raw, why)) << why;
    EXPECT_TRUE(checkTrees(raw, why)) << why << " with " << count;
    root->close();
    ASSERT_EQ(openOn(store, root), kOk);
    expectStreams(*root, Streams(streams.begin() + 1, streams.end()));
  }
}

// The swap moves the 64 name bytes and leaves the length field behind them alone. That holds
// together because the six names, stream0 to stream5, are equally long. Start and size stay put
// too, so the two names now lead to each other's data; this is why the streams are opened below
// but their content is not compared.
TEST(Foreign, SiblingsOutOfOrderAreStillFound) {
  const Streams streams = sampleStreams(6);
  std::vector<uint8_t> bytes = buildForeign(9, streams);
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(bytes, raw, why)) << why;
  // Swap the names of the first two entries of the chain.
  for (int i = 0; i < 64; ++i) std::swap(bytes[raw.entryOffset(1) + i], bytes[raw.entryOffset(2) + i]);
  auto store = std::make_shared<MemoryByteStore>(bytes);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openOn(store, root), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(root->enumerate(list), kOk);
  EXPECT_EQ(list.size(), 6u);
  std::shared_ptr<Stream> s;
  for (const auto& [name, data] : streams) {
    EXPECT_EQ(root->openStream(name, s), kOk) << narrow(name);
    s.reset();
  }
  root->close();
  // Reading leaves the foreign tree as it was; the first change writes a
  // sound one.
  EXPECT_EQ(store->bytes(), bytes);
  ASSERT_EQ(openOn(store, root), kOk);
  ASSERT_EQ(putStream(*root, u"added", pattern(10, 9)), kOk);
  root->close();
  ASSERT_TRUE(parseRaw(store->bytes(), raw, why)) << why;
  EXPECT_TRUE(checkTrees(raw, why)) << why;
}

TEST(Foreign, Version4IsReadAndWrittenInPlace) {
  TempDir dir;
  const std::string path = dir.file("v4.cfb");
  // Nine streams take each sample size once, so the indexes used below are known: stream1 has 10
  // bytes, stream7 has 10000 and stream8 has 70000.
  Streams streams = sampleStreams(9);
  writeFile(path, buildForeign(12, streams));
  std::shared_ptr<Storage> root;
  ASSERT_EQ(openFile(path, root), kOk);
  expectStreams(*root, streams);
  // Grow one across the cutoff, add, remove, rename, make a folder.
  std::shared_ptr<Stream> s;
  ASSERT_EQ(root->openStream(u"stream1", s), kOk);
  const auto more = pattern(9000, 42);
  uint32_t w = 0;
  // Position 10 is the end of stream1, so the write appends: 10 + 9000 = 9010 bytes, which takes
  // the stream from the mini stream into sectors of its own.
  ASSERT_EQ(s->seek(10), kOk);
  ASSERT_EQ(s->write(more.data(), uint32_t(more.size()), w), kOk);
  s->close();
  streams[1].second.resize(10);
  streams[1].second.insert(streams[1].second.end(), more.begin(), more.end());
  ASSERT_EQ(root->destroyElement(u"stream7"), kOk);
  ASSERT_EQ(root->renameElement(u"stream8", u"renamed"), kOk);
  std::shared_ptr<Storage> f;
  ASSERT_EQ(root->createStorage(u"folder", f), kOk);
  // Sizes run from 0 to 7900 and pass the cutoff between n40 (4000) and n41 (4100). With 128-byte
  // entries a 4096-byte sector holds 32, so the 90 entries now in use need at least three
  // directory sectors.
  for (int i = 0; i < 80; ++i) ASSERT_EQ(putStream(*f, u("n" + std::to_string(i)), pattern(size_t(i) * 100, uint32_t(i))), kOk);
  f->close();
  root->close();

  const auto bytes = readFile(path);
  ASSERT_GE(bytes.size(), 4096u);
  EXPECT_EQ(bytes[26], 4);  // still version 4
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(bytes, raw, why)) << why;
  // Version 4 keeps the number of directory sectors in this header field, so it has to follow the
  // growth caused by the folder's 80 entries.
  EXPECT_EQ(get32(bytes, 40), raw.dirSectors.size());
  EXPECT_TRUE(checkTrees(raw, why)) << why;

  ASSERT_EQ(openFile(path, root), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root, u"renamed", got));
  EXPECT_EQ(got, streams[8].second);
  // Drops stream7, which was destroyed, and stream8, which was compared above under its new name.
  // The grown stream1 stays in the list with its 9010 bytes.
  streams.erase(streams.begin() + 7, streams.end());
  expectStreams(*root, streams);
  ASSERT_EQ(root->openStorage(u"folder", f), kOk);
  for (int i = 0; i < 80; ++i) {
    ASSERT_TRUE(getStream(*f, u("n" + std::to_string(i)), got));
    EXPECT_EQ(got, pattern(size_t(i) * 100, uint32_t(i)));
  }
}

// Another writer may leave bytes in an entry that this one never writes
// (past the name's end, say). A journaled change that touches only some of
// the entry's fields still writes it whole the first time, as a document of
// this writer's own has it.
TEST(Foreign, AnEntryOfAnotherWriterIsWrittenWholeAtItsFirstChange) {
  std::vector<uint8_t> made;
  {
    auto mem = std::make_shared<MemoryByteStore>();
    std::shared_ptr<Storage> root, folder;
    ASSERT_EQ(createOn(mem, root), kOk);
    ASSERT_EQ(root->createStorage(u"f", folder), kOk);
    ASSERT_EQ(putStream(*folder, u"a", pattern(10, 1)), kOk);
    folder->close();
    ASSERT_EQ(putStream(*root, u"s", pattern(10, 2)), kOk);
    root->close();
    made = mem->bytes();
  }
  // A case names the entry to fill with stray bytes and a change that alters some field of that
  // same entry, such as a folder's child, a sibling link or a size.
  struct Case {
    const char* what;
    std::u16string entry;  // the one left with stray bytes
    std::function<Status(Storage&)> change;
  } cases[] = {
      {"an item made in the folder", u"f",
       [](Storage& r) {
         std::shared_ptr<Storage> f;
         Status st = r.openStorage(u"f", f);
         return st == kOk ? putStream(*f, u"b", pattern(10, 3)) : st;
       }},
      {"the folder's item replaced", u"f",
       [](Storage& r) {
         std::shared_ptr<Storage> f;
         Status st = r.openStorage(u"f", f);
         return st == kOk ? putStream(*f, u"a", pattern(10, 4)) : st;
       }},
      {"a sibling made beside the item", u"s", [](Storage& r) { return putStream(r, u"t", pattern(10, 5)); }},
      {"the item grown", u"s",
       [](Storage& r) {
         std::shared_ptr<Stream> s;
         Status st = r.openStream(u"s", s);
         uint32_t written = 0;
         return st == kOk ? s->write(pattern(40, 6).data(), 40, written) : st;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = made;
    RawDoc raw;
    std::string why;
    ASSERT_TRUE(parseRaw(bytes, raw, why)) << why;
    const int id = raw.findEntry(c.entry);
    ASSERT_GE(id, 0);
    const uint64_t at = raw.entryOffset(uint32_t(id));
    // A name takes two bytes a character plus a two-byte terminator. For "f" that is 2 * (1 + 1) =
    // 4, so bytes 4 to 63 of the name field get the stray value.
    for (size_t i = 2 * (c.entry.size() + 1); i < 64; ++i) bytes[at + i] = 0xA5;

    auto store = std::make_shared<MemoryByteStore>(bytes);
    auto journal = std::make_shared<MemoryByteStore>();
    std::shared_ptr<Storage> root;
    ASSERT_EQ(openOn(store, journal, root), kOk);
    ASSERT_EQ(c.change(*root), kOk);
    root->close();
    const std::vector<uint8_t>& after = store->bytes();
    // The offset found before the change is used again, so the entry must have kept its place in
    // the file. Zeros here show that the whole name field was written, not just the changed
    // fields.
    for (size_t i = 2 * (c.entry.size() + 1); i < 64; ++i) ASSERT_EQ(after[at + i], 0) << i;
  }
}

}  // namespace
}  // namespace cfbtest
