// Storages and streams: create, open, replace, destroy, rename, enumerate,
// exclusive opens, times, closing, copying.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "doc_fixture.h"

namespace cfb::detail {
// The clock the storage stamps its times with.
uint64_t fileTimeNow();
}  // namespace cfb::detail

namespace cfbtest {
namespace {

using namespace cfb;

// Runs each test on a file and on memory, starting from an empty document that SetUp creates in
// root_. Tests change the document through root_ and the handles it gives out, then often call
// reopen, so that the checks see what was stored and not what the open objects remember. Many end
// with expectSound, which parses the raw bytes independently of the open handles. root_ belongs to
// the derived class, so it is destroyed before dir_ and mem_, and the document closes before its
// backing goes.
class Elements : public DocTest {
 protected:
  void SetUp() override { ASSERT_EQ(create(root_), kOk); }
  // Reports a failed enumerate with EXPECT, since ASSERT can't be used in a function that returns
  // a value. The order is that of enumerate, so callers compare it as it is.
  std::vector<std::string> names(Storage& st) {
    std::vector<ElementStat> list;
    EXPECT_EQ(st.enumerate(list), kOk);
    std::vector<std::string> out;
    for (auto& e : list) out.push_back(narrow(e.name));
    return out;
  }
  std::shared_ptr<Storage> root_;
};

// Shorter names come first, and names of equal length compare without case: "C" precedes "bb"
// because it is shorter, and "a" precedes "C" although its character code is higher. The elements
// are created in another order, so the result can't come from insertion order.
TEST_P(Elements, EnumerateGivesKindsSizesInNameOrder) {
  std::shared_ptr<Storage> f;
  ASSERT_EQ(root_->createStorage(u"folder", f), kOk);
  ASSERT_EQ(putStream(*root_, u"bb", pattern(5000, 1)), kOk);
  ASSERT_EQ(putStream(*root_, u"a", pattern(10, 1)), kOk);
  ASSERT_EQ(putStream(*root_, u"C", {}), kOk);
  f->close();
  ASSERT_EQ(reopen(root_), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(root_->enumerate(list), kOk);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(narrow(list[0].name), "a");
  EXPECT_EQ(list[0].type, ElementType::Stream);
  EXPECT_EQ(list[0].size, 10u);
  EXPECT_EQ(narrow(list[1].name), "C");
  EXPECT_EQ(list[1].size, 0u);
  EXPECT_EQ(narrow(list[2].name), "bb");
  EXPECT_EQ(list[2].size, 5000u);
  EXPECT_EQ(narrow(list[3].name), "folder");
  EXPECT_EQ(list[3].type, ElementType::Storage);
  EXPECT_EQ(list[3].size, 0u);
  ElementStat st;
  ASSERT_EQ(root_->stat(st), kOk);
  EXPECT_EQ(st.type, ElementType::Root);
}

// Case folding goes beyond ASCII: U+00E9 in the stored name matches U+00C9 in the lookup. An
// element of the other kind answers kFileNotFound, just like a missing name. The final check needs
// the failed opens to clear s, which still held the closed "iTEM" stream.
TEST_P(Elements, OpenFindsNamesWithoutCaseAndKind) {
  std::shared_ptr<Storage> f;
  ASSERT_EQ(root_->createStorage(u"Folder\u00e9", f), kOk);
  f->close();
  ASSERT_EQ(putStream(*root_, u"Item", pattern(3, 3)), kOk);
  ASSERT_EQ(root_->openStorage(u"FOLDER\u00c9", f), kOk);
  f->close();
  std::shared_ptr<Stream> s;
  ASSERT_EQ(root_->openStream(u"iTEM", s), kOk);
  s->close();
  // A stream is not a storage and the other way round.
  EXPECT_EQ(root_->openStorage(u"Item", f), kFileNotFound);
  EXPECT_EQ(root_->openStream(u"Folder\u00e9", s), kFileNotFound);
  EXPECT_EQ(root_->openStream(u"missing", s), kFileNotFound);
  EXPECT_FALSE(s);
}

TEST_P(Elements, CreateReplacesWhateverHadTheName) {
  std::shared_ptr<Storage> f, g;
  ASSERT_EQ(root_->createStorage(u"x", f), kOk);
  ASSERT_EQ(putStream(*f, u"inner", pattern(100, 1)), kOk);
  f->close();
  // A folder made again is empty.
  ASSERT_EQ(root_->createStorage(u"X", f), kOk);
  EXPECT_TRUE(names(*f).empty());
  f->close();
  // A stream replaces the folder; a shorter stream replaces a longer one.
  ASSERT_EQ(putStream(*root_, u"x", pattern(9000, 2)), kOk);
  // Streams below 4096 bytes live in mini sectors, so going from 9000 to 7 bytes also changes the
  // kind of sector. The new content must not keep the old size or start.
  ASSERT_EQ(putStream(*root_, u"x", pattern(7, 3)), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root_, u"x", got));
  EXPECT_EQ(got, pattern(7, 3));
  EXPECT_EQ(names(*root_), std::vector<std::string>{"x"});
  expectSound();
}

TEST_P(Elements, InvalidNamesAreRefused) {
  std::shared_ptr<Storage> f;
  std::shared_ptr<Stream> s;
  // The list holds an empty name, the four forbidden characters and a name of 32 characters. The
  // limit is 31, because the 64-byte name field holds 32 UTF-16 units including the terminator;
  // the 31-character name below is accepted.
  for (auto name : {u"", u"a/b", u"a\\b", u"a:b", u"a!b", u"12345678901234567890123456789012"}) {
    EXPECT_EQ(root_->createStorage(name, f), kInvalidName);
    EXPECT_EQ(root_->createStream(name, s), kInvalidName);
  }
  EXPECT_EQ(root_->createStream(u"1234567890123456789012345678901", s), kOk);
  s->close();
  ASSERT_EQ(putStream(*root_, u"ok", {}), kOk);
  EXPECT_EQ(root_->renameElement(u"ok", u"bad/name"), kInvalidName);
}

// An open element refuses a second open, a replacement, a destroy and a rename. It also blocks
// destroying a folder above it, even when that folder's own handle is closed, but it does not
// block renaming that folder.
TEST_P(Elements, OpenElementsAreExclusive) {
  std::shared_ptr<Storage> f, f2;
  std::shared_ptr<Stream> s, s2;
  ASSERT_EQ(root_->createStorage(u"f", f), kOk);
  ASSERT_EQ(f->createStream(u"s", s), kOk);
  EXPECT_EQ(root_->openStorage(u"f", f2), kAccessDenied);
  EXPECT_EQ(f->openStream(u"s", s2), kAccessDenied);
  // Neither an open element nor a folder holding one can go.
  EXPECT_EQ(f->destroyElement(u"s"), kAccessDenied);
  EXPECT_EQ(f->createStream(u"s", s2), kAccessDenied);
  EXPECT_EQ(root_->destroyElement(u"f"), kAccessDenied);
  EXPECT_EQ(root_->createStorage(u"f", f2), kAccessDenied);
  EXPECT_EQ(f->renameElement(u"s", u"t"), kAccessDenied);
  s->close();
  EXPECT_EQ(root_->destroyElement(u"f"), kAccessDenied);  // f itself is open
  // Renaming a folder that holds open elements keeps them working.
  ASSERT_EQ(f->openStream(u"s", s), kOk);
  f->close();
  // This works because f itself was closed just before; only s below it is open. The write that
  // follows shows that the stream's handle does not depend on the path it was opened by.
  EXPECT_EQ(root_->renameElement(u"f", u"g"), kOk);
  uint32_t w = 0;
  EXPECT_EQ(s->write("hey", 3, w), kOk);
  EXPECT_EQ(root_->destroyElement(u"g"), kAccessDenied);
  s->close();
  EXPECT_EQ(root_->destroyElement(u"g"), kOk);
  EXPECT_TRUE(names(*root_).empty());
}

// "TWO" collides with "two" because names compare without case, while "two" to "Two" is allowed
// because the only match is the element itself. After the reopen "Two" comes first, being shorter
// than "three".
TEST_P(Elements, RenameKeepsContentAndRefusesTakenNames) {
  ASSERT_EQ(putStream(*root_, u"one", pattern(5000, 1)), kOk);
  ASSERT_EQ(putStream(*root_, u"two", pattern(50, 2)), kOk);
  EXPECT_EQ(root_->renameElement(u"one", u"TWO"), kFileAlreadyExists);
  EXPECT_EQ(root_->renameElement(u"none", u"three"), kFileNotFound);
  ASSERT_EQ(root_->renameElement(u"one", u"three"), kOk);
  ASSERT_EQ(root_->renameElement(u"two", u"Two"), kOk);  // only the case changes
  ASSERT_EQ(reopen(root_), kOk);
  EXPECT_EQ(names(*root_), (std::vector<std::string>{"Two", "three"}));
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*root_, u"three", got));
  EXPECT_EQ(got, pattern(5000, 1));
  expectSound();
}

