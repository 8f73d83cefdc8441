/*
 * Checks a table of at most four pointers that keeps the order of adding and allows duplicates,
 * but refuses null. It stores addresses, so the objects must outlive their use through it.
 */
#include "enginecommon/cond_refs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Composite {
  int id;
};

std::vector<int> Ids(const enginecommon::CondRefs<Composite, 4>& refs) {
  std::vector<int> ids;
  for (const Composite* c : refs)
    ids.push_back(c->id);
  return ids;
}

TEST(CondRefsTest, AddsUpToTheTableAndDropsEveryEntryOfOne) {
  Composite a{1}, b{2}, c{3};
  enginecommon::CondRefs<Composite, 4> refs;
  EXPECT_TRUE(refs.empty());
  EXPECT_FALSE(refs.Add(nullptr));
  for (Composite* p : {&a, &b, &a, &c})
    EXPECT_TRUE(refs.Add(p));
  EXPECT_FALSE(refs.Add(&b));  // full
  EXPECT_EQ(Ids(refs), (std::vector<int>{1, 2, 1, 3}));

  // Both entries of a go: 1, 2, 1, 3 closes up to 2, 3, making room again.
  refs.Drop(&a);
  EXPECT_EQ(refs.count(), 2);
  EXPECT_EQ(Ids(refs), (std::vector<int>{2, 3}));
  refs.Drop(&a);  // no longer there: nothing changes
  EXPECT_EQ(refs[1], &c);
  EXPECT_TRUE(refs.Add(&a));
  EXPECT_EQ(Ids(refs), (std::vector<int>{2, 3, 1}));
}

}  // namespace
