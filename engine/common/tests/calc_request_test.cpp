/*
 * Checks the ownership rules of CalcRequests, which holds heap requests in two slots, current and
 * kept, and runs at most one worker thread. Both slots may point at the same request, so the tests
 * count destructor calls and calls of the forget callback to show that a shared request goes
 * exactly once. The Delete calls run the callback before the request is destroyed, while the
 * holder's own destructor skips it. The worker tests go through start, stop, join and a new start.
 */
#include "enginecommon/calc_request.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

namespace {

// The destructor counts into an int owned by the test, which shows a leak and a double deletion
// alike; that int has to outlive the request.
struct Request {
  explicit Request(int* deleted) : deleted(deleted) {}
  ~Request() { ++*deleted; }
  int* deleted;
  uint32_t info[4] = {};
};

using Requests = enginecommon::CalcRequests<Request>;

// Which slots hold the request when it is dropped, and what stays.
TEST(CalcRequests, DeleteForgetsTheRequestInEveryPlace) {
  struct Case {
    bool asCurrent, asKept, otherCurrent, otherKept;
  } cases[] = {
      {true, true, false, false},   // the current request is the kept one
      {true, false, false, true},   // a current one beside another kept
      {false, true, true, false},   // a kept one beside another current
      {false, false, true, true},   // held by neither
  };
  for (const Case& c : cases) {
    int deleted = 0;
    {
      Request* r = new Request(&deleted);
      Request* other = new Request(&deleted);
      int seen = 0;
      Requests slots([&](Request& q) {
        EXPECT_EQ(&q, r);
        EXPECT_EQ(deleted, 0);  // still whole
        ++seen;
      });
      slots.SetCurrent(c.asCurrent ? r : c.otherCurrent ? other : nullptr);
      slots.SetKept(c.asKept ? r : c.otherKept ? other : nullptr);
      Request* doomed = r;
      slots.Delete(doomed);
      EXPECT_EQ(doomed, nullptr);
      EXPECT_EQ(seen, 1);
      EXPECT_EQ(deleted, 1);
      EXPECT_EQ(slots.current(), c.otherCurrent ? other : nullptr);
      EXPECT_EQ(slots.kept(), c.otherKept ? other : nullptr);
      // Only in the first row is other in no slot, so it has to be deleted here for the count to
      // reach 2.
      if (!c.otherCurrent && !c.otherKept)
        delete other;
    }
    // The rest went with the slots, without forget.
    EXPECT_EQ(deleted, 2) << c.asCurrent << c.asKept;
  }
}

TEST(CalcRequests, DeleteOfNothingForgetsNothing) {
  bool called = false;
  Requests slots([&](Request&) { called = true; });
  Request* none = nullptr;
  slots.Delete(none);
  slots.DeleteCurrent();
  slots.DeleteKept();
  EXPECT_FALSE(called);
}

TEST(CalcRequests, DeleteCurrentAndKeptDropASharedRequestOnce) {
  struct Case {
    bool byCurrent;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    int deleted = 0, forgotten = 0;
    Requests slots([&](Request&) { ++forgotten; });
    Request* r = new Request(&deleted);
    slots.SetCurrent(r);
    slots.SetKept(r);
    if (c.byCurrent)
      slots.DeleteCurrent();
    else
      slots.DeleteKept();
    EXPECT_EQ(slots.current(), nullptr);
    EXPECT_EQ(slots.kept(), nullptr);
    // The one call above cleared both slots, so these find nothing and the counts stay at 1.
    slots.DeleteCurrent();
    slots.DeleteKept();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(forgotten, 1);
  }
}

TEST(CalcRequests, DestructorDeletesASharedRequestOnceWithoutForget) {
  int deleted = 0, forgotten = 0;
  {
    Requests slots([&](Request&) { ++forgotten; });
    Request* r = new Request(&deleted);
    slots.SetCurrent(r);
    slots.SetKept(r);
  }
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(forgotten, 0);
}

TEST(CalcRequests, StopAndJoinStopsOnlyARunningWorker) {
  Requests slots;
  int stops = 0;
  slots.StopAndJoin([&] { ++stops; });  // nothing started
  EXPECT_EQ(stops, 0);

  std::atomic<bool> stop{false};
  ASSERT_TRUE(slots.Start([&] {
    // Spins until the flag is set, so the worker is still running at the checks below.
    while (!stop.load())
      std::this_thread::yield();
  }));
  EXPECT_TRUE(slots.running());
  EXPECT_FALSE(slots.Start([] {}));  // one worker until it is joined
  // The callback has to make the worker end, because the join that follows waits for it.
  slots.StopAndJoin([&] {
    ++stops;
    stop.store(true);
  });
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(slots.running());

  // A worker that has ended is joined without a stop, and another may start.
  ASSERT_TRUE(slots.Start([] {}));
  slots.Join();
  slots.StopAndJoin([&] { ++stops; });
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(slots.Start([] {}));
  slots.Join();
}

TEST(CalcRequests, InfoWrittenByTheWorkerIsReadWhole) {
  // Declared before slots, so it still exists when the slots' destructor deletes r and adds to it.
  int deleted = 0;
  Requests slots;
  Request* r = new Request(&deleted);
  slots.SetCurrent(r);
  ASSERT_TRUE(slots.Start([&slots, r] {
    const uint32_t words[4] = {1, 2, 0xFFFFFFFFu, 4};
    slots.StoreInfo(r->info, words);
  }));
  // Joining first means the worker's store is finished before the copy is taken.
  slots.Join();
  uint32_t out[4] = {};
  slots.CopyInfo(r->info, out);
  EXPECT_EQ(out[0], 1u);
  EXPECT_EQ(out[1], 2u);
  EXPECT_EQ(out[2], 0xFFFFFFFFu);
  EXPECT_EQ(out[3], 4u);
}

}  // namespace
