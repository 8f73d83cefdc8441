/*
 * Runs several writers at once against one key of the CurrentUser hive, as processes and as
 * threads, and checks that no addition is lost. Both tests give each writer a prefix of its own,
 * let writeMany do the writing and call expectAllWritten once the writers have finished. The
 * process test starts this same program again, and its main passes the prefix and count to
 * registryWriterChild.
 */
#include "temp_registry.h"

#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kKey = "Software\\Ardeno\\Concorrenza";
// Keep this a multiple of 10 and at most 256: expectAllWritten takes the second data byte to be 0
// and counts kWrites / 10 subkeys, here 15 for i = 0, 10, up to 140.
constexpr int kWrites = 150;

std::string valueName(const std::string& prefix, int i) { return prefix + std::to_string(i); }

// Every writer adds values of its own to one shared key and, now and then,
// a subkey of its own: a writer that worked from a stale copy of the hive
// would drop the other writers' additions.
int writeMany(const std::string& prefix, int count) {
  const registry::Key hkcu = registry::Key::root(registry::Hive::CurrentUser);
  for (int i = 0; i < count; ++i) {
    registry::Key key;
    // The codes 2, 3 and 4 tell which call failed; in a child process they become the exit status.
    if (registry::createKey(hkcu, kKey, key) != registry::kOk) return 2;
    const uint8_t data[2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    if (registry::setValue(key, valueName(prefix, i), registry::kRegBinary, data, 2) !=
        registry::kOk) {
      return 3;
    }
    if (i % 10 == 0) {
      registry::Key sub;
      if (registry::createKey(key, prefix + "\\" + std::to_string(i), sub) != registry::kOk) {
        return 4;
      }
    }
  }
  return 0;
}

void expectAllWritten(const std::vector<std::string>& prefixes) {
  registry::Key key;
  ASSERT_EQ(registry::openKey(registry::Key::root(registry::Hive::CurrentUser), kKey, key),
            registry::kOk);
  std::vector<registry::NamedValue> values;
  ASSERT_EQ(registry::enumValues(key, values), registry::kOk);
  EXPECT_EQ(values.size(), prefixes.size() * kWrites);
  for (const std::string& prefix : prefixes) {
    for (int i = 0; i < kWrites; ++i) {
      registry::Value v;
      ASSERT_EQ(registry::getValue(key, valueName(prefix, i), v), registry::kOk)
          << valueName(prefix, i) << " was lost";
      EXPECT_EQ(v.data, (std::vector<uint8_t>{static_cast<uint8_t>(i), 0}));
    }
    registry::Key sub;
    std::vector<std::string> subs;
    ASSERT_EQ(registry::openKey(key, prefix, sub), registry::kOk);
    ASSERT_EQ(registry::enumSubkeys(sub, subs), registry::kOk);
    EXPECT_EQ(subs.size(), static_cast<size_t>(kWrites / 10)) << prefix;
  }
}

using RegistryConcurrency = TempRegistry;

TEST_F(RegistryConcurrency, ProcessesWritingAtOnceKeepEveryValue) {
  const std::vector<std::string> prefixes = {"Uno", "Due", "Tre"};
  std::vector<pid_t> children;
  for (const std::string& prefix : prefixes) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string count = std::to_string(kWrites);
      // The new program inherits the environment, which names the registry folder; four arguments
      // match the argc test in main.
      execl("/proc/self/exe", "qs_registry_tests", "--registry-writer", prefix.c_str(),
            count.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit stops the forked copy of the test runner from going
      // on, and 127 fails the parent's status check.
      _exit(127);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  expectAllWritten(prefixes);
}

TEST_F(RegistryConcurrency, ThreadsWritingAtOnceKeepEveryValue) {
  const std::vector<std::string> prefixes = {"Alfa", "Beta"};
  std::vector<int> results(prefixes.size(), -1);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < prefixes.size(); ++t) {
    // t is captured by value because the loop goes on changing it; each thread writes only its own
    // slot of results.
    threads.emplace_back([&, t] { results[t] = writeMany(prefixes[t], kWrites); });
  }
  for (std::thread& th : threads) th.join();
  for (int r : results) EXPECT_EQ(r, 0);
  expectAllWritten(prefixes);
}

}  // namespace

int registryWriterChild(const char* prefix, int count) { return writeMany(prefix, count); }
