// An in-memory condition list standing in for the engine's: boxes made by
// the test, walked and filtered as the engine walks and filters them.
#pragma once

#include "printing/condlist.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace qtest {

using quintor::printing::CondBoxInfoRec;
using quintor::printing::CondBoxRowRec;

struct RowDef {
  QString title;
  QStringList cells;
  uint32_t mask = 0;
};

struct FakeCondition {
  std::vector<CondBoxInfoRec> pages;
  std::vector<std::vector<CondBoxRowRec>> rows;  // per page
  int state = 1;                                 // 0 disabled, 1 enabled, 2 statistic
};

// A condition of a kind (its name in the element-kind table) with the
// given rows and then the empty "Link" and "Tra" rows; pages > 1 gives
// several boxes whose captions end with " (p/n)".
FakeCondition MakeCondition(const QString& kindName, int number, const QString& name, std::vector<RowDef> rows,
                            int state = 1, int pages = 1);
// One enabled condition of each of the viewer's 18 kinds, in kind-code
// order as the engine sorts them.
std::vector<FakeCondition> OneOfEachKind();

class FakeCondLists final : public quintor::printing::CondListSource {
 public:
  std::vector<FakeCondition> conditions;
  bool hasPron = false;
  FakeCondition pron;
  // The flags of every getCondList call.
  std::vector<uint32_t> flagsAsked;
  int openLists() const { return int(lists_.size()); }

  int32_t getCondList(uint32_t file, CondListRec& list, uint32_t flags) override;
  uint32_t getPron(CondListRec& list) override;
  uint32_t getCondAt(CondListRec& list, CondIndexRec& index) override;
  void getNextIndex(CondListRec& list, CondIndexRec& index) override;
  int32_t getCondBoxInfo(CondListRec& list, CondBoxInfoRec& info) override;
  int32_t getCondBox(CondListRec& list, CondBoxRowRec& row, int32_t number) override;
  int32_t deleteCondList(CondListRec& list) override;

 private:
  struct List {
    std::vector<FakeCondition> conditions;
    const CondBoxInfoRec* info = nullptr;
    const std::vector<CondBoxRowRec>* rows = nullptr;
  };
  List* find(const CondListRec& list);
  std::map<uint32_t, std::unique_ptr<List>> lists_;
  uint32_t nextId_ = 1;
};

}  // namespace qtest
