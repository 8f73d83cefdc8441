/*
 * Checks that a worker runs one piece of work at a time, that its destructor asks the work to stop
 * and waits for it, and that a join frees it for another start.
 */
#include "enginecommon/worker_thread.h"

#include <atomic>

#include <gtest/gtest.h>

namespace {

using enginecommon::WorkerThread;

TEST(WorkerThread, DestructorStopsAndJoins) {
  std::atomic<bool> finished{false};
  {
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
      while (!worker.stopRequested())
        std::this_thread::yield();
      finished.store(true);
    }));
    EXPECT_TRUE(worker.started());
    EXPECT_FALSE(worker.Start([] {}));  // one at a time
  }
  EXPECT_TRUE(finished.load());
}

TEST(WorkerThread, RunningEndsWithTheWorkAndJoinAllowsARestart) {
  WorkerThread worker;
  EXPECT_FALSE(worker.running());
  worker.Join();  // nothing started: nothing to wait for
  // A plain int is enough: Join and Stop wait for the thread, so no two threads touch it at once.
  int runs = 0;
  ASSERT_TRUE(worker.Start([&] { ++runs; }));
  worker.Join();
  EXPECT_FALSE(worker.running());
  EXPECT_FALSE(worker.started());
  ASSERT_TRUE(worker.Start([&] { ++runs; }));
  worker.Stop();
  EXPECT_EQ(runs, 2);
}

}  // namespace
