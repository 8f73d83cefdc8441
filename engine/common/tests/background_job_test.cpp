#include "enginecommon/background_job.h"

#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

using enginecommon::BackgroundJob;

TEST(BackgroundJob, TheWorkersAnswerIsTheOutcomeOnceItHasEnded) {
  BackgroundJob job(1);
  EXPECT_EQ(job.success(), 1);
  job.RequestStop();
  // A start clears the stop of the job before; the work sees its own.
  ASSERT_TRUE(job.Start([&] {
    while (job.stopped() == 0)
      std::this_thread::yield();
    return job.stopped() == 0;
  }));
  EXPECT_EQ(job.stopped(), 0);
  EXPECT_EQ(job.success(), 1);
  EXPECT_FALSE(job.Start([] { return true; }));  // one at a time
  job.RequestStop();
  // Whoever sees the work ended reads its outcome, without joining.
  while (job.running())
    std::this_thread::yield();
  EXPECT_EQ(job.success(), 0);
  EXPECT_EQ(job.stopped(), 1);
  EXPECT_FALSE(job.Start([] { return true; }));  // not joined yet
  job.Join();
  ASSERT_TRUE(job.Start([] { return true; }));
  job.Join();
  EXPECT_EQ(job.success(), 1);
  EXPECT_EQ(job.stopped(), 0);
}

TEST(BackgroundJob, ProgressNamesAreCutAndCopiedWholeOrAsText) {
  BackgroundJob job;
  EXPECT_EQ(job.success(), 0);
  const std::string longName(400, 'x');
  job.SetName(0, "Concorso 12");
  job.SetName(1, longName.c_str());

  char whole[BackgroundJob::kNameSize];
  char text[BackgroundJob::kNameSize];
  std::memset(whole, '#', sizeof whole);
  std::memset(text, '#', sizeof text);
  job.GetNames(whole, nullptr);
  job.GetNames(text, nullptr, /*asText=*/true);
  EXPECT_STREQ(whole, "Concorso 12");
  EXPECT_STREQ(text, "Concorso 12");
  EXPECT_EQ(whole[sizeof whole - 1], '\0');  // padded to the end
  EXPECT_EQ(text[12], '#');                   // past the terminator: untouched

  job.GetNames(nullptr, whole);
  EXPECT_EQ(std::strlen(whole), BackgroundJob::kNameSize - 1);

  job.SetName(1, nullptr);
  job.GetNames(nullptr, text, true);
  EXPECT_STREQ(text, "");
}

}  // namespace