TEST_P(Elements, DestroyTakesAFolderWithEverythingInIt) {
  std::shared_ptr<Storage> a, b;
  ASSERT_EQ(root_->createStorage(u"a", a), kOk);
  ASSERT_EQ(a->createStorage(u"b", b), kOk);
  // Sizes run from 0 to 57000 bytes: s0 is empty, s1 with 3000 bytes uses mini sectors, and s2
  // onwards with 6000 or more uses regular ones. Destroying the folder thus has to give back both
  // kinds.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(putStream(*b, u("s" + std::to_string(i)), pattern(3000 * i, i)), kOk);
  b->close();
  a->close();
  ASSERT_EQ(putStream(*root_, u"keep", pattern(100, 1)), kOk);
  // Taken while the full tree exists. The second round writes the same names and sizes, so the
  // size can only match at the end if freed directory entries and sectors are used again.
  const size_t before = bytes().size();
  EXPECT_EQ(root_->destroyElement(u"missing"), kFileNotFound);
  ASSERT_EQ(root_->destroyElement(u"A"), kOk);
  EXPECT_EQ(names(*root_), std::vector<std::string>{"keep"});
  expectSound();
  // The space comes back: doing it all again does not grow the file.
  ASSERT_EQ(root_->createStorage(u"a", a), kOk);
  ASSERT_EQ(a->createStorage(u"b", b), kOk);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(putStream(*b, u("s" + std::to_string(i)), pattern(3000 * i, i)), kOk);
  EXPECT_EQ(bytes().size(), before);
}

