// Name rules and the sibling trees we write.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "doc_fixture.h"

namespace cfbtest {
namespace {

using namespace cfb;

TEST(Names, CompareIsLengthFirstThenUpperCase) {
  struct Case {
    std::u16string a, b;
    int want;
  } cases[] = {
      {u"b", u"aa", -1},         {u"aa", u"b", 1},        {u"abc", u"ABC", 0},
      {u"abc", u"abd", -1},      {u"Z", u"a", 1},          // 'Z' 0x5A > 'A' 0x41
      {u"_", u"a", 1},           // '_' 0x5F sorts after 'A' once upper-cased
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},   {u"\u00ff", u"\u0178", 0},
      {u"\u00b5", u"\u039c", 0}, {u"\u00f7", u"\u00d7", 1},  // no case pair
      {u"", u"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compareNames(c.a, c.b), c.want) << narrow(c.a) << " vs " << narrow(c.b);
    EXPECT_EQ(compareNames(c.b, c.a), -c.want);
  }
}

// The order as it was first written, character by character: every pair of
// a table of names must compare the same way under the faster loop.
int referenceCompare(const std::u16string& a, const std::u16string& b) {
  auto up = [](char16_t c) -> char16_t {
    if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x039C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
    if (c == 0xFF) return 0x0178;
    if (c == 0x0161 || c == 0x0153 || c == 0x017E) return char16_t(c - 1);
    return c;
  };
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    char16_t x = up(a[i]), y = up(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

TEST(Names, CompareKeepsItsOrderOnLongSharedPrefixes) {
  // Prefixes of 0 to 9 equal characters before the first difference, case
  // pairs inside and past the four-character steps, Latin-1 and beyond.
  const char16_t alphabet[] = {u'a',    u'A',    u'z',    u'Z',    u'0',    u'_',    u'\u00b5',
                               u'\u039c', u'\u00e9', u'\u00c9', u'\u00f7', u'\u00d7', u'\u00ff', u'\u0178',
                               u'\u0161', u'\u0160', u'\u0153', u'\u0152', u'\u017e', u'\u017d', u'\u4e2d'};
  std::vector<std::u16string> names;
  std::mt19937 rng(7);
  for (size_t len = 1; len <= 12; ++len)
    for (int k = 0; k < 40; ++k) {
      std::u16string n;
      for (size_t i = 0; i < len; ++i) n.push_back(alphabet[rng() % std::size(alphabet)]);
      names.push_back(n);
      // The same name with one character changed, case-swapped or not.
      std::u16string m = n;
      m[rng() % len] = alphabet[rng() % std::size(alphabet)];
      names.push_back(m);
    }
  for (int i = 0; i < 10000; i += 137) {
    std::string s = "item" + std::to_string(i);
    names.emplace_back(s.begin(), s.end());
    std::transform(s.begin(), s.end(), s.begin(), ::toupper);
    names.emplace_back(s.begin(), s.end());
  }
  size_t mismatches = 0;
  for (const auto& a : names)
    for (const auto& b : names)
      if (compareNames(a, b) != referenceCompare(a, b) && ++mismatches <= 5)
        ADD_FAILURE() << narrow(a) << " vs " << narrow(b);
  EXPECT_EQ(mismatches, 0u);
}

TEST(Names, Validity) {
  EXPECT_TRUE(isValidName(u"x"));
  EXPECT_TRUE(isValidName(std::u16string(31, u'a')));
  EXPECT_TRUE(isValidName(u"\u0005SummaryInformation"));
  EXPECT_FALSE(isValidName(std::u16string(32, u'a')));
  EXPECT_FALSE(isValidName(u""));
  EXPECT_FALSE(isValidName(std::u16string(u"a\0b", 3)));
  for (auto bad : {u"/", u"\\", u":", u"!"}) EXPECT_FALSE(isValidName(u"a" + std::u16string(bad)));
}

class Trees : public DocTest {};

// Inserts and removes in random order, checking after every step that the
// written trees are ordered red-black trees holding exactly the live names.
TEST_P(Trees, RandomInsertsAndErasesKeepValidRedBlackTrees) {
  std::shared_ptr<Storage> root, f;
  ASSERT_EQ(create(root), kOk);
  ASSERT_EQ(root->createStorage(u"f", f), kOk);
  std::mt19937 rng(12345);
  std::set<std::string> live;
  for (int step = 0; step < 600; ++step) {
    std::string name;
    size_t len = 1 + rng() % 4;
    for (size_t i = 0; i < len; ++i) name.push_back(char("aBcDeF"[rng() % 6]));
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    bool erase = rng() % 3 == 0 && !live.empty();
    if (erase) {
      auto it = live.begin();
      std::advance(it, long(rng() % live.size()));
      ASSERT_EQ(f->destroyElement(u(*it)), kOk);
      live.erase(it);
    } else {
      ASSERT_EQ(putStream(*f, u(name), {}), kOk);
      live.insert(upper);
    }
    if (step % 25 == 0 || step > 560) {
      RawDoc raw;
      std::string why;
      ASSERT_TRUE(parseRaw(bytes(), raw, why)) << why;
      ASSERT_TRUE(checkTrees(raw, why)) << why << " at step " << step;
    }
  }
  std::vector<ElementStat> list;
  ASSERT_EQ(f->enumerate(list), kOk);
  ASSERT_EQ(list.size(), live.size());
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(compareNames(list[i - 1].name, list[i].name), 0);
}

TEST_P(Trees, ManySiblingsAndRenamesStayBalanced) {
  std::shared_ptr<Storage> root;
  ASSERT_EQ(create(root), kOk);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(putStream(*root, u("n" + std::to_string(i)), {}), kOk);
  for (int i = 0; i < 300; i += 3)
    ASSERT_EQ(root->renameElement(u("n" + std::to_string(i)), u("r" + std::to_string(i))), kOk);
  expectSound();
  ASSERT_EQ(reopen(root), kOk);
  std::vector<ElementStat> list;
  ASSERT_EQ(root->enumerate(list), kOk);
  EXPECT_EQ(list.size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Backings, Trees, testing::Values(Backing::File, Backing::Memory),
                         backingName);

// A journal whose medium is full while `full` is set, so that a change fails
// and is rolled back.
class FillingJournal final : public MemoryByteStore {
 public:
  bool full = false;
  Status writeAt(uint64_t offset, const void* buf, size_t count) override {
    return full ? kMediumFull : MemoryByteStore::writeAt(offset, buf, count);
  }
  Status setSize(uint64_t size) override {
    return full ? kMediumFull : MemoryByteStore::setSize(size);
  }
};

std::u16string upper(std::u16string name) {
  for (char16_t& c : name)
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c = char16_t(c - 0x20);
    else if (c == 0xFF)
      c = 0x0178;
  return name;
}

// Every name the folder's tree lists is found by look-up, in its own case
// and upper-cased, as the element listed; `absent` names are not found.
void expectLookupsMatchTree(Storage& folder, const std::vector<std::u16string>& absent) {
  std::vector<ElementStat> list;
  ASSERT_EQ(folder.enumerate(list), kOk);
  size_t wrong = 0;
  for (const ElementStat& e : list)
    for (const std::u16string& asked : {e.name, upper(e.name)}) {
      ElementStat found;
      Status s;
      if (e.type == ElementType::Stream) {
        std::shared_ptr<Stream> st;
        s = folder.openStream(asked, st);
        if (s == kOk) st->stat(found);
      } else {
        std::shared_ptr<Storage> st;
        s = folder.openStorage(asked, st);
        if (s == kOk) st->stat(found);
      }
      if ((s != kOk || found.name != e.name || found.size != e.size) && ++wrong <= 5)
        ADD_FAILURE() << narrow(asked) << ": " << s;
    }
  for (const std::u16string& name : absent) {
    std::shared_ptr<Stream> st;
    std::shared_ptr<Storage> sub;
    if ((folder.openStream(name, st) != kFileNotFound ||
         folder.openStorage(name, sub) != kFileNotFound) &&
        ++wrong <= 5)
      ADD_FAILURE() << narrow(name) << " is found";
  }
  EXPECT_EQ(wrong, 0u);
}

std::u16string nameOf(const char* prefix, int i) { return u(prefix + std::to_string(i)); }

// Look-ups in a folder of many elements (where a hash of the names may
// answer them) agree with the folder's tree after inserts, replacements,
// erases, renames, a failed change and a folder that takes the place of
// an erased one.
TEST(Names, LookUpsInALargeFolderFollowEveryChangeOfItsTree) {
  auto mem = std::make_shared<MemoryByteStore>();
  auto journal = std::make_shared<FillingJournal>();
  std::shared_ptr<Storage> root, f;
  ASSERT_EQ(createOn(mem, journal, root), kOk);
  ASSERT_EQ(root->createStorage(u"f", f), kOk);
  for (int i = 0; i < 600; ++i)
    ASSERT_EQ(putStream(*f, nameOf("s", i), pattern(size_t(i % 7) * 10, uint32_t(i))), kOk);
  // Names beyond ASCII, in their first four characters and in their last.
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(putStream(*f, u"\u00e9t\u00e9" + nameOf("", i), {}), kOk);
    ASSERT_EQ(putStream(*f, nameOf("x", i) + u"\u00ff\u00e0", {}), kOk);
  }
  {
    SCOPED_TRACE("filled");
    expectLookupsMatchTree(*f, {u"s600", u"t0", u"s-1"});
  }
  // New names, and old ones replaced by a stream or a folder.
  for (int i = 600; i < 700; ++i) ASSERT_EQ(putStream(*f, nameOf("s", i), pattern(5, 1)), kOk);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(putStream(*f, upper(nameOf("s", i)), pattern(9, 2)), kOk);
  for (int i = 50; i < 60; ++i) {
    std::shared_ptr<Storage> sub;
    ASSERT_EQ(f->createStorage(nameOf("s", i), sub), kOk);
  }
  {
    SCOPED_TRACE("inserted and replaced");
    expectLookupsMatchTree(*f, {u"s700"});
  }
  std::vector<std::u16string> gone;
  for (int i = 100; i < 300; i += 2) {
    ASSERT_EQ(f->destroyElement(nameOf("s", i)), kOk);
    gone.push_back(nameOf("s", i));
  }
  // The erased names again, elsewhere, in the entries they left.
  for (int i = 100; i < 120; i += 2) ASSERT_EQ(putStream(*root, nameOf("s", i), {}), kOk);
  {
    SCOPED_TRACE("erased");
    expectLookupsMatchTree(*f, gone);
  }
  for (int i = 300; i < 400; ++i) {
    ASSERT_EQ(f->renameElement(nameOf("s", i), nameOf("r", i)), kOk);
    gone.push_back(nameOf("s", i));
  }
  // A rename that changes only the case keeps the element's place.
  for (int i = 400; i < 420; ++i)
    ASSERT_EQ(f->renameElement(nameOf("s", i), upper(nameOf("s", i))), kOk);
  {
    SCOPED_TRACE("renamed");
    expectLookupsMatchTree(*f, gone);
  }
  journal->full = true;
  std::shared_ptr<Stream> none;
  EXPECT_EQ(f->createStream(u"n1", none), kMediumFull);
  EXPECT_EQ(f->destroyElement(u"s500"), kMediumFull);
  EXPECT_EQ(f->renameElement(u"s501", u"n2"), kMediumFull);
  EXPECT_EQ(f->replaceStream(u"s502", "x", 1), kMediumFull);
  journal->full = false;
  {
    SCOPED_TRACE("after failed changes");
    std::vector<std::u16string> absent = gone;
    absent.insert(absent.end(), {u"n1", u"n2"});
    expectLookupsMatchTree(*f, absent);
  }
  // A large folder erased, and a new one made in the entries it left.
  std::shared_ptr<Storage> g;
  ASSERT_EQ(f->createStorage(u"g", g), kOk);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(putStream(*g, nameOf("g", i), {}), kOk);
  expectLookupsMatchTree(*g, {});
  g->close();
  ASSERT_EQ(f->destroyElement(u"g"), kOk);
  ASSERT_EQ(f->createStorage(u"h", g), kOk);
  // Names the erased folder held, now in another, in the entries it left.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(putStream(*root, nameOf("g", i), {}), kOk);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(putStream(*g, nameOf("h", i), {}), kOk);
  {
    SCOPED_TRACE("a folder in the place of an erased one");
    expectLookupsMatchTree(*g, {u"g0", u"g5", u"g9", u"g150"});
  }
  g->close();
  f->close();
  root->close();
  ASSERT_EQ(openOn(mem, root), kOk);
  ASSERT_EQ(root->openStorage(u"f", f), kOk);
  SCOPED_TRACE("reopened");
  expectLookupsMatchTree(*f, gone);
}

}  // namespace
}  // namespace cfbtest
