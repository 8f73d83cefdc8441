// Stream content survives closing and reopening, around the mini stream
// cutoff and across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "doc_fixture.h"

namespace cfbtest {
namespace {

using cfb::kOk;

class RoundTrip : public DocTest {};

// Chosen around the limits: an empty stream, the 64-byte mini sector, the 4096-byte cutoff, and
// one byte short of sixteen 512-byte sectors. 600001 bytes take 1172 such sectors, more than nine
// FAT sectors of 128 entries can map.
const size_t kSizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 8191, 100000, 600001};

TEST_P(RoundTrip, SizesAroundTheCutoffInRootAndFolders) {
  std::shared_ptr<cfb::Storage> root, a, b;
  ASSERT_EQ(create(root), kOk);
  ASSERT_EQ(root->createStorage(u"A", a), kOk);
  ASSERT_EQ(a->createStorage(u"B", b), kOk);
  for (size_t n : kSizes) {
    auto name = u("s" + std::to_string(n));
    ASSERT_EQ(putStream(*root, name, pattern(n, uint32_t(n))), kOk);
    // The same name is used in both storages with the seed shifted by 7, so an item read from the
    // wrong storage would not match.
    ASSERT_EQ(putStream(*b, name, pattern(n, uint32_t(n) + 7)), kOk);
  }
  a->close();
  b->close();
  expectSound();
  // Reopening makes the comparison run against what was stored; the folders have to be opened
  // again from the new root.
  ASSERT_EQ(reopen(root), kOk);
  ASSERT_EQ(root->openStorage(u"A", a), kOk);
  ASSERT_EQ(a->openStorage(u"B", b), kOk);
  for (size_t n : kSizes) {
    auto name = u("s" + std::to_string(n));
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(*root, name, got)) << n;
    EXPECT_EQ(got, pattern(n, uint32_t(n))) << n;
    ASSERT_TRUE(getStream(*b, name, got)) << n;
    EXPECT_EQ(got, pattern(n, uint32_t(n) + 7)) << n;
  }
}

TEST_P(RoundTrip, GrowingInPiecesCrossesIntoRegularSectors) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  std::shared_ptr<cfb::Stream> s;
  ASSERT_EQ(root->createStream(u"grow", s), kOk);
  const auto data = pattern(20000, 3);
  // 700 is a multiple of neither 64 nor 512, so pieces mostly end inside a sector. The sixth piece
  // runs from 3500 to 4200 and crosses the cutoff, so what was written before has to move to
  // regular sectors. The last of the 29 pieces has 400 bytes.
  for (size_t off = 0; off < data.size(); off += 700) {
    uint32_t n = uint32_t(std::min<size_t>(700, data.size() - off)), w = 0;
    ASSERT_EQ(s->write(data.data() + off, n, w), kOk);
    ASSERT_EQ(w, n);
    // Checked after each piece with the stream still open, so the states around the move must be
    // sound and not just the final one.
    expectSound();
  }
  s->close();
  ASSERT_EQ(reopen(root), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root, u"grow", got));
  EXPECT_EQ(got, data);
}

TEST_P(RoundTrip, SetSizeMovesBothWaysAndZeroFills) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  const auto data = pattern(10000, 11);
  ASSERT_EQ(putStream(*root, u"x", data), kOk);
  std::shared_ptr<cfb::Stream> s;
  ASSERT_EQ(root->openStream(u"x", s), kOk);
  // Down into the mini stream, up again (new bytes are zero), down to zero.
  ASSERT_EQ(s->setSize(100), kOk);
  expectSound();
  ASSERT_EQ(s->setSize(5000), kOk);
  expectSound();
  // 4096 bytes still belong in regular sectors and 4095 in the mini stream, so the next call moves
  // the content for a single byte.
  ASSERT_EQ(s->setSize(4096), kOk);
  ASSERT_EQ(s->setSize(4095), kOk);
  s->close();
  std::vector<uint8_t> got, want(data.begin(), data.begin() + 100);
  // Just the first 100 bytes survive the shrink. Bytes 100 to 4094 held data in the original
  // stream, and that data must not come back when the stream grows.
  want.resize(4095, 0);
  ASSERT_TRUE(getStream(*root, u"x", got));
  EXPECT_EQ(got, want);
  ASSERT_EQ(root->openStream(u"x", s), kOk);
  ASSERT_EQ(s->setSize(0), kOk);
  s->close();
  expectSound();
  ASSERT_EQ(reopen(root), kOk);
  ASSERT_TRUE(getStream(*root, u"x", got));
  EXPECT_TRUE(got.empty());
}

