// CCondizione: what every condition kind shares inside the engine. An
// object stands for one condition element of a system document: it reads
// its items, is asked level by level about a partial column (StepLevel
// through LevelCheck) and once about the complete column (CountRecovery
// through FinalCheck), keeps its statistics counters and items, knows the
// Link and Tra conditions that include it, and fills its display box.
//
// A kind derives from this class (or from the table, range or composite
// bases), overrides the kind operations and adds one row to the kind table
// (kinds.h). Conditions of one list share one CondContext and are used by
// one thread at a time.
#ifndef QUINTCORE_CONDITIONS_CONDIZIONE_H
#define QUINTCORE_CONDITIONS_CONDIZIONE_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/cond_box.h"
#include "conditions/cond_context.h"
#include "docstore.h"
#include "enginecommon/cond_refs.h"
#include "enginecommon/cond_stats.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"

namespace quintcore {

class CCondLista;
class CCondComposita;
class CRangeList;
class CPConsTable;

// loadErrors bits, as the loader adds them to its list's errors.
constexpr uint32_t kLoadUnreadable = 0x04;
constexpr uint32_t kLoadNoMemory = 0x80;

// The kind folder being walked by EnumFirst / EnumNext; a walk left before
// its end is stopped when the object goes.
struct CondEnumeration {
  CondEnumeration() = default;
  ~CondEnumeration() { Stop(); }
  CondEnumeration(const CondEnumeration&) = delete;
  CondEnumeration& operator=(const CondEnumeration&) = delete;
  void Stop() {
    if (open)
      EnumStop(file, &ctx, &scratch);
    open = false;
  }

  uint32_t file = 0;
  EnumContext ctx{};
  ElementStatusRec scratch{};
  bool open = false;
};

class CCondizione : public enginecommon::CondStats<10> {
 public:
  static constexpr int kMaxRefs = enginecommon::CondRefs<CCondComposita>::kMaxRefs;
  static constexpr int kMaxCaption = 30;

  CCondizione(CondContext& ctx, std::string_view elementName);
  virtual ~CCondizione();
  CCondizione(const CCondizione&) = delete;
  CCondizione& operator=(const CCondizione&) = delete;

  // ---- identity ----
  // The number after the last point of the element name (0 when none), and
  // its leading number.
  virtual int32_t GetKindCode() const;
  virtual int32_t GetNumber() const;
  virtual int32_t GetKindRow() const { return kindRow_; }
  const std::string& GetElementName() const { return elementName_; }
  // Kind folder, backslash, element name; empty when the kind has no name.
  std::string GetPath() const;
  const std::string& GetCaption() const { return caption_; }
  // The kind's name, which is also its folder; null for none.
  virtual const char* GetKindName() const { return nullptr; }
  // The score after the last tested level.
  virtual int32_t GetScoreClass() const;
  virtual int32_t GetScore() const;
  void SetElementName(std::string_view name) { elementName_ = name; }
  void SetCaption(std::string_view caption) { caption_ = caption.substr(0, kMaxCaption); }

  // ---- items ----
  // A sub-item of the element: relative to the enumerated kind folder with
  // ctx, to the document root without. A read takes the first bytes asked
  // for; past the end of a shorter item they read as 0.
  bool ReadWholeItem(uint32_t file, std::string_view item, EnumContext* ctx, size_t maxSize,
                     std::vector<uint8_t>& out) const;
  int ReadSubItem(uint32_t file, std::string_view item, void* buffer, size_t size,
                  EnumContext* ctx) const;
  // The first `bytes` of a stored record.
  template <class R>
  int ReadRecord(uint32_t file, std::string_view item, R& rec, EnumContext* ctx,
                 size_t bytes = R::kSize) const {
    std::string element;
    return ElementPart(ctx, element) && records::ReadRecord(file, element, item, rec, ctx, bytes)
               ? 1
               : 0;
  }
  // count records back to back (0 still needs the item).
  template <class R>
  int ReadRecordArray(uint32_t file, std::string_view item, size_t count, std::vector<R>& out,
                      EnumContext* ctx) const {
    std::string element;
    return ElementPart(ctx, element) &&
                   records::ReadRecordArray(file, element, item, count, out, ctx)
               ? 1
               : 0;
  }
  // "info": the caption (at most 30 characters) and the kind row.
  virtual int ReadInfo(uint32_t file, EnumContext* ctx);
  // Reads "data" and the kind's other items and sets the parameters.
  virtual int ReadData(uint32_t file, EnumContext* ctx) = 0;

  // ---- statistics ----
  virtual std::vector<records::StatRec> GetStatClasses() const = 0;
  // flags with 2: "StatInfo" and "Stat"; otherwise "HStatInfo" and
  // "HStat". The info item is always written, the entries only when there
  // are some.
  virtual int WriteStat(uint32_t file, uint32_t flags);
  // The system statistics ("StatInfo", "Stat") into statEntries().
  virtual int ReadStat(uint32_t file, EnumContext* ctx);
  virtual int32_t StatCount();
  virtual int32_t StatCountResetDelay();
  virtual void StatAdvanceDelay();
  virtual void StatCloseDelay();
  const std::vector<records::StatRec>& statEntries() const { return statEntries_; }
  uint32_t classCount(int c) const { return ClassCount(c); }
  uint16_t maxDelay(int c) const { return LongestDelay(c); }
  uint16_t curDelay(int c) const { return CurrentDelay(c); }

