// Freed sectors, mini sectors and directory entries are used again, so a
// document that keeps being rewritten does not keep growing.
#include <gtest/gtest.h>

#include "doc_fixture.h"

namespace cfbtest {
namespace {

using namespace cfb;

class Reuse : public DocTest {};

TEST_P(Reuse, ReplacingAnItemOverAndOverKeepsTheSizeBounded) {
  std::shared_ptr<Storage> root, f;
  ASSERT_EQ(create(root), kOk);
  ASSERT_EQ(root->createStorage(u"f", f), kOk);
  ASSERT_EQ(putStream(*root, u"neighbour", pattern(300, 1)), kOk);
  struct Case {
    size_t size;
    const char16_t* name;
  };
  // 100 KiB lies in regular sectors and 1000 bytes in the mini stream, the cutoff being 4096, so
  // the reuse of both kinds of space is tried.
  for (Case c : {Case{100 * 1024, u"big"}, Case{1000, u"small"}}) {
    ASSERT_EQ(putStream(*f, c.name, pattern(c.size, 0)), kOk);
    // Measured once the item exists: the 200 replacements that follow may not leave the document
    // even one sector larger.
    const size_t first = bytes().size();
    for (uint32_t i = 1; i <= 200; ++i) ASSERT_EQ(putStream(*f, c.name, pattern(c.size, i)), kOk);
    EXPECT_LE(bytes().size(), first) << c.size;
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(*f, c.name, got));
    EXPECT_EQ(got, pattern(c.size, 200));
  }
  expectSound();
}

TEST_P(Reuse, ResizingUpAndDownKeepsTheSizeBounded) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(create(root), kOk);
  std::shared_ptr<Stream> s;
  ASSERT_EQ(root->createStream(u"s", s), kOk);
  ASSERT_EQ(s->setSize(200000), kOk);
  // One full grow and shrink comes before the measurement, so `first` already counts whatever
  // space 200000 bytes needed. The loop below ends with i = 99, which is odd, and so stops at the
  // same 10 bytes.
  ASSERT_EQ(s->setSize(10), kOk);
  const size_t first = bytes().size();
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(s->setSize(i % 2 ? 10 : 200000), kOk);
  }
  EXPECT_LE(bytes().size(), first);
  s->close();
  expectSound();
}

TEST_P(Reuse, DirectoryEntriesAreReused) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(create(root), kOk);
  for (int i = 0; i < 1000; ++i) {
    std::shared_ptr<Storage> f;
    auto name = u("folder" + std::to_string(i));
    ASSERT_EQ(root->createStorage(name, f), kOk);
    ASSERT_EQ(putStream(*f, u"x", pattern(10, uint32_t(i))), kOk);
    f->close();
    // Destroying the folder has to free the entry of the stream inside it too. A round uses two
    // entries; 1000 rounds without reuse would need 2001 with the root, or 501 sectors of four
    // entries.
    ASSERT_EQ(root->destroyElement(name), kOk);
  }
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(bytes(), raw, why)) << why;
  // The root, one folder and one stream make three entries, which fit the four places of a
  // 512-byte sector.
  EXPECT_EQ(raw.dirSectors.size(), 1u);
  // The header and four sectors: room for one each of FAT, directory, mini FAT and mini stream.
  EXPECT_LE(bytes().size(), 4u * 512 + 512);
}

TEST_P(Reuse, ThousandsOfSmallStreamsRoundTrip) {
  std::shared_ptr<Storage> root, f;
  ASSERT_EQ(create(root), kOk);
  ASSERT_EQ(root->createStorage(u"many", f), kOk);
  constexpr int kCount = 3000;
  // Lengths run from 0 to 199, so every 200th stream is empty and all stay in the mini stream.
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(putStream(*f, u("item" + std::to_string(i)), pattern(size_t(i % 200), uint32_t(i))), kOk);
  f->close();
  expectSound();
  ASSERT_EQ(reopen(root), kOk);
  ASSERT_EQ(root->openStorage(u"many", f), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(f->enumerate(list), kOk);
  EXPECT_EQ(list.size(), size_t(kCount));
  // A step of 7 shares no factor with 200, so the 429 streams read back still cover every length
  // from 0 to 199.
  for (int i = 0; i < kCount; i += 7) {
    std::vector<uint8_t> got;
    // Written as "item", looked up as "ITEM": names in a compound file are compared without regard
    // to case.
    ASSERT_TRUE(getStream(*f, u("ITEM" + std::to_string(i)), got));
    EXPECT_EQ(got, pattern(size_t(i % 200), uint32_t(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(Backings, Reuse, testing::Values(Backing::File, Backing::Memory),
                         backingName);

}  // namespace
}  // namespace cfbtest
