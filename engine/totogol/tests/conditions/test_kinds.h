// Kinds for the tests of the condition framework: a score-table kind on the
// Pari record that counts the even numbers at its tested levels, composites
// made from the base, and a kind table that creates them.
#ifndef QUINTCORE_TEST_KINDS_H
#define QUINTCORE_TEST_KINDS_H

#include <new>
#include <vector>

#include "conditions/composita.h"
#include "conditions/cond_tabella.h"
#include "conditions/kinds.h"
#include "conditions/pcons_table.h"

namespace quintcore::test {

class EvenCountKind : public CCondTabella {
 public:
  EvenCountKind(CondContext& context, std::string_view name) : CCondTabella(context, name, 9) {}
  const char* GetKindName() const override { return "Pari"; }

  int ReadData(uint32_t file, EnumContext* ctx) override {
    records::PariRec rec;
    std::vector<records::PConsRec> rows;
    if (!ReadRecord(file, records::kItemData, rec, ctx, 23))
      return 0;
    if (rec.pconsCount > 0 &&
        !ReadRecordArray(file, records::kItemPCons, static_cast<size_t>(rec.pconsCount), rows, ctx))
      return 0;
    SetAzione(rec.azione);
    SetScoreTable(rec.scores);
    second_.Load(rows, std::span<const int8_t>(scoreCodes_, 9));
    FinishParameters();
    SetCondState(rec.state);
    return 1;
  }

  int StepLevel(int level) override {
    const int p = prevSlot_[level];
    levelScore_[level + 1] = levelScore_[p] + (ctx_.currentColumn[level] % 2 == 0 ? 1 : 0);
    return WithinBounds(level) ? 1 : 0;
  }

  int16_t GetBoxLines() const override { return 4; }
  const CPConsTable& second() const { return second_; }

 protected:
  int FillBoxRow(BoxRowRec& row, int index, int page) override {
    if (index == 3)
      return BoxCons(row, second_);
    return CCondTabella::FillBoxRow(row, index, page);
  }
  const char* VariantLabel() const override { return "Pari"; }

 private:
  CPConsTable second_;
};

template <CompositeKind K>
CCondizione* CreateComposite(CondContext& context, std::string_view name, uint32_t, EnumContext*) {
  return new (std::nothrow) CCondComposita(context, name, K);
}

// The engine's table with creators for Pari (the test kind), Tra and Link.
inline std::vector<KindRow> TestKinds() {
  std::vector<KindRow> kinds(EngineKinds().begin(), EngineKinds().end());
  for (KindRow& row : kinds) {
    if (row.code == records::kKindPari)
      row.create = &CreatePlain<EvenCountKind>;
    else if (row.code == records::kKindTra)
      row.create = &CreateComposite<CompositeKind::kTra>;
    else if (row.code == records::kKindLink)
      row.create = &CreateComposite<CompositeKind::kLink>;
  }
  return kinds;
}

}  // namespace quintcore::test

#endif
