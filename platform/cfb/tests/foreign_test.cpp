// Documents made by other writers: version 4 sectors, sibling trees that are
// not red-black or not in our order.
#include <gtest/gtest.h>

#include "test_util.h"

namespace cfbtest {
namespace {

using namespace cfb;

using Streams = std::vector<std::pair<std::u16string, std::vector<uint8_t>>>;

Streams sampleStreams(size_t count) {
  const size_t sizes[] = {0, 10, 63, 64, 4095, 4096, 4097, 10000, 70000};
  Streams out;
  for (size_t i = 0; i < count; ++i) {
    size_t n = sizes[i % std::size(sizes)];
    out.emplace_back(u("stream" + std::to_string(i)), pattern(n, uint32_t(i)));
  }
  return out;
}

void expectStreams(Storage& root, const Streams& want) {
  for (const auto& [name, data] : want) {
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(root, name, got)) << narrow(name);
    EXPECT_EQ(got, data) << narrow(name);
  }
}

TEST(Foreign, TreesThatAreNotRedBlackAreReadAndRewrittenSound) {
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
    ASSERT_TRUE(parseRaw(store->bytes(), raw, why)) << why;
    EXPECT_TRUE(checkTrees(raw, why)) << why << " with " << count;
    root->close();
    ASSERT_EQ(openOn(store, root), kOk);
    expectStreams(*root, Streams(streams.begin() + 1, streams.end()));
  }
}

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
  ASSERT_EQ(s->seek(10), kOk);
  ASSERT_EQ(s->write(more.data(), uint32_t(more.size()), w), kOk);
  s->close();
  streams[1].second.resize(10);
  streams[1].second.insert(streams[1].second.end(), more.begin(), more.end());
  ASSERT_EQ(root->destroyElement(u"stream7"), kOk);
  ASSERT_EQ(root->renameElement(u"stream8", u"renamed"), kOk);
  std::shared_ptr<Storage> f;
  ASSERT_EQ(root->createStorage(u"folder", f), kOk);
  for (int i = 0; i < 80; ++i) ASSERT_EQ(putStream(*f, u("n" + std::to_string(i)), pattern(size_t(i) * 100, uint32_t(i))), kOk);
  f->close();
  root->close();

  const auto bytes = readFile(path);
  ASSERT_GE(bytes.size(), 4096u);
  EXPECT_EQ(bytes[26], 4);  // still version 4
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(bytes, raw, why)) << why;
  EXPECT_EQ(get32(bytes, 40), raw.dirSectors.size());
  EXPECT_TRUE(checkTrees(raw, why)) << why;

  ASSERT_EQ(openFile(path, root), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root, u"renamed", got));
  EXPECT_EQ(got, streams[8].second);
  streams.erase(streams.begin() + 7, streams.end());
  expectStreams(*root, streams);
  ASSERT_EQ(root->openStorage(u"folder", f), kOk);
  for (int i = 0; i < 80; ++i) {
    ASSERT_TRUE(getStream(*f, u("n" + std::to_string(i)), got));
    EXPECT_EQ(got, pattern(size_t(i) * 100, uint32_t(i)));
  }
}

}  // namespace
}  // namespace cfbtest
