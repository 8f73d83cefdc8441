// A compound document in a scratch folder for the record tests.
#ifndef QCRECORDS_TEST_DOC_H
#define QCRECORDS_TEST_DOC_H

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docstore.h"
#include "qcrecords/store.h"

namespace quintcore::records::test {

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("qcrecords_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "system.qsy").string();
    doc = CreateXFile(path_.c_str());
    ASSERT_NE(doc, 0u);
  }
  void TearDown() override {
    if (doc)
      CloseXFile(doc);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Closes the document and opens it again, so reads go through the file.
  void Reopen() {
    ASSERT_NE(CloseXFile(doc), 0);
    doc = OpenXFile(path_.c_str(), 0, 0);
    ASSERT_NE(doc, 0u);
  }
  void MakeFolders(const std::string& element) {
    const size_t slash = element.find('\\');
    ASSERT_NE(slash, std::string::npos);
    const std::string kind = element.substr(0, slash);
    ItemHandle h{};
    if (OpenFolder(doc, kind.c_str(), 0, &h))
      CloseFolder(&h);  // creating it again would empty it
    else
      ASSERT_NE(CreateFolder(doc, kind.c_str(), nullptr), 0);
    ASSERT_NE(CreateFolder(doc, element.c_str(), nullptr), 0);
  }
  // The item exactly as stored.
  std::vector<uint8_t> Raw(const std::string& element, const char* item) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeItem(doc, ItemPath(element, item), nullptr, 1 << 20, bytes))
        << element << "\\" << item;
    return bytes;
  }
  bool Exists(const std::string& element, const char* item) {
    uint64_t size = 0;
    return ItemSize(doc, ItemPath(element, item), nullptr, size);
  }

  uint32_t doc = 0;
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace quintcore::records::test

#endif
