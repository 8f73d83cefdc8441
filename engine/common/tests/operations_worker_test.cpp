/*
 * Checks the parts of a worker that need no running job, its input list and output path rule, and
 * then the file copy. The copy asks a callback between pieces whether to stop, and returns false
 * when stopped or when the source cannot be opened.
 */
#include "enginecommon/operations_worker.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct NoJob {};

class Worker final : public enginecommon::OperationsWorker<NoJob> {
 public:
  int32_t Add(const char* path) {
    // The callback runs only for a path that is added: three calls, one with null, leave added at
    // 2.
    return AddInput(path, [this](const char*) { ++added; });
  }
  // The limit of 8 includes the terminating zero, so 7 characters pass and 8 do not.
  static bool Accepted(const char* output) { return AcceptedOutput(output, 8); }
  const std::vector<std::string>& inputs() const { return inputs_; }
  int added = 0;
};

TEST(OperationsWorker, InputsAndOutputPaths) {
  Worker w;
  EXPECT_EQ(w.Add("a"), 1);
  EXPECT_EQ(w.Add(nullptr), 1);  // not added
  EXPECT_EQ(w.Add("b"), 2);
  EXPECT_EQ(w.added, 2);
  EXPECT_EQ(w.inputs()[1], "b");
  EXPECT_EQ(w.IsRunning(), 0);
  EXPECT_EQ(w.Successfull(), 1);
  EXPECT_EQ(w.Stopped(), 0);
  struct Case {
    const char* output;
    bool accepted;
  } cases[] = {{nullptr, false}, {"", false}, {"1234567", true}, {"12345678", false}};
  for (const Case& c : cases)
    EXPECT_EQ(Worker::Accepted(c.output), c.accepted) << (c.output ? c.output : "null");
}

std::string TempPath(const char* tag) {
  // The process id keeps test runs going on at the same time from sharing files.
  return std::string(::testing::TempDir()) + "opcopy_" + tag + "_" + std::to_string(getpid());
}

TEST(OperationsCopy, CopiesWholeFilesAndStops) {
  const std::string from = TempPath("from"), to = TempPath("to");
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  FILE* f = std::fopen(from.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);

  ASSERT_TRUE(enginecommon::CopyFileBytes(from.c_str(), to.c_str(), [] { return false; }));
  // One byte longer than the source, so a copy with extra bytes would read as more than 200000.
  std::string copied(bytes.size() + 1, '\0');
  f = std::fopen(to.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(copied.data(), 1, copied.size(), f), bytes.size());
  std::fclose(f);
  copied.resize(bytes.size());
  EXPECT_EQ(copied, bytes);

  int checks = 0;
  // The first check lets the copy go on and the second stops it.
  EXPECT_FALSE(enginecommon::CopyFileBytes(from.c_str(), to.c_str(), [&] { return ++checks > 1; }));
  EXPECT_EQ(checks, 2);  // once after each whole piece
  EXPECT_FALSE(enginecommon::CopyFileBytes((from + "x").c_str(), to.c_str(), [] { return false; }));
  std::remove(from.c_str());
  std::remove(to.c_str());
}

}  // namespace
