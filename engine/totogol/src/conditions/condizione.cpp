/*
 * Does the work that condition kinds share: reading a condition's items from a document, walking a
 * kind folder, answering for partial and complete columns, and filling display rows. EnumFirst
 * opens a walk, and EnumNext creates, reads and hands out one condition per call. For evaluation,
 * BuildPositions and then BuildLevelMap turn azioneMask_ into score slots and remaining levels,
 * and the final score is taken from the last of those slots. LevelCheck and FinalCheck wrap the
 * kind's own tests and can pass breaches and scores on to the Link and Tra conditions registered
 * here.
 */
#include "conditions/condizione.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "conditions/composita.h"
#include "conditions/cond_lista.h"
#include "conditions/kinds.h"
#include "conditions/pcons_table.h"
#include "conditions/range_list.h"
#include "enginecommon/cond_rules.h"

namespace quintcore {

namespace {

using records::StatRec;

// Statistics items are a few classes; anything far larger is not one.
constexpr size_t kMaxStatEntries = 4096;

}  // namespace

CCondizione::CCondizione(CondContext& ctx, std::string_view elementName)
    : ctx_(ctx), elementName_(elementName) {
  ResetCounters();
}

CCondizione::~CCondizione() = default;

int32_t CCondizione::GetKindCode() const { return KindCodeOfName(elementName_); }

int32_t CCondizione::GetNumber() const { return LeadingNumber(elementName_); }

std::string CCondizione::GetPath() const {
  const char* kind = GetKindName();
  if (!kind)
    return {};
  return records::ItemPath(kind, elementName_);
}

// lastSlot_ comes from BuildPositions: if the last tested level is index 3, the score is read from
// slot 4. With no tested level it is slot 0, the starting score.
int32_t CCondizione::GetScoreClass() const { return levelScore_[lastSlot_]; }

int32_t CCondizione::GetScore() const { return levelScore_[lastSlot_]; }

bool CCondizione::ElementPart(EnumContext* ctx, std::string& element) const {
  if (ctx) {
    element = elementName_;
    return !element.empty();
  }
  element = GetPath();
  return !element.empty();
}

bool CCondizione::ReadWholeItem(uint32_t file, std::string_view item, EnumContext* ctx,
                                size_t maxSize, std::vector<uint8_t>& out) const {
  out.clear();
  std::string element;
  // An element without a usable name or path stops here, before the store is asked for anything.
  return ElementPart(ctx, element) &&
         records::ReadWholeItem(file, records::ItemPath(element, item), ctx, maxSize, out);
}

int CCondizione::ReadSubItem(uint32_t file, std::string_view item, void* buffer, size_t size,
                             EnumContext* ctx) const {
  std::string element;
  return ElementPart(ctx, element) &&
                 records::ReadItemStart(file, records::ItemPath(element, item), buffer, size, ctx)
             ? 1
             : 0;
}

int CCondizione::ReadInfo(uint32_t file, EnumContext* ctx) {
  records::InfoItemRec info;
  // On failure the caption and the kind row keep their earlier values.
  if (!ReadRecord(file, records::kItemInfo, info, ctx))
    return 0;
  SetCaption(records::FieldText(info.name));
  kindRow_ = info.kindSlot;
  return 1;
}

int CCondizione::WriteStat(uint32_t file, uint32_t flags) {
  const std::string path = GetPath();
  if (path.empty())
    return 0;
  const bool system = (flags & kCalcStatSystem) != 0;
  const std::vector<StatRec> entries = GetStatClasses();
  records::StatInfoRec info;
  // ReadStat takes this count as the number of entries to read back, so it has to match the array
  // written below.
  info.count = static_cast<int32_t>(entries.size());
  info.flags = static_cast<int32_t>(flags);
  if (!records::WriteRecord(file, path, system ? records::kItemStatInfo : records::kItemHStatInfo,
                            info))
    return 0;
  if (!entries.empty() &&
      !records::WriteRecordArray(file, path, system ? records::kItemStat : records::kItemHStat,
                                 std::span<const StatRec>(entries)))
    return 0;
  return 1;
}

int CCondizione::ReadStat(uint32_t file, EnumContext* ctx) {
  // The old entries go first, so after any failure the list is empty. The new ones are read into a
  // local vector and moved in once all have been read; a count of 0 also returns 0.
  statEntries_.clear();
  records::StatInfoRec info;
  if (!ReadRecord(file, records::kItemStatInfo, info, ctx) || info.count <= 0 ||
      static_cast<size_t>(info.count) > kMaxStatEntries)
    return 0;
  std::vector<StatRec> entries;
  if (!ReadRecordArray(file, records::kItemStat, static_cast<size_t>(info.count), entries, ctx))
    return 0;
  statEntries_ = std::move(entries);
  return 1;
}

int32_t CCondizione::StatCount() { return CountClass(GetScoreClass()); }

// The class that StatCount reports as counted is the one whose delay is reset, so a kind that
// overrides StatCount also steers the reset.
int32_t CCondizione::StatCountResetDelay() {
  const int32_t cls = StatCount();
  ResetDelay(cls);
  return cls;
}

// Every class a kind can have, the tenth included.
void CCondizione::StatAdvanceDelay() { AdvanceDelays(); }

void CCondizione::StatCloseDelay() { CloseDelays(); }

int CCondizione::AddToList(CCondLista* list) { return list ? list->Append(this) : 0; }

int CCondizione::AddToListOnce(CCondLista* list, uint32_t /*file*/) {
  if (!list || !enabledFlag_ || list->FindByName(elementName_))
    return 0;
  // Goes through the virtual AddToList, so a kind that overrides it is respected here too.
  return AddToList(list);
}

CCondizione* CCondizione::EnumFirst(uint32_t file, CondEnumeration& e) {
  // Ends a walk still open in e, so the same object can be used for another folder.
  e.Stop();
  const char* kind = GetKindName();
  if (!kind || EnumStart(file, kind, &e.ctx, &e.scratch) == 0)
    return nullptr;
  e.file = file;
  // Set only after EnumStart has succeeded, because Stop calls EnumStop just when open is set.
  e.open = true;
  return EnumNext(e);
}

// Null means either the end of the folder or a failure; the caller tells them apart by
// loadErrors() of the object that runs the walk. The walk is closed in both cases, so a further
// call returns null again.
CCondizione* CCondizione::EnumNext(CondEnumeration& e) {
  if (!e.open)
    return nullptr;
  ElementInfoRec entry{};
  if (EnumGetNext(&e.ctx, &e.scratch, &entry) != 0) {
    e.Stop();
    return nullptr;
  }
  const std::string name = records::FieldText(entry.name);
  CCondizione* cond = CreateCondition(ctx_, name, e.file, &e.ctx);
  if (!cond) {
    // The error bits go to the walking object, since the new condition does not exist here or,
    // after a failed read, is deleted.
    AddLoadErrors(kLoadNoMemory);
    e.Stop();
    return nullptr;
  }
  if (cond->ReadData(e.file, &e.ctx) && cond->ReadInfo(e.file, &e.ctx))
    return cond;
  AddLoadErrors(kLoadUnreadable);
  delete cond;
  e.Stop();
  return nullptr;
}

int CCondizione::AddLinkRef(CCondComposita* link) { return linkRefs_.Add(link) ? 1 : 0; }

int CCondizione::AddTraRef(CCondComposita* tra) { return traRefs_.Add(tra) ? 1 : 0; }

void CCondizione::RecordBreach(int level) {
  for (CCondComposita* link : linkRefs_)
    ctx_.AddLinkFailure(link->compositeIndex());
  // Marks the levels after the failed one: level 2 gives 0xFFFF << 3, cut to 0xFFF8, so bits 3 to
  // 15 are set. Level 15 adds nothing. Bits gather over several breaches until ClearBreachMask.
  if (level >= 0 && level < 16)
    breachMask_ = static_cast<uint16_t>(breachMask_ | ((0xFFFFu << (level + 1)) & 0xFFFFu));
}

void CCondizione::NotifyLinksFinal() {
  for (CCondComposita* link : linkRefs_)
    link->CountFinalFailure();
}

void CCondizione::AddScoreToTras() {
  if (traRefs_.empty())
    return;
  const int32_t score = GetScore();
  for (CCondComposita* tra : traRefs_)
    ctx_.AddTraScore(tra->compositeIndex(), score);
}

int CCondizione::StepLevel(int /*level*/) { return 1; }

// A level that fails StepLevel is not refused outright. LevelFailure settles the answer from the
// Link membership, the analysis mode and the statistical flag, and gets RecordBreach as a callback
// to run if it needs it.
int CCondizione::LevelCheck(int level) {
  if (StepLevel(level))
    return 1;
  return enginecommon::LevelFailure(IsLinkMember(), ctx_.analysisMode(), statFlag_ != 0,
                                    [&] { RecordBreach(level); });
}

int CCondizione::FinalCheck() {
  // The three steps are passed as callbacks because they have effects: CountRecovery may raise a
  // recovery counter, and the others change totals kept for Tra and Link conditions.
  // CompleteColumn chooses which of them run.
  return enginecommon::CompleteColumn(
      IsLinkMember(), ctx_.analysisMode(), holdsFlag_, [&] { return CountRecovery() != 0; },
      [&] { AddScoreToTras(); }, [&] { NotifyLinksFinal(); });
}

void CCondizione::SetCondState(int16_t state) {
  // Bit 0 enables the condition and bit 1 makes it statistical, so 3 sets both and 2 leaves it
  // disabled but statistical. Other bits are ignored.
  enabledFlag_ = (state & 1) != 0 ? 1 : 0;
  statFlag_ = (state & 2) != 0 ? 1 : 0;
}

// Gives each tested level the number of tested levels still to come, and -1 to untested ones. For
// mask 0x0B with azioneCount_ 3, levels 0 to 3 get 2, 1, -1 and 0. The count must be fresh from
// BuildPositions.
void CCondizione::BuildLevelMap() {
  int counter = azioneCount_;
  for (int level = 0; level < kCondLevels; ++level) {
    if (azioneMask_ & (1u << level))
      levelsLeft_[level] = static_cast<int8_t>(--counter);
    else
      levelsLeft_[level] = -1;
  }
}

// Chains the tested levels through the score slots, where slot 0 is the start and slot level + 1
// holds the score after a level. For mask 0x0B, levels 0, 1 and 3 get previous slots 0, 1 and 2,
// level 2 keeps -1, and lastSlot_ ends at 4.
void CCondizione::BuildPositions() {
  std::memset(prevSlot_, -1, sizeof prevSlot_);
  lastSlot_ = 0;
  azioneCount_ = 0;
  for (int level = 0; level < ctx_.numbersPerColumn(); ++level) {
    if (azioneMask_ & (1u << level)) {
      prevSlot_[level] = static_cast<int8_t>(lastSlot_);
      lastSlot_ = static_cast<uint8_t>(level + 1);
      ++azioneCount_;
    }
  }
}

void CCondizione::ResetLevels() { std::memset(levelScore_, 0, sizeof levelScore_); }

// ---- display ----

int CCondizione::GetBoxInfo(CondBoxInfoRec& info, int page) {
  // The two extra rows are Link and Tra, which GetBox places right after the kind's own rows.
  enginecommon::FillBoxInfo(info, GetBoxLines() + 2, kCondBoxCells, GetKindRow(), GetNumber(),
                            GetKindCode(), static_cast<uint16_t>(enabledFlag_),
                            static_cast<uint16_t>(statFlag_), caption_.c_str(), page,
                            GetBoxPages(), GetKindName());
  return 1;
}

int CCondizione::GetBox(BoxRowRec& row, int index, int page) {
  std::memset(row.cells, 0, sizeof row.cells[0] * kCondBoxCells);
  row.zero1 = 0;
  row.zero2 = 0;
  row.textRow = 0;
  if (index < 0)
    return 0;
  const int lines = GetBoxLines();
  if (index < lines) {
    row.cellCount = kCondBoxCells;
    // The row starts as empty, and the code that fills it is responsible for changing that.
    row.empty = 1;
    row.style = index == 0 ? kBoxStyleFirst : kBoxStyleOther;
    SetBoxText(row.title, "");
    return FillBoxRow(row, index, page);
  }
  if (index == lines)
    return BoxLink(row);
  if (index == lines + 1)
    return BoxTra(row);
  return 0;
}

int CCondizione::FillBoxRow(BoxRowRec& /*row*/, int /*index*/, int /*page*/) { return 1; }

int CCondizione::BoxStat(BoxRowRec& row) const {
  enginecommon::StatBoxRow(row, kCondBoxCells, std::span<const StatRec>(statEntries_),
                           HasRanges() != 0);
  return 1;
}

int CCondizione::BoxAzione(BoxRowRec& row) const {
  SetBoxText(row.title, "Azione");
  char text[8];
  for (int level = 0; level < kCondLevels; ++level) {
    if (azioneMask_ & (1u << level)) {
      // Levels count from 0 inside but from 1 on display, and the cell follows the printed number:
      // bit 0 puts " 1 " in cell 1, while cell 0 stays blank.
      std::snprintf(text, sizeof text, " %d ", level + 1);
      SetBoxCell(row, level + 1, text);
    }
  }
  row.empty = 0;
  return 1;
}

int CCondizione::BoxPunti(BoxRowRec& row, std::span<const int8_t> codes, int highest) const {
  SetBoxText(row.title, "Punti");
  std::string text;
  // The cell number is the score itself, so the loop stops at the highest score, the row's width
  // or the end of the codes, whichever comes first. A highest of -1 fills nothing.
  for (int i = 0; i <= highest && i < kCondBoxCells && static_cast<size_t>(i) < codes.size(); ++i) {
    GetRefText(static_cast<int16_t>(i), codes[static_cast<size_t>(i)], text);
    SetBoxCell(row, i, text.c_str());
  }
  return 1;
}

int CCondizione::BoxPunti2(BoxRowRec& row, const CRangeList& ranges, bool upperCase) const {
  SetBoxText(row.title, "Punti");
  std::string text;
  // Here cell k holds the k-th range of the list, not score k as in BoxPunti.
  for (int k = 0; k < ranges.Count() && k < kCondBoxCells; ++k) {
    ranges.RangeText(k, text, upperCase);
    SetBoxCell(row, k, text.c_str());
  }
  return 1;
}

int CCondizione::BoxCons(BoxRowRec& row, const CPConsTable& table) const {
  SetBoxText(row.title, "Cons.");
  row.textRow = 1;
  std::string text;
  for (int s = 0; s < CPConsTable::kScores; ++s) {
    // A score without text leaves its own cell blank; later scores do not move up.
    if (table.RowText(s, text))
      SetBoxCell(row, s, text.c_str());
  }
  return 1;
}

int CCondizione::BoxLink(BoxRowRec& row) const {
  enginecommon::RefsBoxRow(row, kCondBoxCells, "Link", linkRefs_);
  return 1;
}

int CCondizione::BoxTra(BoxRowRec& row) const {
  enginecommon::RefsBoxRow(row, kCondBoxCells, "Tra", traRefs_);
  return 1;
}

int CCondizione::GetRefText(int16_t score, int8_t recIndex, std::string& text, int width) {
  return enginecommon::RefText(score, recIndex, text, width) ? 1 : 0;
}

std::string CCondizione::GetBaseName(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace quintcore