TEST_P(Elements, StoragesKeepTimesAndParentsNoteChanges) {
  std::shared_ptr<Storage> f;
  ASSERT_EQ(root_->createStorage(u"f", f), kOk);
  ElementStat st;
  ASSERT_EQ(f->stat(st), kOk);
  EXPECT_NE(st.ctime, 0u);
  EXPECT_EQ(st.ctime, st.mtime);
  uint64_t mtime = st.mtime;
  // Compares with the last mtime seen and then moves that baseline on, so each call answers only
  // for changes since the call before. It also checks that ctime stays at its creation value.
  auto advanced = [&] {
    ElementStat now;
    EXPECT_EQ(f->stat(now), kOk);
    EXPECT_EQ(now.ctime, st.ctime);
    bool moved = now.mtime > mtime;
    mtime = now.mtime;
    return moved;
  };
  // Until the storage's clock has passed the last stamp, so that a change shows.
  auto pause = [&] {
    while (cfb::detail::fileTimeNow() <= mtime) std::this_thread::yield();
  };
  pause();
  ASSERT_EQ(putStream(*f, u"s", pattern(10, 1)), kOk);
  EXPECT_TRUE(advanced());
  pause();
  ASSERT_EQ(f->renameElement(u"s", u"t"), kOk);
  EXPECT_TRUE(advanced());
  pause();
  ASSERT_EQ(f->destroyElement(u"t"), kOk);
  EXPECT_TRUE(advanced());
  // Writing a stream is not a change of the folder.
  ASSERT_EQ(putStream(*f, u"u", {}), kOk);
  // The result is ignored on purpose: the call only takes the creation of "u" into the baseline,
  // so that the later check sees nothing but the write.
  advanced();
  std::shared_ptr<Stream> s;
  ASSERT_EQ(f->openStream(u"u", s), kOk);
  // Without this wait, a stamp wrongly set by the write could equal the old one and go unnoticed.
  pause();
  uint32_t w;
  ASSERT_EQ(s->write("x", 1, w), kOk);
  EXPECT_FALSE(advanced());
  ElementStat ss;
  ASSERT_EQ(s->stat(ss), kOk);
  EXPECT_EQ(ss.ctime, 0u);
  EXPECT_EQ(ss.mtime, 0u);
  s->close();
  f->close();
  ASSERT_EQ(reopen(root_), kOk);
  ASSERT_EQ(root_->openStorage(u"f", f), kOk);
  ElementStat again;
  ASSERT_EQ(f->stat(again), kOk);
  EXPECT_EQ(again.ctime, st.ctime);
  // The stored mtime must be the last one seen, so neither closing nor reopening may stamp the
  // folder.
  EXPECT_EQ(again.mtime, mtime);
}