TEST_P(RoundTrip, SeekPastTheEndThenWriteLeavesZeros) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  // With the two bytes written at the gap, the stream ends at 12 bytes in the mini stream, just
  // past the cutoff at 5002, or far into regular sectors at 70002.
  for (uint64_t gap : {uint64_t(10), uint64_t(5000), uint64_t(70000)}) {
    // Reused sectors must not show old bytes in the gap.
    ASSERT_EQ(putStream(*root, u"junk", pattern(80000, 1)), kOk);
    // The 80000 bytes freed here exceed the largest gap, so there are enough used sectors to fill
    // it with.
    ASSERT_EQ(root->destroyElement(u"junk"), kOk);
    std::shared_ptr<cfb::Stream> s;
    // From the second round on the name exists already, and createStream has to start it empty:
    // otherwise the "cd" left at offset 10 by the first round would break the zeros expected in
    // the second.
    ASSERT_EQ(root->createStream(u"gap", s), kOk);
    uint32_t w = 0;
    ASSERT_EQ(s->write("ab", 2, w), kOk);
    ASSERT_EQ(s->seek(gap), kOk);
    ASSERT_EQ(s->write("cd", 2, w), kOk);
    EXPECT_EQ(s->position(), gap + 2);
    s->close();
    std::vector<uint8_t> want(gap + 2, 0), got;
    want[0] = 'a';
    want[1] = 'b';
    want[gap] = 'c';
    want[gap + 1] = 'd';
    ASSERT_TRUE(getStream(*root, u"gap", got));
    EXPECT_EQ(got, want) << gap;
  }
}

TEST_P(RoundTrip, ReadsStopAtTheEnd) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  ASSERT_EQ(putStream(*root, u"ten", pattern(10, 5)), kOk);
  std::shared_ptr<cfb::Stream> s;
  ASSERT_EQ(root->openStream(u"ten", s), kOk);
  uint8_t buf[35];
  // The filler shows whether a read touches the buffer beyond the count it reports: byte 10 must
  // still be 0xEE.
  std::memset(buf, 0xEE, sizeof buf);
  uint32_t got = 0;
  ASSERT_EQ(s->read(buf, sizeof buf, got), kOk);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(buf[10], 0xEE);
  // A read at the end succeeds with a count of zero; it is no error. The same holds below after a
  // seek far past the end.
  ASSERT_EQ(s->read(buf, sizeof buf, got), kOk);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(s->seek(1000), kOk);
  ASSERT_EQ(s->read(buf, sizeof buf, got), kOk);
  EXPECT_EQ(got, 0u);
}

TEST_P(RoundTrip, OverwritingTheMiddleKeepsTheRest) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  // 3000 bytes lie in the mini stream and 50000 in regular sectors. The patch covers 1000 to 2000
  // in the one and 16666 to 17666 in the other, starting and ending inside a sector, so the bytes
  // around it there must be kept.
  for (size_t n : {size_t(3000), size_t(50000)}) {
    auto data = pattern(n, 9);
    ASSERT_EQ(putStream(*root, u"m", data), kOk);
    std::shared_ptr<cfb::Stream> s;
    ASSERT_EQ(root->openStream(u"m", s), kOk);
    const auto patch = pattern(1000, 10);
    ASSERT_EQ(s->seek(n / 3), kOk);
    uint32_t w = 0;
    ASSERT_EQ(s->write(patch.data(), uint32_t(patch.size()), w), kOk);
    s->close();
    std::copy(patch.begin(), patch.end(), data.begin() + long(n / 3));
    std::vector<uint8_t> got;
    ASSERT_TRUE(getStream(*root, u"m", got));
    EXPECT_EQ(got, data);
  }
}

TEST_P(RoundTrip, BigStreamNeedsDifatSectors) {
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(create(root), kOk);
  // 7500000 bytes fill 14649 sectors of 512 bytes. A FAT sector maps 128 of them, so at least 115
  // are needed, while the header has room to list 109; the rest must go through DIFAT sectors.
  const auto data = pattern(7500000, 77);
  ASSERT_EQ(putStream(*root, u"big", data), kOk);
  ASSERT_EQ(putStream(*root, u"small", pattern(100, 78)), kOk);
  ASSERT_EQ(root->commit(), kOk);  // a disk file is brought up to date
  RawDoc raw;
  std::string why;
  ASSERT_TRUE(parseRaw(bytes(), raw, why)) << why;
  EXPECT_GT(raw.fatSectors.size(), 109u);
  EXPECT_FALSE(raw.difatSectors.empty());
  ASSERT_EQ(reopen(root), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root, u"big", got));
  EXPECT_TRUE(got == data);
  // Still writable after loading the DIFAT back.
  ASSERT_EQ(putStream(*root, u"more", pattern(300000, 79)), kOk);
  // A second reopen, so that the stream added after the DIFAT was loaded is itself read from the
  // stored document.
  ASSERT_EQ(reopen(root), kOk);
  ASSERT_TRUE(getStream(*root, u"more", got));
  EXPECT_TRUE(got == pattern(300000, 79));
  expectSound();
}

