// CCondizione: the base of every Totocalcio condition kind. A condition is an
// element "<n>.<code>" of its kind folder in a system document; it is asked
// level by level while the columns are developed, once more on a complete
// column, keeps its statistics counters and draws its display box.
#ifndef TERNACORE_CONDIZIONE_H
#define TERNACORE_CONDIZIONE_H

#include "conditions/cond_codes.h"
#include "conditions/cond_context.h"
#include "conditions/range_list.h"
#include "conditions/cond_records.h"

#include <byteorder/little_endian.h>
#include <docstore.h>
#include <enginecommon/cond_refs.h>
#include <enginecommon/cond_stats.h>

#include <cstdint>
#include <vector>

namespace ternacore {

class CCondLista;
class CCondComposite;

// Reads the first size bytes of the item at path under the storage file; a
// shorter item gives what it holds and the rest of buffer is zeroed. False
// when the item is missing or cannot be read.
bool ReadItemStart(uint32_t file, const char* path, void* buffer, uint32_t size);

// Reads size bytes of an element's item into buffer as ReadItemStart does:
// relative to the enumerated folder with ectx ("<element>\<item>"), else
// from the document root ("<kind>\<element>\<item>").
bool ReadElementItem(uint32_t file, const char* kindName, const char* element, const char* item,
                     void* buffer, uint32_t size, EnumContext* ectx);

// The part of a member path after its last backslash; the text stays valid
// until the next call on the same thread. length bounds a path that may lack
// its terminating zero.
const char* ElementNameOfPath(const char* path, size_t length);

// The number at the start of an element name and the kind code after its
// first "."; 0 when there is none, saturated when too large.
int32_t ElementNumber(const char* name);
int32_t ElementKindCode(const char* name);

// Element names compare without regard to case.
bool SameElementName(const char* a, const char* b);

// An entry count of a "Data" item: a signed 16-bit field, negative as 0.
inline int DataCount(const uint8_t* p) {
  const int16_t n = static_cast<int16_t>(byteorder::LoadLE16(p));
  return n < 0 ? 0 : n;
}

class CCondizione : public enginecommon::CondStats<kCondScores> {
 public:
  // The element name field: 30 characters and a zero.
  static constexpr size_t kNameSize = 31;
  static constexpr size_t kCaptionSize = 32;
  static constexpr int kMaxMemberships = enginecommon::CondRefs<CCondComposite>::kMaxRefs;

  CCondizione(CondContext& ctx, const char* elementName);
  virtual ~CCondizione();
  CCondizione(const CCondizione&) = delete;
  CCondizione& operator=(const CCondizione&) = delete;

  CondContext& Context() const { return ctx_; }

  // Identity.
  int32_t GetKindCode() const { return ElementKindCode(name_); }
  int32_t GetNumber() const { return ElementNumber(name_); }
  int32_t GetKindRow() const { return kindRow_; }
  const char* GetElementName() const { return name_; }
  // "<kind folder>\<element>", valid until the next call on the same
  // thread; null when the kind gives no folder name.
  const char* GetPath() const;
  const char* GetCaption() const { return caption_; }
  virtual const char* GetKindName() const { return nullptr; }
  virtual int32_t GetScoreClass() { return 0; }
  virtual int32_t GetScore() { return GetScoreClass(); }
  // False, with the name left empty, when it does not fit.
  bool SetElementName(const char* name);
  void SetCaption(const char* text);

  // State.
  void SetState(uint16_t state);
  bool Enabled() const { return enabled_; }
  bool Statistical() const { return statistical_ != 0; }
  uint32_t ErrorBits() const { return errorBits_; }
  uint32_t Passed() const { return passed_; }
  // Before a column analysis: only the complete-column step sets it again.
  void ClearPassed() { passed_ = 0; }
  uint16_t BreachMask() const { return breach_; }

  // Items.
  bool ReadSubItem(uint32_t file, const char* item, void* buffer, uint32_t size,
                   EnumContext* ectx) const;
  // count entries of entrySize bytes; a negative count reads none. Entries
  // the item does not hold are zeroed. False when the item is missing or
  // memory is short.
  bool ReadEntries(uint32_t file, const char* item, int32_t count, uint32_t entrySize,
                   EnumContext* ectx, std::vector<uint8_t>& out) const;
  // The whole item, at most maxSize bytes; false when it cannot be read.
  bool ReadWholeItem(uint32_t file, const char* item, EnumContext* ectx, std::vector<uint8_t>& out,
                     uint32_t maxSize = 1u << 24) const;
  bool ReadInfo(uint32_t file, EnumContext* ectx);
  // Reads "Data" and the kind's other items, validates every count, code and
  // index in them, sets the kind up and ends with SetState.
  virtual bool ReadData(uint32_t file, EnumContext* ectx) = 0;