// Closing a folder twice is harmless, and it does not close the streams opened from it: s still
// blocks a second open through the new handle of "f". Closing the root is different, as each
// handle of the document then answers kReverted, and closing those handles afterwards is still
// allowed.
TEST_P(Elements, ClosedObjectsAnswerReverted) {
  std::shared_ptr<Storage> f;
  std::shared_ptr<Stream> s;
  ASSERT_EQ(root_->createStorage(u"f", f), kOk);
  ASSERT_EQ(f->createStream(u"s", s), kOk);
  f->close();
  f->close();
  std::shared_ptr<Stream> t;
  EXPECT_EQ(f->createStream(u"t", t), kReverted);
  EXPECT_FALSE(t);
  ASSERT_EQ(root_->openStorage(u"f", f), kOk);  // open again once closed
  ASSERT_EQ(f->openStream(u"s", t), kAccessDenied);
  // Closing the root closes everything of the document.
  root_->close();
  uint32_t n = 0;
  EXPECT_EQ(root_->commit(), kReverted);
  std::vector<ElementStat> list;
  EXPECT_EQ(root_->enumerate(list), kReverted);
  EXPECT_EQ(f->destroyElement(u"s"), kReverted);
  EXPECT_EQ(s->write("x", 1, n), kReverted);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(s->commit(), kReverted);
  s->close();
  f->close();
}

