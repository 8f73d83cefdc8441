// Prognosis elements written into a test document with the project's own
// writers: the element's "info", its grid, its adaptation items and its
// reductions (column files in items), the root item naming the current
// prognosis, and the team names of the contest in a scratch settings hive.
#ifndef QUINTCORE_TESTS_CALC_PRON_DOC_H
#define QUINTCORE_TESTS_CALC_PRON_DOC_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/pronostico.h"
#include "colonnare.h"
#include "qcrecords/store.h"
#include "registry/registry.h"
#include "test_doc.h"
#include "test_util.h"

namespace quintcore::test {

// Codes by match: {match, code}; every other match is out.
using MatchCodes = std::map<int, uint8_t>;

class PronDocTest : public records::test::DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    registryDir_ = dir_ / "registry";
    std::filesystem::create_directories(registryDir_);
    registry_ = std::make_unique<ScopedEnv>("QUINTOR_REGISTRY_DIR", registryDir_.c_str());
  }
  void TearDown() override {
    registry_.reset();
    DocTest::TearDown();
  }

  // A prognosis element of kind row `row` with its "info".
  void Element(const std::string& path, const std::string& caption, int32_t row = kPronGridRow) {
    MakeFolders(path);
    records::InfoItemRec info;
    info.kindSlot = row;
    records::SetInfoName(info, caption);
    ASSERT_TRUE(records::WriteInfoItem(doc, path, info));
  }

  void Grid(const std::string& path, const MatchCodes& codes, uint8_t development = 8) {
    uint8_t bytes[TotogolPronosticoRec::kSize] = {};
    for (const auto& [match, code] : codes)
      bytes[match - 1] = code;
    bytes[kPronMatches] = development;
    ASSERT_TRUE(records::WriteItemBytes(doc, records::ItemPath(path, kItemPronostico), bytes,
                                        sizeof bytes));
  }

  // Position of each match of the section, in the order given; 255 elsewhere.
  void Adat(const std::string& path, int section, const std::vector<int>& matches) {
    std::vector<uint8_t> bytes(AdatRec::kSize, kAdatNone);
    for (size_t p = 0; p < matches.size(); ++p)
      bytes[static_cast<size_t>(matches[p] - 1)] = static_cast<uint8_t>(p);
    AdatBytes(path, section, bytes);
  }
  void AdatBytes(const std::string& path, int section, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(records::WriteItemBytes(doc, SectionItemPath(path, kItemAdat, section),
                                        bytes.data(), bytes.size()));
  }

  // A reduction: each record a list of positions 1..n of the section.
  void Reduction(const std::string& path, int section, const std::vector<std::vector<int>>& rows,
                 uint32_t numbersPerRecord, uint32_t singles, uint32_t magic = MagicRiduttore) {
    const std::string item = SectionItemPath(path, kItemRid, section);
    CColonnareItem file(item.c_str(), doc, magic);
    ASSERT_TRUE(file.Create());
    ASSERT_TRUE(file.OpenVerified());
    for (const auto& positions : rows) {
      TotogolColRec r{};
      uint32_t word = 0;
      for (int p : positions)
        word |= 1u << (p - 1);
      SetColWord(r, word);
      ASSERT_TRUE(file.Append(r));
    }
    file.header().setColumns(singles);
    file.header().setNumbers(numbersPerRecord);
    file.setDirty();
    ASSERT_TRUE(file.Close());
  }

  void CurrentPrognosis(const std::string& path) {
    char bytes[260] = {};
    path.copy(bytes, sizeof bytes - 1);
    ASSERT_TRUE(records::WriteItemBytes(doc, kRootPronostico, bytes, sizeof bytes));
  }

  void Team(int match, const std::string& a, const std::string& b) {
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser),
                                  "Software\\Ardeno\\Quintor\\1.0\\Concorso\\Partita" +
                                      std::to_string(match),
                                  key),
              registry::kOk);
    ASSERT_EQ(registry::setString(key, "SquadraA", a), registry::kOk);
    ASSERT_EQ(registry::setString(key, "SquadraB", b), registry::kOk);
  }

 private:
  std::filesystem::path registryDir_;
  std::unique_ptr<ScopedEnv> registry_;
};

}  // namespace quintcore::test

#endif