  // Statistics.
  virtual StatClasses GetStatClasses() = 0;
  bool WriteStat(uint32_t file, uint32_t calcFlags);
  bool ReadStat(uint32_t file, EnumContext* ectx);
  int32_t StoredStatCount() const { return static_cast<int32_t>(stored_.size()); }
  const StatRec* StoredStats() const { return stored_.data(); }
  virtual int32_t StatCount();
  virtual int32_t StatCountResetDelay();
  virtual void StatAdvanceDelay();
  virtual void StatCloseDelay();

  // List membership; the list owns the condition once it took it.
  virtual bool AddToList(CCondLista& list);
  virtual bool AddToListOnce(CCondLista& list, uint32_t file);
  bool AddLinkRef(CCondComposite* link);
  bool AddTraRef(CCondComposite* tra);
  void DropCompositeRef(const CCondComposite* composite);
  int32_t LinkCount() const { return links_.count(); }
  int32_t TraCount() const { return tras_.count(); }
  virtual void ReleaseMembers() {}

  // Development. AskLevel applies the breach mask and the level chain
  // around StepLevel: 0 prunes the branch.
  int32_t AskLevel(int sign, int level);
  // Whether the complete-column step asks this condition.
  bool TakesCompleteStep() const { return !statistical_ && !(breach_ & kBreachComplete); }
  int32_t AcceptColumn();
  void RecordBreach(int level);
  virtual int32_t StepLevel(int sign, int level);
  virtual int32_t TestColumn() { return 1; }
  int8_t ChainAt(int level) const { return chain_[level]; }
  int8_t RemainingAt(int level) const { return remaining_[level]; }
  int8_t LastLevel() const { return lastLevel_; }

  // Display box.
  void GetBoxInfo(CondBoxInfoRec& info, int32_t page);
  // 1 for the kind's rows and the "Link" and "Tra" rows, 0 (and an empty
  // row) past them.
  int32_t GetBox(CondBoxRowRec& row, int32_t index, int32_t page);
  virtual int32_t GetBoxPages() const { return 0; }
  virtual int32_t GetBoxLines() const { return 4; }
  virtual bool HasRanges() const { return false; }
  static bool GetRefText(int score, uint8_t code, char* cell);

  void BuildLevelMap();

 protected:
  // The failure rule every kind shares: a Link member records a breach and
  // goes on; otherwise only the analysis flag or the statistical state let
  // the column through.
  int32_t Fail(int level);
  // The level chain over the levels the kind looks at (looksAt[m] for match
  // m + 1) less the match mask, then the level map.
  void SetChain(const bool* looksAt);
  void ClearChain();

  // Fills row index (below GetBoxLines) after the base prepared it.
  virtual void FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) = 0;
  static void SetCell(CondBoxRowRec& row, int cell, const char* text);
  static void SetTitle(CondBoxRowRec& row, const char* title);
  void BoxStat(CondBoxRowRec& row) const;
  void BoxPunti(CondBoxRowRec& row, const uint8_t* codes, int lastScore) const;
  void BoxRanges(CondBoxRowRec& row, const CRangeList& ranges) const;
  void BoxCons(CondBoxRowRec& row, const CPConsTable& table) const;
  void BoxLinks(CondBoxRowRec& row) const;
  void BoxTras(CondBoxRowRec& row) const;

  // The class record of score s for the kinds whose classes are scores.
  StatRec ScoreClass(int s) const;
  StatClasses AcceptedScoreClasses(const ScoreCodes& codes) const;

  CondContext& ctx_;
  uint16_t breach_ = 0;
  int8_t remaining_[kCondLevels];
  int8_t chain_[kCondLevels];
  int8_t lastLevel_ = 0;
  uint16_t count_[kCondLevels] = {};
  uint32_t errorBits_ = 0;

 private:
  char name_[kNameSize] = {};
  char caption_[kCaptionSize] = {};
  int32_t kindRow_ = -1;
  uint32_t passed_ = 1;
  enginecommon::CondRefs<CCondComposite> links_;
  enginecommon::CondRefs<CCondComposite> tras_;
  bool enabled_ = true;
  uint32_t statistical_ = 0;
  std::vector<StatRec> stored_;
};

}  // namespace ternacore

#endif