// The route below a storage answers what opening each folder and then
// replacing or reading in the last one answers, and leaves nothing open.
TEST_P(Elements, BelowAnswersAsTheOpensOnTheWay) {
  std::shared_ptr<Storage> f, g, busy;
  std::shared_ptr<Stream> held;
  ASSERT_EQ(root_->createStorage(u"f", f), kOk);
  ASSERT_EQ(f->createStorage(u"g", g), kOk);
  ASSERT_EQ(g->replaceStream(u"x", "old", 3), kOk);
  ASSERT_EQ(root_->replaceStream(u"item", "i", 1), kOk);
  ASSERT_EQ(root_->createStorage(u"busy", busy), kOk);
  ASSERT_EQ(g->createStream(u"held", held), kOk);
  g->close();
  f->close();
  using Path = std::vector<std::u16string>;
  // The reference the short routes are measured against: it opens folder after folder and stops at
  // the first error. A non-null `into` selects a read, null selects a replace. The loop at the end
  // closes the folders from the innermost outwards and stops at one entry, so root_ stays open.
  auto viaOpens = [&](const Path& folders, const std::u16string& name, const void* buf,
                      uint32_t count, char* into) {
    std::vector<std::shared_ptr<Storage>> chain{root_};
    Status s = kOk;
    for (const std::u16string& folder : folders) {
      std::shared_ptr<Storage> next;
      s = chain.back()->openStorage(folder, next);
      if (s != kOk) break;
      chain.push_back(next);
    }
    if (s == kOk && into) {
      std::shared_ptr<Stream> stream;
      s = chain.back()->openStream(name, stream);
      uint32_t got = 0;
      if (s == kOk) s = stream->read(into, count, got);
      if (stream) stream->close();
    } else if (s == kOk) {
      s = chain.back()->replaceStream(name, buf, count);
    }
    while (chain.size() > 1) {
      chain.back()->close();
      chain.pop_back();
    }
    return s;
  };
  // The paths cover no folder at all, one and two levels, a missing folder at either level, a
  // stream where a folder is expected, a folder that is already open, and two invalid names.
  const Path cases[] = {{}, {u"f"}, {u"f", u"g"}, {u"none"}, {u"f", u"none"}, {u"item"},
                        {u"f", u"g", u"x"}, {u"busy"}, {u""}, {u"a:b"}};
  for (const std::u16string name : {u"x", u"held", u"", u"new"}) {
    for (const Path& folders : cases) {
      SCOPED_TRACE(narrow(name) + " below " + std::to_string(folders.size()) + " " +
                   (folders.empty() ? "" : narrow(folders.back())));
      // Both buffers start as zeros and are compared over all four bytes. A three-byte "old" thus
      // leaves a zero at the end, and a failed read must leave both buffers alike.
      char expected[4] = {}, got[4] = {};
      const Status read = viaOpens(folders, name, nullptr, sizeof expected, expected);
      EXPECT_EQ(root_->readStreamBelow(folders.data(), folders.size(), name, got, sizeof got),
                read);
      EXPECT_EQ(std::string(got, 4), std::string(expected, 4));
      // The reference replaces first, so for a name like "new" it creates the stream and the short
      // route then overwrites it. The different contents "one" and "two" prove which call wrote
      // last.
      const Status replaced = viaOpens(folders, name, "one", 3, nullptr);
      EXPECT_EQ(root_->replaceStreamBelow(folders.data(), folders.size(), name, "two", 3),
                replaced);
      if (replaced != kOk) continue;
      EXPECT_EQ(viaOpens(folders, name, nullptr, sizeof got, got), kOk);
      EXPECT_EQ(std::string(got, 3), "two");
    }
  }
  // Nothing crossed stays open.
  held->close();
  busy->close();
  // "held" and "busy" were open on purpose and are closed by now. These destroys would answer
  // kAccessDenied if either route had left a folder or stream open.
  EXPECT_EQ(root_->destroyElement(u"f"), kOk);
  EXPECT_EQ(root_->destroyElement(u"busy"), kOk);
  // A closed storage answers as its opens would.
  ASSERT_EQ(root_->createStorage(u"f", f), kOk);
  f->close();
  // A valid pointer for a count of zero, which makes f itself the target.
  const std::u16string none[1];
  char buf[1];
  EXPECT_EQ(f->replaceStreamBelow(none, 0, u"x", "1", 1), kReverted);
  EXPECT_EQ(f->readStreamBelow(none, 0, u"x", buf, 1), kReverted);
}

