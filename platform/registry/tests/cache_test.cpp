// Reads take the parsed hive again while its file is unchanged, and see
// every change of the file however it was made.
#include "store.h"
#include "temp_registry.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace {

using registry::Hive;
using registry::Key;

class HiveCache : public TempRegistry {
 protected:
  std::string read(const char* name) {
    Key k;
    std::string v;
    EXPECT_EQ(registry::openKey(Key::root(Hive::CurrentUser), "Software\\Cache", k), registry::kOk);
    EXPECT_EQ(registry::getString(k, name, v), registry::kOk) << name;
    return v;
  }
  // Times well in the past, as a file that nobody has touched for a while.
  void settle() {
    const timespec old[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, hivePath().c_str(), old, 0), 0);
  }
};

TEST_F(HiveCache, AnUnchangedFileIsParsedOnce) {
  Key k;
  ASSERT_EQ(registry::createKey(Key::root(Hive::CurrentUser), "Software\\Cache", k), registry::kOk);
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(registry::setString(k, "v" + std::to_string(i), "x" + std::to_string(i)), registry::kOk);
  // Just written: its bytes are compared, never parsed again.
  const uint64_t parsed = registry::hiveParses();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(read(("V" + std::to_string(i % 50)).c_str()), "x" + std::to_string(i % 50));
  EXPECT_EQ(registry::hiveParses(), parsed);
  // A setting written again with what it holds leaves the file alone.
  struct stat before, after;
  ASSERT_EQ(::stat(hivePath().c_str(), &before), 0);
  ASSERT_EQ(registry::setString(k, "v7", "x7"), registry::kOk);
  ASSERT_EQ(::stat(hivePath().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  settle();
  EXPECT_EQ(read("v3"), "x3");
  EXPECT_EQ(read("v4"), "x4");
  // Only the write that changed nothing parsed it: new times over the same
  // bytes parse nothing.
  EXPECT_EQ(registry::hiveParses(), parsed + 1);
}

TEST_F(HiveCache, EveryChangeOfTheFileIsSeen) {
  const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Cache]\r\n";
  writeHive(head + "\"a\"=\"one\"\r\n");
  EXPECT_EQ(read("a"), "one");
  // Edited in place at once, to the same size: the times may not tell.
  writeHive(head + "\"a\"=\"two\"\r\n");
  EXPECT_EQ(read("a"), "two");
  // Replaced by another file under the name, as another program's write.
  settle();
  EXPECT_EQ(read("a"), "two");
  const std::string other = dir_ + "/other.reg";
  writeFile(other, head + "\"a\"=\"six\"\r\n");
  ASSERT_EQ(std::rename(other.c_str(), hivePath().c_str()), 0);
  EXPECT_EQ(read("a"), "six");
  // Edited in place with older times set back: size and ctime tell.
  settle();
  EXPECT_EQ(read("a"), "six");
  writeHive(head + "\"a\"=\"seven\"\r\n");
  settle();
  EXPECT_EQ(read("a"), "seven");
  // Removed: an empty hive.
  ASSERT_EQ(std::remove(hivePath().c_str()), 0);
  Key k;
  EXPECT_EQ(registry::openKey(Key::root(Hive::CurrentUser), "Software\\Cache", k), registry::kNotFound);
}

}  // namespace

namespace {

TEST_F(HiveCache, ABatchWritesTheFileOnceAndOnlyForAChange) {
  registry::Batch batch(Hive::ClassesRoot);
  batch.createKey(".qsy\\ShellNew");
  for (int i = 0; i < 20; ++i) batch.setString("Quintor.Sistema\\shell\\open", "v" + std::to_string(i), "x");
  const uint64_t parsed = registry::hiveParses();
  ASSERT_EQ(batch.commit(), registry::kOk);
  EXPECT_EQ(registry::hiveParses(), parsed);  // one locked read of a missing file, one write
  const std::string file = dir_ + "/HKEY_CLASSES_ROOT.reg";
  struct stat first, again;
  ASSERT_EQ(::stat(file.c_str(), &first), 0);
  Key k;
  std::string v;
  ASSERT_EQ(registry::openKey(Key::root(Hive::ClassesRoot), "quintor.sistema\\SHELL\\open", k), registry::kOk);
  ASSERT_EQ(registry::getString(k, "V19", v), registry::kOk);
  EXPECT_EQ(v, "x");
  ASSERT_EQ(registry::openKey(Key::root(Hive::ClassesRoot), ".qsy\\ShellNew", k), registry::kOk);
  // The same batch again changes nothing: the file stays.
  ASSERT_EQ(batch.commit(), registry::kOk);
  ASSERT_EQ(::stat(file.c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, first.st_ino);
  // A bad step writes nothing at all.
  registry::Batch bad(Hive::ClassesRoot);
  bad.setString("Nuovo", "a", "1");
  bad.setString("Nuovo", "b", std::string("x\0y", 3));
  EXPECT_EQ(bad.commit(), registry::kInvalidParameter);
  EXPECT_EQ(registry::openKey(Key::root(Hive::ClassesRoot), "Nuovo", k), registry::kNotFound);
}

}  // namespace
