/*
 * Checks a table that gives out nonzero 32-bit ids for shared pointers. Zero, unknown and removed
 * ids find null, and an id is not used again after its removal, nor given twice when threads add
 * at once.
 */
#include "enginecommon/handle_table.h"

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Table = enginecommon::HandleTable<int>;

TEST(HandleTable, StaleForgedAndZeroIdsFindNothing) {
  Table table;
  const uint32_t a = table.Add(std::make_shared<int>(1));
  const uint32_t b = table.Add(std::make_shared<int>(2));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  EXPECT_EQ(*table.Get(a), 1);
  EXPECT_EQ(*table.Get(b), 2);

  EXPECT_EQ(table.Get(0), nullptr);
  EXPECT_EQ(table.Get(0xDEADBEEFu), nullptr);
  EXPECT_EQ(table.Remove(0xDEADBEEFu), nullptr);
  EXPECT_EQ(table.Add(nullptr), 0u);

  // A second owner: Remove gives up the table's reference, which ends with that statement, so the
  // int then lives through held alone.
  std::shared_ptr<int> held = table.Get(a);
  EXPECT_EQ(*table.Remove(a), 1);
  EXPECT_EQ(table.Get(a), nullptr);     // stale
  EXPECT_EQ(table.Remove(a), nullptr);  // removed once only
  EXPECT_EQ(*held, 1);                  // still alive for its holder
  const uint32_t c = table.Add(std::make_shared<int>(3));
  EXPECT_NE(c, a);  // ids are not handed out again
  EXPECT_EQ(table.size(), 2u);
}

TEST(HandleTable, ConcurrentAddsGiveDistinctIds) {
  Table table;
  constexpr int kThreads = 4, kEach = 500;
  // Sized before the threads start; each one appends only to its own vector, so the table is all
  // they share.
  std::vector<std::vector<uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        uint32_t id = table.Add(std::make_shared<int>(i));
        ids[t].push_back(id);
        if (i % 2)
          table.Remove(id);
      }
    });
  for (auto& th : threads)
    th.join();
  // A set drops duplicates, so 4 * 500 = 2000 entries mean no id came twice, removed ones
  // included. Odd i were removed, which leaves 1000.
  std::set<uint32_t> all;
  for (auto& v : ids)
    all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(all.count(0), 0u);
  EXPECT_EQ(table.size(), static_cast<size_t>(kThreads * kEach / 2));
}

}  // namespace