// The open stream does not keep the document alive: dropping the last reference to the root closes
// it. As root_ is null, reopen has nothing to close and relies on that having happened.
TEST_P(Elements, DroppingTheRootClosesTheDocument) {
  std::shared_ptr<Stream> s;
  ASSERT_EQ(root_->createStream(u"s", s), kOk);
  root_.reset();
  uint32_t n = 0;
  EXPECT_EQ(s->write("x", 1, n), kReverted);
  ASSERT_EQ(reopen(root_), kOk);
}

TEST_P(Elements, CopyToCopiesEverythingRecursively) {
  std::shared_ptr<Storage> a, b;
  ASSERT_EQ(root_->createStorage(u"a", a), kOk);
  ASSERT_EQ(a->createStorage(u"b", b), kOk);
  ASSERT_EQ(putStream(*b, u"deep", pattern(70000, 1)), kOk);
  // 4096 bytes is the smallest size that goes into regular sectors, while "top" with 10 bytes goes
  // into mini sectors and "deep" spans many regular ones.
  ASSERT_EQ(putStream(*a, u"mid", pattern(4096, 2)), kOk);
  ASSERT_EQ(putStream(*root_, u"top", pattern(10, 3)), kOk);
  ASSERT_EQ(putStream(*root_, u"empty", {}), kOk);
  b->close();
  std::shared_ptr<Stream> open;
  ASSERT_EQ(a->openStream(u"mid", open), kOk);  // open elements are copied too

  auto mem = std::make_shared<MemoryByteStore>();
  std::shared_ptr<Storage> copy;
  ASSERT_EQ(createOn(mem, copy), kOk);
  ASSERT_EQ(putStream(*copy, u"top", pattern(9999, 4)), kOk);  // replaced
  ASSERT_EQ(root_->copyTo(*copy), kOk);
  copy->close();
  ASSERT_EQ(openOn(mem, copy), kOk);
  // Shorter names sort first, which puts "empty" last. "top" appears once, because copyTo replaced
  // the 9999-byte stream that was there.
  EXPECT_EQ(names(*copy), (std::vector<std::string>{"a", "top", "empty"}));
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*copy, u"top", got));
  EXPECT_EQ(got, pattern(10, 3));
  ASSERT_TRUE(getStream(*copy, u"empty", got));
  EXPECT_TRUE(got.empty());
  ASSERT_EQ(copy->openStorage(u"a", a), kOk);
  ASSERT_TRUE(getStream(*a, u"mid", got));
  EXPECT_EQ(got, pattern(4096, 2));
  ASSERT_EQ(a->openStorage(u"b", b), kOk);
  ASSERT_TRUE(getStream(*b, u"deep", got));
  EXPECT_EQ(got, pattern(70000, 1));
}

TEST_P(Elements, CopyToWithinOneDocument) {
  std::shared_ptr<Storage> a, b, c;
  ASSERT_EQ(root_->createStorage(u"a", a), kOk);
  ASSERT_EQ(putStream(*a, u"s", pattern(5000, 1)), kOk);
  ASSERT_EQ(a->createStorage(u"inner", c), kOk);
  c->close();
  ASSERT_EQ(root_->createStorage(u"b", b), kOk);
  // Both folders are open here, and that alone does not stop a copy. The refusals below depend on
  // where the target lies: at the source or anywhere under it.
  ASSERT_EQ(a->copyTo(*b), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*b, u"s", got));
  EXPECT_EQ(got, pattern(5000, 1));
  // Into itself or its own content would never end.
  EXPECT_EQ(root_->copyTo(*a), kAccessDenied);
  EXPECT_EQ(a->copyTo(*a), kAccessDenied);
  ASSERT_EQ(a->openStorage(u"inner", c), kOk);
  EXPECT_EQ(a->copyTo(*c), kAccessDenied);
  c->close();
  // root_, a and b are still open, so the bytes have to be sound without any close.
  expectSound();
}

