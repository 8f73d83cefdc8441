// The user-interface thread and worker threads in the library at once.
#include "test_util.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace dstest;

namespace {

using ConcurrencyTest = DocTest;

// One thread's share of the work: its own folder of the shared document.
void workIn(uint32_t doc, const std::string& folder, uint32_t seed, std::atomic<int>& failures) {
  // Failures are counted, not asserted, because this also runs on worker threads; the test thread
  // reads the total once they are joined.
  auto check = [&](bool ok) {
    if (!ok)
      failures.fetch_add(1);
  };
  for (int round = 0; round < 40; ++round) {
    // From the second round on the folder already exists, and creating it again must still
    // succeed.
    check(CreateFolder(doc, folder.c_str(), nullptr) == 1);
    for (int i = 0; i < 5; ++i) {
      std::string path = folder + "\\item" + std::to_string(i);
      // Sizes run 100, 1600, 3100, 4600, 6100. Seeds step by 7 per round and by 1 per item, so
      // with five items no two writes of one call share a seed, and stale content from an earlier
      // round is asked for under a different seed.
      std::vector<uint8_t> data = pattern(100 + 1500 * i, seed + round * 7 + i);
      check(CreateItem(doc, path.c_str(), data.data(), static_cast<uint32_t>(data.size()),
                       nullptr) == 1);
      std::vector<uint8_t> back(data.size());
      check(GetItem(doc, path.c_str(), back.data(), static_cast<uint32_t>(back.size()), nullptr) ==
            1);
      check(back == data);
    }
    ItemHandle h{};
    std::string path = folder + "\\stream";
    check(OpenItem(doc, path.c_str(), 1, &h) == 1);
    for (int i = 0; i < 10; ++i)
      check(WriteItem(&h, "0123456789", 10) == 1);
    check(CloseItem(&h) == 1);

    EnumContext ctx{};
    ElementStatusRec scratch{};
    check(EnumStart(doc, folder.c_str(), &ctx, &scratch) == 1);
    ElementInfoRec info{};
    int n = 0;
    while (EnumGetNext(&ctx, &scratch, &info) == 0)
      ++n;
    // Five items plus the stream, which is still there at this point.
    check(n == 6);
    // The enumeration holds the folder open, so it has to stop before DestroyElement walks through
    // that folder.
    check(EnumStop(doc, &ctx, &scratch) == 1);
    check(DestroyElement(doc, path.c_str(), nullptr) == 1);
  }
}

TEST_F(ConcurrencyTest, TwoThreadsOnOneDocument) {
  std::atomic<int> failures{0};
  std::thread worker([&] { workIn(doc, "worker", 1000, failures); });
  workIn(doc, "ui", 2000, failures);
  // Join before reading the results: the worker uses the fixture's document and the local counter.
  worker.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(listFolder(doc, "ui").size(), 5u);
  EXPECT_EQ(listFolder(doc, "worker").size(), 5u);
}

TEST_F(ConcurrencyTest, ThreadsOnTheirOwnDocuments) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  std::mutex idsLock;
  std::set<uint32_t> ids;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it while the
    // threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        uint32_t own = 0;
        XMemFileRec mem{};
        // Even threads work on disk documents, odd ones on memory documents, so both kinds draw
        // handles at once.
        if (t % 2 == 0) {
          own = CreateXFile(file("t" + std::to_string(t) + ".cfb").c_str());
        } else if (CreateXMemFile(&mem) == 1) {
          own = mem.root;
        }
        if (own == 0) {
          failures.fetch_add(1);
          continue;
        }
        {
          std::lock_guard<std::mutex> guard(idsLock);
          // Ids stay in the set after their document is closed, so across the 20 documents a
          // reused handle counts as a failure too.
          if (!ids.insert(own).second)  // never handed out twice
            failures.fetch_add(1);
        }
        workIn(own, "f", static_cast<uint32_t>(t * 100 + round), failures);
        if (t % 2 == 0 ? CloseXFile(own) != 1 : CloseXMemFile(&mem) != 1)
          failures.fetch_add(1);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
