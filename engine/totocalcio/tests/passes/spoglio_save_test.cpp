// A result set written as a system stream of a results-check file, read back
// byte for byte.
#include "passes/spoglio_save.h"

#include <docstore.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "passes_fixture.h"

namespace ternacore {
namespace {

using test::Col;

constexpr const char* kItem = "Concorso 12\\Sistema A";

class SpoglioSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const uint32_t doc = CreateXFile(path_.c_str());
    ASSERT_NE(doc, 0u);
    ASSERT_EQ(CreateFolder(doc, "Concorso 12", nullptr), 1);
    CloseXFile(doc);
  }
  std::vector<uint8_t> Item(const char* path) { return test::ReadDocItem(path_, path); }
  // The stream a set of these columns must give.
  static std::vector<uint8_t> Expected(uint32_t total, const std::vector<TotocalcioColRec>& cols,
                                       const char* description, const uint8_t* header) {
    std::vector<uint8_t> b(128, 0);
    test::PutLe32(b, 0, 0x8010FDEDu);
    test::PutLe32(b, 4, 1);
    test::PutLe32(b, 8, total);
    test::PutLe32(b, 12, 13);
    test::PutLe32(b, 16, static_cast<uint32_t>(cols.size()));
    std::memcpy(b.data() + 20, description, std::strlen(description));
    if (header) std::memcpy(b.data() + 52, header, 24);
    for (const TotocalcioColRec& c : cols) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&c);
      b.insert(b.end(), p, p + 6);
    }
    return b;
  }

  test::ScratchDir dir_;
  std::string path_ = dir_.File("spoglio.ttl");
  const uint8_t header_[24] = {12,  0,   0,   0,   4,   0,   0, 0, '2', '1', '/', '1',
                               '2', '/', '2', '0', '2', '6', 0, 0, 0,   0,   0,   0};
};

TEST_F(SpoglioSaveTest, WritesTheVisibleColumnsWithTheirSignsOnly) {
  const std::vector<TotocalcioColRec> plain = {Col("1 1 1 1 1 1 1 1 1 1 1 1 1"),
                                               Col("1X2 X 2 1 X 2 1 X 2 1 X 2 1X"),
                                               Col("2 2 2 2 2 2 2 2 2 2 2 2 X2")};
  // As a reduction leaves them: kept, counted, one added from outside.
  std::vector<TotocalcioColRec> marked = plain;
  SetColKind(marked[0], 2);
  SetColValue(marked[0], 63);
  SetColKind(marked[1], 1);
  SetColValue(marked[1], 5);
  SetXBit(marked[2], true);
  SetColKind(marked[2], 3);
  marked.push_back(Col("X X X X X X X X X X X X X"));  // not visible
  CColSetMem set("");
  test::Fill(set, marked);
  set.SetCount(3);
  set.SetTotalCount(1000);
  ASSERT_EQ(WritePrintFile(set, path_.c_str(), kItem, "Sistema di prova", header_), 1);
  EXPECT_EQ(Item(kItem), Expected(1000, plain, "Sistema di prova", header_));

  // The same name again replaces the stream; a long description keeps 31
  // characters; no header writes zeros.
  const std::string longText(40, 'd');
  set.SetCount(1);
  ASSERT_EQ(WritePrintFile(set, path_.c_str(), kItem, longText.c_str(), nullptr), 1);
  EXPECT_EQ(Item(kItem), Expected(1000, {plain[0]}, std::string(31, 'd').c_str(), nullptr));
}

TEST_F(SpoglioSaveTest, AnEmptySetWritesTheHeaderOnly) {
  CColSetMem set("");
  ASSERT_EQ(WritePrintFile(set, path_.c_str(), kItem, nullptr, header_), 1);
  EXPECT_EQ(Item(kItem), Expected(0, {}, "", header_));
}

TEST_F(SpoglioSaveTest, RefusesWhatItCannotWrite) {
  CColSetMem set("");
  test::Fill(set, {Col("1 1 1 1 1 1 1 1 1 1 1 1 1")});
  const std::string missing = dir_.File("none.ttl");
  struct {
    const char* file;
    const char* item;
  } const cases[] = {
      {nullptr, kItem},
      {"", kItem},
      {path_.c_str(), nullptr},
      {path_.c_str(), ""},
      {path_.c_str(), "Concorso 13\\Sistema A"},  // no such contest folder
      {missing.c_str(), kItem},                   // no such file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : "(null)") + " " + (c.item ? c.item : "(null)"));
    EXPECT_EQ(WritePrintFile(set, c.file, c.item, "x", header_), 0);
  }
  // A file another holder has open is refused, and nothing is written.
  const uint32_t held = OpenXFile(path_.c_str(), 0, 0);
  ASSERT_NE(held, 0u);
  EXPECT_EQ(WritePrintFile(set, path_.c_str(), kItem, "x", header_), 0);
  CloseXFile(held);
  EXPECT_TRUE(Item(kItem).empty());
}

TEST_F(SpoglioSaveTest, TheHelperCopiesDescriptionAndHeader) {
  CColSetMem set("");
  test::Fill(set, {Col("1 X 2 1 X 2 1 X 2 1 X 2 1")});
  CSpoglioSave save(&set);
  save.SetDescription("Prova");
  save.SetHeader(header_);
  ASSERT_EQ(save.Write(path_.c_str(), kItem), 1);
  EXPECT_EQ(Item(kItem), Expected(1, {Col("1 X 2 1 X 2 1 X 2 1 X 2 1")}, "Prova", header_));
  CSpoglioSave none(nullptr);
  EXPECT_EQ(none.Write(path_.c_str(), kItem), 0);
}

}  // namespace
}  // namespace ternacore

namespace ternacore {
namespace {

uint64_t Fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// The exact bytes of a set of many thousands of columns, its marks varied,
// written as a system stream and as a column file. Any change in how the
// records are written must leave these unchanged.
TEST_F(SpoglioSaveTest, ManyColumnsWriteTheSameBytes) {
  std::vector<TotocalcioColRec> cols;
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 60000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    uint8_t signs[13];
    for (int m = 0; m < 13; ++m) signs[m] = static_cast<uint8_t>(1u << ((x >> (2 * m)) % 3));
    TotocalcioColRec c;
    PackSigns(signs, c);
    SetColKind(c, static_cast<uint32_t>(i % 4));
    SetColValue(c, static_cast<uint32_t>(i % 64));
    SetXBit(c, i % 7 == 0);
    cols.push_back(c);
  }
  CColSetMem set("");
  test::Fill(set, cols);
  set.SetCount(59990);
  set.SetTotalCount(70000);
  ASSERT_EQ(WritePrintFile(set, path_.c_str(), kItem, "Sistema di prova", header_), 1);
  const std::vector<uint8_t> item = Item(kItem);
  EXPECT_EQ(item.size(), 128u + 59990u * 6u);
  EXPECT_EQ(Fnv(item), 0x4cc634e54ee9664aull) << std::hex << Fnv(item);
  const std::string file = dir_.File("colonne.tcf");
  ASSERT_TRUE(set.SaveAsColumnFile(file.c_str(), "Le colonne"));
  const std::vector<uint8_t> bytes = test::ReadBytes(file);
  EXPECT_EQ(bytes.size(), 128u + 59990u * 6u);
  EXPECT_EQ(Fnv(bytes), 0x5f49aabcc8674d97ull) << std::hex << Fnv(bytes);
}

}  // namespace
}  // namespace ternacore