  // ---- lists ----
  // Appends to the list, which then owns the condition; 0 when it could not.
  virtual int AddToList(CCondLista* list);
  // Appends when the list exists, the condition is enabled and no condition
  // of the list has its element name. Composites first load their members.
  virtual int AddToListOnce(CCondLista* list, uint32_t file);
  // The conditions of this kind's folder one by one, each read ("data",
  // then "info"); the caller owns them. An element that cannot be made or
  // read ends the walk and sets loadErrors.
  CCondizione* EnumFirst(uint32_t file, CondEnumeration& e);
  CCondizione* EnumNext(CondEnumeration& e);
  virtual void ReleaseMembers() {}

  // ---- composites ----
  int AddLinkRef(CCondComposita* link);
  int AddTraRef(CCondComposita* tra);
  bool IsLinkMember() const { return !linkRefs_.empty(); }
  int linkRefCount() const { return linkRefs_.count(); }
  int traRefCount() const { return traRefs_.count(); }
  CCondComposita* linkRef(int i) const { return linkRefs_[i]; }
  CCondComposita* traRef(int i) const { return traRefs_[i]; }
  // Counts a failure at level for every Link that includes this one and
  // marks the levels below it.
  void RecordBreach(int level);
  void NotifyLinksFinal();
  void AddScoreToTras();

  // ---- evaluation ----
  // Test of the partial column at one level: 1 passes, 0 prunes.
  virtual int StepLevel(int level);
  // Final test of the complete column: 1 holds.
  virtual int CountRecovery() { return 1; }
  // The development's questions: 1 goes on, 0 refuses.
  int LevelCheck(int level);
  int FinalCheck();
  void SetCondState(int16_t state);
  void BuildLevelMap();
  void BuildPositions();
  void ResetLevels();

  // ---- display ----
  int GetBoxInfo(CondBoxInfoRec& info, int page);
  // Clears the row; a kind row (below GetBoxLines) goes to FillBoxRow, the
  // next two rows are "Link" and "Tra"; 0 past them.
  int GetBox(BoxRowRec& row, int index, int page);
  virtual int16_t GetBoxPages() const { return 0; }
  virtual int16_t GetBoxLines() const { return 4; }
  virtual int HasRanges() const { return 0; }
  int BoxStat(BoxRowRec& row) const;
  int BoxAzione(BoxRowRec& row) const;
  // Scores 0..highest with their recovery indexes.
  int BoxPunti(BoxRowRec& row, std::span<const int8_t> codes, int highest) const;
  int BoxPunti2(BoxRowRec& row, const CRangeList& ranges, bool upperCase) const;
  int BoxCons(BoxRowRec& row, const CPConsTable& table) const;
  int BoxLink(BoxRowRec& row) const;
  int BoxTra(BoxRowRec& row) const;
  // " %d" for the star, " %d/%c" for a letter, "" and 0 for none; the
  // number padded to width.
  static int GetRefText(int16_t score, int8_t recIndex, std::string& text, int width = 0);

  // The text after the last backslash.
  static std::string GetBaseName(std::string_view path);

  // ---- state ----
  CondContext& context() const { return ctx_; }
  bool enabled() const { return enabledFlag_ != 0; }
  bool statistical() const { return statFlag_ != 0; }
  int32_t holdsFlag() const { return holdsFlag_; }
  uint32_t loadErrors() const { return loadErrors_; }
  uint16_t breachMask() const { return breachMask_; }
  void ClearBreachMask() { breachMask_ = 0; }
  uint8_t azioneMask() const { return azioneMask_; }
  uint8_t azioneCount() const { return azioneCount_; }
  uint8_t lastSlot() const { return lastSlot_; }
  int8_t prevSlot(int level) const { return prevSlot_[level]; }
  int8_t levelsLeft(int level) const { return levelsLeft_[level]; }
  int32_t levelScore(int slot) const { return levelScore_[slot]; }
  int32_t minAccepted() const { return minAccepted_; }
  int32_t maxAccepted() const { return maxAccepted_; }

 protected:
  // The rows of the kind (0 .. GetBoxLines - 1), already cleared and marked
  // empty; the base leaves them empty.
  virtual int FillBoxRow(BoxRowRec& row, int index, int page);
  // The element part of an item path: the element name with ctx, the
  // element path without; false when the kind has no name.
  bool ElementPart(EnumContext* ctx, std::string& element) const;
  void AddLoadErrors(uint32_t bits) { loadErrors_ |= bits; }

  CondContext& ctx_;
  uint16_t breachMask_ = 0;
  int8_t levelsLeft_[kCondLevels] = {};
  uint8_t azioneMask_ = 0xFF;
  uint8_t azioneCount_ = 0;
  int8_t prevSlot_[kCondLevels] = {};
  uint8_t lastSlot_ = 0;
  int32_t kindRow_ = -1;
  int32_t holdsFlag_ = 1;
  int32_t enabledFlag_ = 1;
  int32_t statFlag_ = 0;
  int32_t levelScore_[kCondLevels + 1] = {};
  int32_t minAccepted_ = 0;
  int32_t maxAccepted_ = 0;

 private:
  std::string elementName_;
  std::string caption_;
  enginecommon::CondRefs<CCondComposita> linkRefs_;
  enginecommon::CondRefs<CCondComposita> traRefs_;
  uint32_t loadErrors_ = 0;
  std::vector<records::StatRec> statEntries_;
};

}  // namespace quintcore

#endif