// Each thread works in its own folder, but they all call the same root_ and share the directory
// and the sector allocation. Sizes from 0 to 8700 bytes cross the 4096 limit between i = 13 (3900)
// and i = 14 (4200), so both kinds of sector are in contention.
TEST_P(Elements, ThreadsShareOneDocument) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      std::shared_ptr<Storage> f;
      ASSERT_EQ(root_->createStorage(u("t" + std::to_string(t)), f), kOk);
      for (int i = 0; i < 30; ++i)
        ASSERT_EQ(putStream(*f, u("s" + std::to_string(i)), pattern(size_t(i) * 300, uint32_t(t * 100 + i))), kOk);
      f->close();
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_EQ(reopen(root_), kOk);
  for (int t = 0; t < kThreads; ++t) {
    std::shared_ptr<Storage> f;
    ASSERT_EQ(root_->openStorage(u("t" + std::to_string(t)), f), kOk);
    for (int i = 0; i < 30; ++i) {
      std::vector<uint8_t> got;
      ASSERT_TRUE(getStream(*f, u("s" + std::to_string(i)), got));
      // The seed t * 100 + i is unique per stream, because i stays below 100. Content that ended
      // up in another thread's stream would therefore not match.
      EXPECT_EQ(got, pattern(size_t(i) * 300, uint32_t(t * 100 + i)));
    }
  }
  expectSound();
}

INSTANTIATE_TEST_SUITE_P(Backings, Elements, testing::Values(Backing::File, Backing::Memory),
                         backingName);

}  // namespace
}  // namespace cfbtest

namespace cfbtest {
namespace {

using namespace cfb;

// Writing at 10 in an empty store fills bytes 0 to 9 with zeros and gives size 13. Reading 8 bytes
// at 11 finds only "bc" and succeeds with 2; a read wholly past the end also succeeds, with 0.
// Callers must therefore check the count and not just the status.
TEST(MemoryDocuments, StoreGrowsAndReadsShortAtTheEnd) {
  MemoryByteStore store;
  ASSERT_EQ(store.writeAt(10, "abc", 3), kOk);
  uint64_t size = 0;
  ASSERT_EQ(store.size(size), kOk);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(store.bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'}));
  char buf[8];
  size_t got = 99;
  ASSERT_EQ(store.readAt(11, buf, sizeof buf, got), kOk);
  EXPECT_EQ(got, 2u);
  ASSERT_EQ(store.readAt(500, buf, sizeof buf, got), kOk);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(store.setSize(2), kOk);
  EXPECT_EQ(store.bytes().size(), 2u);
}

// The store begins with 100000 bytes of other content, which createOn has to discard: the new
// document is empty and smaller than that.
TEST(MemoryDocuments, CreateOnStartsEmptyAndBytesTravel) {
  auto store = std::make_shared<MemoryByteStore>(std::vector<uint8_t>(100000, 0xAB));
  std::shared_ptr<Storage> root;
  ASSERT_EQ(createOn(store, root), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(root->enumerate(list), kOk);
  EXPECT_TRUE(list.empty());
  EXPECT_LT(store->bytes().size(), 100000u);
  ASSERT_EQ(putStream(*root, u"s", pattern(6000, 1)), kOk);
  // The bytes are a complete document between calls, before any close.
  auto copy = std::make_shared<MemoryByteStore>(store->bytes());
  std::shared_ptr<Storage> other;
  ASSERT_EQ(openOn(copy, other), kOk);
  std::vector<uint8_t> got;
  ASSERT_TRUE(getStream(*other, u"s", got));
  EXPECT_EQ(got, pattern(6000, 1));
  // 600 bytes are more than the 512-byte header, so the refusal comes from the header's content
  // and not from missing bytes.
  EXPECT_EQ(openOn(std::make_shared<MemoryByteStore>(std::vector<uint8_t>(600, 1)), other),
            kInvalidHeader);
  EXPECT_EQ(openOn(nullptr, other), kInvalidPointer);
}

}  // namespace
}  // namespace cfbtest
