// A document on disk or in memory, so behaviour tests run on both.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cfb/cfb.h"
#include "test_util.h"

namespace cfbtest {

enum class Backing { File, Memory };

inline std::string backingName(const testing::TestParamInfo<Backing>& info) {
  return info.param == Backing::File ? "File" : "Memory";
}

class DocTest : public testing::TestWithParam<Backing> {
 protected:
  cfb::Status create(std::shared_ptr<cfb::Storage>& root) {
    if (GetParam() == Backing::File) return cfb::createFile(path(), root);
    mem_ = std::make_shared<cfb::MemoryByteStore>();
    return cfb::createOn(mem_, root);
  }
  // Closes `root` and opens the same bytes again.
  cfb::Status reopen(std::shared_ptr<cfb::Storage>& root) {
    if (root) root->close();
    root.reset();
    if (GetParam() == Backing::File) return cfb::openFile(path(), root);
    return cfb::openOn(mem_, root);
  }
  std::vector<uint8_t> bytes() {
    return GetParam() == Backing::File ? readFile(path()) : mem_->bytes();
  }
  // The bytes parse as a sound compound file whose trees are red-black.
  void expectSound() {
    RawDoc raw;
    std::string why;
    ASSERT_TRUE(parseRaw(bytes(), raw, why)) << why;
    EXPECT_TRUE(checkTrees(raw, why)) << why;
  }
  std::string path() const { return dir_.file("doc.cfb"); }

  TempDir dir_;
  std::shared_ptr<cfb::MemoryByteStore> mem_;
};

}  // namespace cfbtest
