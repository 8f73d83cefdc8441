// Helpers shared by the Docstore tests.
#pragma once

#include <docstore.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dstest {

// A fresh folder under the temporary directory, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A test on one open disk document.
class DocTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  uint32_t doc = 0;
  std::string docPath;
};

std::vector<uint8_t> pattern(size_t size, uint32_t seed);
std::string bytesOf(const std::vector<uint8_t>& v);

// The whole content of an item read through GetItem (sized by StatItem).
std::vector<uint8_t> readAll(uint32_t file, const char* path);

struct Listed {
  std::string name;
  uint32_t kind;
  uint64_t size;
};
// Every element of a folder (null: the start storage) in delivery order;
// fails the test when the enumeration does not end cleanly.
std::vector<Listed> listFolder(uint32_t file, const char* path);

// Every element below the start storage by backslash path: a folder maps
// to "<folder>", an item to its bytes.
using Tree = std::map<std::string, std::string>;
inline const std::string kFolderMark = "<folder>";
Tree snapshot(uint32_t file);

// Writes folders two deep, small and large items, a renamed and a deleted
// element (one name has a Latin-1 letter) and answers what should be left.
Tree buildSampleTree(uint32_t file);
// The same in a new closed document at path.
Tree writeSampleDocument(const std::string& path);

// Runs a program (no shell) and answers its exit code (-1 when it could not
// run); stdout goes to out.
int run(const std::vector<std::string>& argv, std::string* out, const std::string& cwd = {});

bool haveProgram(const std::string& path);

}  // namespace dstest
