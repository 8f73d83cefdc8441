// A registry folder of the test's own, so tests never touch the user's.
#pragma once

#include "registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Works through the process environment, which SetUp changes and TearDown clears rather than
// restores, so tests built on it must run one after another within a process.
class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qs-registry-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so tmpl holds the real path only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    setenv("QUINTOR_REGISTRY_DIR", dir_.c_str(), 1);
    unsetenv("QUINTOR_START_INI");
  }
  void TearDown() override {
    unsetenv("QUINTOR_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string hivePath() const { return dir_ + "/HKEY_CURRENT_USER.reg"; }
  std::string hiveText() const { return readFile(hivePath()); }
  void writeHive(const std::string& text) const { writeFile(hivePath(), text); }

  static std::string readFile(const std::string& path) {
    // A file that can't be opened reads as empty text, so a missing hive and an empty one look
    // alike.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string dir_;
};

// The body of the child processes that write the hive concurrently.
int registryWriterChild(const char* prefix, int count);
