// CCondLista: the conditions of one system document in evaluation order,
// with the evaluation state they share. A calculation embeds one; the host's
// condition list is another, so building one never disturbs the other.
#ifndef TERNACORE_COND_LISTA_H
#define TERNACORE_COND_LISTA_H

#include "conditions/cond_context.h"
#include "conditions/condizione.h"

#include <docstore.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ternacore {

class CCondLista {
 public:
  // How deep AddToListOnce follows composites inside composites.
  static constexpr size_t kMaxNesting = 32;

  CCondLista() = default;
  ~CCondLista();
  CCondLista(const CCondLista&) = delete;
  CCondLista& operator=(const CCondLista&) = delete;

  // Set the match mask and flags here before Load.
  CondContext& Context() { return context_; }

  // Takes ownership on success. Refuses a condition made on another
  // context; a failed allocation sets 0x80.
  bool Append(CCondizione* condition);
  // The index-th condition (from 0), or null past the end.
  CCondizione* At(int32_t index);
  int32_t Count() const { return static_cast<int32_t>(conds_.size()); }
  CCondizione* FindByName(const char* elementName) const;
  // The first condition of that name that is not statistical.
  CCondizione* FindMember(const char* elementName) const;

  uint32_t ErrorBits() const { return errorBits_; }
  void AddErrorBits(uint32_t bits) { errorBits_ |= bits; }

  // Loads every condition of the document in the fixed order of kinds,
  // keeping the states that flags (CondListFlags) ask for; with sort the
  // composites follow kind and number instead of number alone. True when
  // no error bit got set.
  bool Load(uint32_t file, bool sortComposites, uint32_t flags);

  // One step of the development: sign index 0..2 at level 1..13 to every
  // condition in list order; 0 when one pruned the branch.
  int32_t AskLevel(int sign, int level);
  // The complete-column step; 0 when a condition refused the column.
  int32_t AskComplete();

  // Whether a development may take PackedLevel and PackedComplete for
  // AskLevel and AskComplete: outside an analysis, when every condition is
  // a plain sign count (CCondSegni::PlainCount) and there are at most
  // kMaxPacked. Those steps answer what the others would, leaving the
  // conditions' own per-level state as it was; they are prepared here.
  static constexpr int kMaxPacked = 32;
  bool PackCounts();
  int32_t PackedLevel(int sign, int level);
  int32_t PackedComplete();

  // Composites found naming themselves, directly or through other
  // composites; such a member is never attached.
  const std::vector<std::string>& Cycles() const { return cycles_; }
  void ReportCycle(const char* elementName);

  // The composites AddToListOnce is bringing in, outermost first. Enter
  // refuses (setting 0x04) past kMaxNesting.
  bool EnterComposite(const char* elementName);
  void LeaveComposite();
  bool IsEntered(const char* elementName) const;

 private:
  void LoadKind(int32_t code, uint32_t file, uint32_t flags);
  void LoadComposites(uint32_t file, bool sortComposites, uint32_t flags);
  void FindCycles(const std::vector<std::string>& names,
                  const std::vector<std::vector<std::string>>& members);

  // Destroyed after the conditions, which refer to it.
  CondContext context_;
  std::vector<CCondizione*> conds_;
  int32_t cursor_ = -1;
  uint32_t errorBits_ = 0;
  std::vector<std::string> cycles_;
  std::vector<std::string> entered_;
  // Every plain count as one lane: at level L with sign s a lane adds
  // add[L][s] to its count and holds while the count stays within low[L][s]
  // and high[L][s], as its own level step would judge it; count[L] is the
  // count after level L. Unused lanes add nothing and always hold.
  struct PackedCounts {
    uint8_t add[kCondMatches + 1][3][kMaxPacked];
    uint8_t low[kCondMatches + 1][3][kMaxPacked];
    uint8_t high[kCondMatches + 1][3][kMaxPacked];
    uint8_t count[kCondMatches + 1][kMaxPacked];
    // Bit k: count k accepted.
    uint16_t accepted[kMaxPacked];
    int n = 0;
  };
  std::unique_ptr<PackedCounts> packed_;
};

// Whether a load with these CondListFlags keeps the condition.
bool StateWanted(const CCondizione& condition, uint32_t flags);

// One condition read from the document root, in no list; its state is not
// filtered and a composite attaches no member. Null on any failure.
std::unique_ptr<CCondizione> LoadSingle(CondContext& ctx, uint32_t file, const char* elementName);

}  // namespace ternacore

#endif