// Counts the reads that reach the bytes beneath.
class CountingStore final : public cfb::MemoryByteStore {
 public:
  using cfb::MemoryByteStore::MemoryByteStore;
  cfb::Status readAt(uint64_t offset, void* buf, size_t count, size_t& got) override {
    // Counts calls, not bytes: one large read costs the same as a small one.
    ++reads;
    return cfb::MemoryByteStore::readAt(offset, buf, count, got);
  }
  int reads = 0;
};

// A document opens in a few reads; small streams are read from memory, the
// reads of the directory having brought the mini stream in, and every
// write through any stream, a move across the cutoff included, is seen
// by the reads after it, with a journal and without.
TEST(SmallReads, ComeFromFewStoreReadsAndSeeEveryWrite) {
  constexpr int kCount = 300;
  for (bool journaled : {false, true}) {
    SCOPED_TRACE(journaled ? "journal" : "no journal");
    auto store = std::make_shared<CountingStore>();
    // The journal is a plain store, so reads of it are not counted.
    auto journal = std::make_shared<cfb::MemoryByteStore>();
    std::shared_ptr<cfb::Storage> root;
    ASSERT_EQ(journaled ? cfb::createOn(store, journal, root) : cfb::createOn(store, root), kOk);
    std::vector<std::vector<uint8_t>> model(kCount);
    for (int i = 0; i < kCount; ++i) {
      // 50 to 199 bytes, so all the streams start in the mini stream.
      model[i] = pattern(50 + i % 150, uint32_t(i));
      ASSERT_EQ(putStream(*root, u("s" + std::to_string(i)), model[i]), kOk);
    }
    root->close();
    // The counter is never reset and creating the document may have added to it, so the limits
    // below are set on differences.
    const int beforeOpen = store->reads;
    ASSERT_EQ(journaled ? cfb::openOn(store, journal, root) : cfb::openOn(store, root), kOk);
    const int atOpen = store->reads;
    // Tables and directory, 75 sectors of it, in a few reads.
    EXPECT_LE(atOpen - beforeOpen, 8);
    std::vector<uint8_t> got;
    for (int i = 0; i < kCount; ++i) {
      ASSERT_TRUE(getStream(*root, u("s" + std::to_string(i)), got)) << i;
      ASSERT_EQ(got, model[i]) << i;
    }
    EXPECT_EQ(store->reads - atOpen, 0);

    // The fixed seed gives the same run of changes each time, with the journal and without.
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
      const int i = int(rng() % kCount);
      const auto name = u("s" + std::to_string(i));
      std::shared_ptr<cfb::Stream> s;
      ASSERT_EQ(root->openStream(name, s), kOk);
      const uint64_t size = model[i].size();
      // The write starts inside the stream, so it overwrites, or overwrites and extends, but
      // leaves no gap that the model would have to fill.
      const uint64_t at = size ? rng() % size : 0;
      // Sometimes past the cutoff, sometimes back below it.
      const size_t n = round % 7 == 0 ? 5000 : 1 + rng() % 90;
      std::vector<uint8_t> bytes = pattern(n, uint32_t(round) + 1000);
      uint32_t done = 0;
      ASSERT_EQ(s->seek(at), kOk);
      ASSERT_EQ(s->write(bytes.data(), uint32_t(n), done), kOk);
      // The model grows only when the write runs past the end: 90 bytes at offset 50 of a 100-byte
      // stream make it 140, while 20 bytes there leave it at 100.
      if (model[i].size() < at + n) model[i].resize(at + n);
      std::copy(bytes.begin(), bytes.end(), model[i].begin() + at);
      // In rounds divisible by both 5 and 7, such as 35, the stream has just been written with
      // 5000 bytes and is cut to 100 at once, so it crosses the cutoff both ways through one
      // handle.
      if (round % 5 == 0 && model[i].size() > 200) {
        ASSERT_EQ(s->setSize(100), kOk);
        model[i].resize(100);
      }
      s->close();
      // Every third round reads back the stream just changed; the others pick one at random, which
      // would show a write that damaged a neighbour.
      const int j = round % 3 == 0 ? i : int(rng() % kCount);
      ASSERT_TRUE(getStream(*root, u("s" + std::to_string(j)), got)) << round;
      ASSERT_EQ(got, model[j]) << round << " " << j;
    }
    root->close();
    // Up to here reads could be answered from memory; after this open the content of all the
    // streams has to come from the store.
    ASSERT_EQ(journaled ? cfb::openOn(store, journal, root) : cfb::openOn(store, root), kOk);
    for (int i = 0; i < kCount; ++i) {
      ASSERT_TRUE(getStream(*root, u("s" + std::to_string(i)), got)) << i;
      ASSERT_EQ(got, model[i]) << i;
    }
    root->close();
  }
}

// Covers the TEST_P cases alone; the SmallReads test makes its own stores and runs once.
INSTANTIATE_TEST_SUITE_P(Backings, RoundTrip, testing::Values(Backing::File, Backing::Memory),
                         backingName);

}  // namespace
}  // namespace cfbtest
