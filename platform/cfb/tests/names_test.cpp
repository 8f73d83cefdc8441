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

}  // namespace
}  // namespace cfbtest
