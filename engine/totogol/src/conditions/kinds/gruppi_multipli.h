// Grup. Cond. Multipli: the Gruppi Condizionati rules applied at once to
// every column of a column file, each column being one set.
#ifndef QUINTCORE_CONDITIONS_KINDS_GRUPPI_MULTIPLI_H
#define QUINTCORE_CONDITIONS_KINDS_GRUPPI_MULTIPLI_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conditions/cond_tabella.h"
#include "conditions/pcons_table.h"

namespace quintcore {

class CCondGruppiMultipli : public CCondTabella {
 public:
  CCondGruppiMultipli(CondContext& context, std::string_view elementName)
      : CCondTabella(context, elementName, 9) {}
  const char* GetKindName() const override { return "Grup. Cond. Multipli"; }
  int ReadData(uint32_t file, EnumContext* ctx) override;
  // Prunes at the first group that fails; passes with no group.
  int StepLevel(int level) override;
  // 1 when every group is accepted with its longest run, else 0.
  int32_t GetScoreClass() const override;
  int32_t GetScore() const override { return GetScoreClass(); }
  // Counts the letters of the groups in file order up to the first that
  // fails (those stay counted; the column is then rejected).
  int CountRecovery() override;
  int16_t GetBoxLines() const override { return 4; }

  // Loads the groups of a column file: as many records as its header
  // counts, never more. 0 when the file cannot be opened, verified or held.
  int SetParameters(const std::string& path);
  void SetGroups(std::span<const uint8_t> azione, std::span<const uint8_t> scores,
                 std::span<const records::PConsRec> rows);
  size_t groupCount() const { return groups_.size(); }
  const std::string& fileTitle() const { return fileTitle_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override;

 private:
  struct Group {
    uint32_t mask = 0;
    int8_t pred[30] = {};
    int8_t score[kCondLevels + 1] = {};
    int8_t run[kCondLevels + 1] = {};
    int8_t maxRun[kCondLevels + 1] = {};
  };
  bool GroupAccepted(const Group& g, int8_t* classCode, int8_t* second) const;

  std::string columnFile_;
  std::string fileTitle_;
  std::vector<Group> groups_;
  CPConsTable pcons_;
  int8_t maxCons_ = 0;
  int8_t minCons_ = 0;
};

}  // namespace quintcore

#endif
