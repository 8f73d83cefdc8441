/*
 * Gives the conditions their shared behaviour: reading their stored items, keeping statistics,
 * holding references to Links and Tras, stepping through a column and filling the box. SetChain
 * fixes the levels a condition looks at, and AskLevel passes only those on to the kind's
 * StepLevel. A kind reports a failed level through Fail, and a breach recorded in breach_ silences
 * the deeper levels until the same or an earlier level is asked again. AcceptColumn closes a
 * complete column with the kind's TestColumn and hands scores to the Tras and failures to the
 * Links.
 */
#include "conditions/condizione.h"

#include "conditions/composita.h"
#include "conditions/cond_lista.h"
#include "temp_name.h"

#include <enginecommon/bounded_text.h>
#include <enginecommon/cond_rules.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace ternacore {

namespace {

// The storage that paths start from: the document, or the folder an
// enumeration stands in.
uint32_t StartOf(uint32_t file, const EnumContext* ectx) {
  if (!ectx) return file;
  // An empty or overlong chain gives 0, which OpenForRead refuses, so such an enumeration reads
  // nothing.
  if (ectx->count == 0 || ectx->count > DS_MAX_CHAIN) return 0;
  return ectx->chain[ectx->count - 1];
}

// Opens an item for reading and tells its size.
bool OpenForRead(uint32_t start, const char* path, ItemHandle& h, uint64_t& size) {
  // On true the handle is open and the caller has to close it, as ReadOpened does; on false
  // nothing is left open.
  if (start == 0) return false;
  h = ItemHandle{};
  if (OpenItem(start, path, 0, &h) != 1) return false;
  ElementInfoRec info{};
  if (StatItem(&h, &info, nullptr) != 1) {
    CloseItem(&h);
    return false;
  }
  size = uint64_t{info.sizeLow} | (uint64_t{info.sizeHigh} << 32);
  return true;
}

// Closes the handle whether or not the read works, so callers must not close it again. An empty
// item succeeds without a read.
bool ReadOpened(ItemHandle& h, void* buffer, uint32_t size) {
  const bool ok = size == 0 || ReadItem(&h, buffer, size) == 1;
  CloseItem(&h);
  return ok;
}

// A relative path leaves out the kind, as an enumeration already stands in a folder. The buffer
// must hold kMaxPath bytes. snprintf returns the length it needed, so a path that would be cut is
// refused instead of naming another item.
bool ItemPath(char* out, const char* kindName, const char* element, const char* item,
              bool relative) {
  int n;
  if (relative) n = std::snprintf(out, kMaxPath, "%s\\%s", element, item);
  else if (kindName) n = std::snprintf(out, kMaxPath, "%s\\%s\\%s", kindName, element, item);
  else return false;
  return n > 0 && static_cast<size_t>(n) < kMaxPath;
}

constexpr uint32_t kMaxStoredStat = 1u << 16;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Stops at the first character that is not a digit, so "12.102" gives 12 and a text without
// leading digits gives 0. The limit is tested after each digit, which keeps the 64-bit sum from
// overflowing on a long row of digits.
int32_t LeadingNumber(const char* p) {
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

}  // namespace

// True does not tell that the item held all of size, only that it could be opened and read.
bool ReadItemStart(uint32_t file, const char* path, void* buffer, uint32_t size) {
  if (!path) return false;
  ItemHandle h;
  uint64_t held = 0;
  if (!OpenForRead(file, path, h, held)) return false;
  // A short item is read as far as it goes; the record's other bytes are 0.
  const uint32_t take = held < size ? static_cast<uint32_t>(held) : size;
  if (take < size) std::memset(static_cast<uint8_t*>(buffer) + take, 0, size - take);
  return ReadOpened(h, buffer, take);
}

bool ReadElementItem(uint32_t file, const char* kindName, const char* element, const char* item,
                     void* buffer, uint32_t size, EnumContext* ectx) {
  char path[kMaxPath];
  if (!element || !ItemPath(path, kindName, element, item, ectx != nullptr)) return false;
  return ReadItemStart(StartOf(file, ectx), path, buffer, size);
}

// Gives the part after the last backslash, empty if the path ends in one. The path needs no
// terminator within length, and a longer one is cut to the buffer first. The result lives in one
// buffer per thread, so the next call on that thread overwrites it.
const char* ElementNameOfPath(const char* path, size_t length) {
  thread_local char name[kLinkPathSize + 1];
  name[0] = '\0';
  if (!path) return name;
  const size_t n = std::min(strnlen(path, length), sizeof name - 1);
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    if (path[i] == '\\') start = i + 1;
  std::memcpy(name, path + start, n - start);
  name[n - start] = '\0';
  return name;
}

int32_t ElementNumber(const char* name) { return name ? LeadingNumber(name) : 0; }

// The code follows the first dot: "12.102" gives 102, and a name without a dot gives 0.
int32_t ElementKindCode(const char* name) {
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  return dot ? LeadingNumber(dot + 1) : 0;
}

// Only A to Z are folded. The loop ends at the shorter name's terminator, so the last test is true
// only when both names end together. Neither may be null.
bool SameElementName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

// ---------------------------------------------------------------- CCondizione

CCondizione::CCondizione(CondContext& ctx, const char* elementName) : ctx_(ctx) {
  // With every level at -1, AskLevel lets each sign pass until SetChain has run.
  ClearChain();
  SetElementName(elementName);
}

// links_ and tras_ hold plain pointers that are followed here, so a composite destroyed earlier
// must first have been taken out with DropCompositeRef.
CCondizione::~CCondizione() {
  for (CCondComposite* link : links_) link->ForgetMember(this);
  for (CCondComposite* tra : tras_) tra->ForgetMember(this);
}

// The buffer is shared by all conditions on a thread: use or copy the path before asking another
// for its own. Null if the kind has no name.
const char* CCondizione::GetPath() const {
  thread_local char path[kMaxPath];
  const char* kind = GetKindName();
  if (!kind) return nullptr;
  std::snprintf(path, sizeof path, "%s\\%s", kind, name_);
  return path;
}

// A name that does not fit is refused whole and leaves name_ empty, for a cut name would point to
// another element. Null clears the name and counts as success.
bool CCondizione::SetElementName(const char* name) {
  name_[0] = '\0';
  if (!name) return true;
  const size_t n = std::strlen(name);
  if (n >= kNameSize) return false;
  std::memcpy(name_, name, n + 1);
  return true;
}

void CCondizione::SetCaption(const char* text) {
  enginecommon::CopyCutText(caption_, kCaptionSize, text);
}

void CCondizione::SetState(uint16_t state) {
  enabled_ = (state & kStateEnabled) != 0;
  statistical_ = state & kStateStatistical;
}

// ---------------------------------------------------------------------- items

bool CCondizione::ReadSubItem(uint32_t file, const char* item, void* buffer, uint32_t size,
                              EnumContext* ectx) const {
  return ReadElementItem(file, GetKindName(), name_, item, buffer, size, ectx);
}

// A count of 0 or less succeeds with an empty list, without looking for the item. On failure the
// list is empty too.
bool CCondizione::ReadEntries(uint32_t file, const char* item, int32_t count, uint32_t entrySize,
                              EnumContext* ectx, std::vector<uint8_t>& out) const {
  out.clear();
  if (count <= 0) return true;
  // Multiplied in 64 bits: 1073741824 entries of 4 bytes would wrap to 0 in 32 bits and slip past
  // the limit below.
  const uint64_t need = uint64_t(count) * entrySize;
  char path[kMaxPath];
  if (need > UINT32_MAX || !ItemPath(path, GetKindName(), name_, item, ectx != nullptr))
    return false;
  ItemHandle h;
  uint64_t held = 0;
  if (!OpenForRead(StartOf(file, ectx), path, h, held)) return false;
  try {
    out.assign(need, 0);
  } catch (const std::bad_alloc&) {
    // ReadOpened, which would close the handle, is not reached on this way out.
    CloseItem(&h);
    return false;
  }
  // Entries past the item's end stay 0, as in a short record.
  if (!ReadOpened(h, out.data(), static_cast<uint32_t>(std::min<uint64_t>(held, need)))) {
    out.clear();
    return false;
  }
  return true;
}

bool CCondizione::ReadWholeItem(uint32_t file, const char* item, EnumContext* ectx,
                                std::vector<uint8_t>& out, uint32_t maxSize) const {
  out.clear();
  char path[kMaxPath];
  if (!ItemPath(path, GetKindName(), name_, item, ectx != nullptr)) return false;
  ItemHandle h;
  uint64_t held = 0;
  if (!OpenForRead(StartOf(file, ectx), path, h, held)) return false;
  // The item's own size decides the allocation, so the limit has to be tested before the buffer
  // grows.
  if (held > maxSize) {
    CloseItem(&h);
    return false;
  }
  try {
    out.resize(held);
  } catch (const std::bad_alloc&) {
    CloseItem(&h);
    return false;
  }
  if (!ReadOpened(h, out.data(), static_cast<uint32_t>(held))) {
    out.clear();
    return false;
  }
  return true;
}

bool CCondizione::ReadInfo(uint32_t file, EnumContext* ectx) {
  uint8_t bytes[InfoItemRec::kSize];
  if (!ReadSubItem(file, "Info", bytes, sizeof bytes, ectx)) return false;
  InfoItemRec info;
  enginecommon::Decode(bytes, sizeof bytes, info);
  kindRow_ = info.kindSlot;
  SetCaption(info.name);
  return true;
}

// ----------------------------------------------------------------- statistics

bool CCondizione::WriteStat(uint32_t file, uint32_t calcFlags) {
  // Both item paths are built from this shared buffer before GetStatClasses runs, so a later
  // GetPath cannot disturb them.
  const char* path = GetPath();
  if (!path || file == 0) return false;
  const bool system = (calcFlags & kFlagStatSystem) != 0;
  char infoPath[kMaxPath], statPath[kMaxPath];
  const int a = std::snprintf(infoPath, sizeof infoPath, system ? "%s\\StatInfo" : "%s\\HStatInfo",
                              path);
  const int b = std::snprintf(statPath, sizeof statPath, system ? "%s\\Stat" : "%s\\HStat", path);
  if (a <= 0 || b <= 0 || size_t(a) >= kMaxPath || size_t(b) >= kMaxPath) return false;
  const StatClasses classes = GetStatClasses();
  const StatInfoRec info{static_cast<uint32_t>(classes.count), calcFlags & kFlagsStat};
  if (CreateItem(file, infoPath, &info, sizeof info, nullptr) != 1) return false;
  // With no classes the info item alone is written, with count 0; ReadStat returns false for such
  // a count.
  if (classes.count == 0) return true;
  return CreateItem(file, statPath, classes.recs, uint32_t(classes.count) * sizeof(StatRec),
                    nullptr) == 1;
}

bool CCondizione::ReadStat(uint32_t file, EnumContext* ectx) {
  // Cleared first, so that a failed read leaves no earlier statistics for BoxStat to show.
  stored_.clear();
  StatInfoRec info;
  if (!ReadSubItem(file, "StatInfo", &info, sizeof info, ectx) || info.count == 0) return false;
  // Far above any kind's classes: a forged count must not size a huge
  // allocation of zeroed entries.
  if (info.count > kMaxStoredStat) return false;
  std::vector<uint8_t> bytes;
  if (!ReadEntries(file, "Stat", static_cast<int32_t>(info.count), sizeof(StatRec), ectx, bytes))
    return false;
  try {
    stored_.resize(info.count);
  } catch (const std::bad_alloc&) {
    errorBits_ |= kErrMemory;
    return false;
  }
  // Both sides hold info.count records: ReadEntries sizes its bytes by count times
  // sizeof(StatRec), zeros included.
  std::memcpy(stored_.data(), bytes.data(), bytes.size());
  return true;
}

int32_t CCondizione::StatCount() {
  if (breach_ & kBreachStat) return -1;
  return CountClass(GetScoreClass());
}

int32_t CCondizione::StatCountResetDelay() {
  const int32_t index = CountClass(GetScoreClass());
  ResetDelay(index);
  return index;
}

void CCondizione::StatAdvanceDelay() { AdvanceDelays(); }

void CCondizione::StatCloseDelay() { CloseDelays(); }

StatRec CCondizione::ScoreClass(int s) const { return ClassRec<StatRec>(s, s, s); }

// The classes stand in rising order of score, and their index is not the score: codes that accept
// 3 and 5 give 3 at index 0 and 5 at index 1.
StatClasses CCondizione::AcceptedScoreClasses(const ScoreCodes& codes) const {
  StatClasses out;
  for (int s = 0; s < kCondScores; ++s)
    if (codes.Accepts(s)) out.recs[out.count++] = ScoreClass(s);
  return out;
}

// ----------------------------------------------------------------- membership

bool CCondizione::AddToList(CCondLista& list) { return list.Append(this); }

// Unlike AddToList, refuses a disabled condition and a name already in the list; false means it
// was not added.
bool CCondizione::AddToListOnce(CCondLista& list, uint32_t) {
  if (!enabled_ || list.FindByName(name_)) return false;
  return list.Append(this);
}

bool CCondizione::AddLinkRef(CCondComposite* link) { return links_.Add(link); }

bool CCondizione::AddTraRef(CCondComposite* tra) { return tras_.Add(tra); }

void CCondizione::DropCompositeRef(const CCondComposite* composite) {
  links_.Drop(composite);
  tras_.Drop(composite);
}

// ---------------------------------------------------------------- development

void CCondizione::ClearChain() {
  std::memset(chain_, -1, sizeof chain_);
  std::memset(remaining_, -1, sizeof remaining_);
  lastLevel_ = 0;
}

// looksAt starts at 0 for level 1. Each chained level stores the chained level before it: for
// matches 2 and 5, chain_[2] is 0, chain_[5] is 2 and lastLevel_ is 5. With nothing chained
// lastLevel_ stays 0.
void CCondizione::SetChain(const bool* looksAt) {
  ClearChain();
  int prev = 0;
  for (int level = 1; level <= kCondMatches; ++level) {
    if (!looksAt[level - 1] || ctx_.LeftOut(level)) continue;
    chain_[level] = static_cast<int8_t>(prev);
    prev = level;
  }
  lastLevel_ = static_cast<int8_t>(prev);
  BuildLevelMap();
}

// Needs the finished chain. Stores for each chained level how many chained levels come after it,
// which kinds use to tell what can still be reached: for levels 2 and 5, remaining_[2] is 1 and
// remaining_[5] is 0.
void CCondizione::BuildLevelMap() {
  int asked = 0;
  for (int level = 1; level <= kCondMatches; ++level)
    if (chain_[level] != -1) ++asked;
  remaining_[0] = -1;
  for (int level = 1; level <= kCondMatches; ++level) {
    if (chain_[level] == -1) {
      remaining_[level] = -1;
    } else {
      // Lowered before it is stored, so that the level itself is not counted as still to come.
      --asked;
      remaining_[level] = static_cast<int8_t>(asked);
    }
  }
}

int32_t CCondizione::StepLevel(int, int) { return 1; }

int32_t CCondizione::AskLevel(int sign, int level) {
  if (level < 1 || level > kCondMatches) return 1;
  // A set bit means a breach at an earlier level of this branch is already recorded, and asking
  // again could count it twice. A clear bit means the development has come back to the breached
  // level or before it, so the old breach no longer holds.
  if (breach_ & (1u << (level - 1))) return 1;
  breach_ = 0;
  if (chain_[level] == -1) return 1;
  return StepLevel(sign, level);
}

void CCondizione::RecordBreach(int level) {
  for (CCondComposite* link : links_) ctx_.AddLinkFailure(link->Ordinal());
  // Marks the levels after this one but not the level itself: for level 3 the mask is 0xFFF8, so
  // level 4, bit 3, is skipped, while level 3, bit 2, can be asked again with another sign.
  breach_ = static_cast<uint16_t>(breach_ | ((0xFFFFu << level) & 0xFFFFu));
}

// The return value goes back through StepLevel to the caller of AskLevel. The breach is handed
// over as a callback, so LevelFailure settles whether it is recorded.
int32_t CCondizione::Fail(int level) {
  return enginecommon::LevelFailure(!links_.empty(), ctx_.Analysis(), statistical_ != 0,
                                    [&] { RecordBreach(level); });
}

int32_t CCondizione::AcceptColumn() {
  auto toTras = [&] {
    // Taken once, as every Tra receives the same score for the column.
    const int32_t score = GetScore();
    for (CCondComposite* tra : tras_) ctx_.AddTraScore(tra->Ordinal(), score);
  };
  // The Link takes the failure into its final count.
  auto toLinks = [&] {
    for (CCondComposite* link : links_) ctx_.AddLinkFailure(link->Ordinal());
  };
  return enginecommon::CompleteColumn(
      !links_.empty(), ctx_.Analysis(), passed_, [&] { return TestColumn() != 0; }, toTras,
      toLinks);
}

// ------------------------------------------------------------------------ box

void CCondizione::GetBoxInfo(CondBoxInfoRec& info, int32_t page) {
  // GetBoxLines counts the kind's rows only; the 2 added are the "Link" and "Tra" rows that GetBox
  // serves after them.
  const int32_t pages = GetBoxPages();
  enginecommon::FillBoxInfo(info, GetBoxLines() + 2, kBoxCells, kindRow_, GetNumber(),
                            GetKindCode(), enabled_ ? 1 : 0,
                            static_cast<uint16_t>(statistical_), caption_, page, pages,
                            GetKindName());
  info.pages = static_cast<uint16_t>(pages);
}

// With 4 lines, indexes 0 to 3 are the kind's rows, 4 is "Link", 5 is "Tra", and 6 or a negative
// index clears the whole row and returns 0.
int32_t CCondizione::GetBox(CondBoxRowRec& row, int32_t index, int32_t page) {
  std::memset(row.cells, 0, sizeof row.cells);
  row.zero1 = 0;
  row.zero2 = 0;
  row.textRow = 0;
  const int32_t lines = GetBoxLines();
  if (index >= 0 && index < lines) {
    row.cellCount = kBoxCells;
    // A row starts as empty, and the code that fills it sets this to 0 once it has something to
    // show.
    row.empty = 1;
    row.style = index == 0 ? kBoxStyleFirst : kBoxStyleOther;
    row.title[0] = '\0';
    FillBoxRow(row, index, page);
    return 1;
  }
  if (index == lines) {
    BoxLinks(row);
    return 1;
  }
  if (index == lines + 1) {
    BoxTras(row);
    return 1;
  }
  std::memset(&row, 0, sizeof row);
  return 0;
}

// A cell outside the row is ignored, and a text too long for its cell is cut.
void CCondizione::SetCell(CondBoxRowRec& row, int cell, const char* text) {
  if (cell < 0 || cell >= kBoxCells) return;
  std::snprintf(row.cells[cell], kBoxText, "%s", text);
}

void CCondizione::SetTitle(CondBoxRowRec& row, const char* title) {
  std::snprintf(row.title, kBoxText, "%s", title);
}

// The cell is written even when the result is false, and must have room for kBoxText characters.
bool CCondizione::GetRefText(int score, uint8_t code, char* cell) {
  std::string text;
  const bool shown = enginecommon::RefText(score, code, text);
  std::snprintf(cell, kBoxText, "%s", text.c_str());
  return shown;
}

void CCondizione::BoxStat(CondBoxRowRec& row) const {
  enginecommon::StatBoxRow(row, kBoxCells, std::span<const StatRec>(stored_), HasRanges());
}

// lastScore is included, so codes must reach that far: 13 reads codes[0] to codes[13], unless the
// row has fewer cells.
void CCondizione::BoxPunti(CondBoxRowRec& row, const uint8_t* codes, int lastScore) const {
  SetTitle(row, "Punti");
  for (int s = 0; s <= lastScore && s < kBoxCells; ++s)
    if (GetRefText(s, codes[s], row.cells[s])) row.empty = 0;
}

void CCondizione::BoxRanges(CondBoxRowRec& row, const CRangeList& ranges) const {
  SetTitle(row, "Punti");
  for (int i = 0; i < ranges.Count() && i < kBoxCells; ++i)
    if (ranges.RangeText(i, row.cells[i]) && row.cells[i][0]) row.empty = 0;
}

// The loop is bounded by the scores and not by the cells, so kBoxCells must not be less than
// kCondScores. GetBox has set textRow to 0, and this row alone raises it here.
void CCondizione::BoxCons(CondBoxRowRec& row, const CPConsTable& table) const {
  SetTitle(row, "Cons.");
  row.textRow = 1;
  for (int s = 0; s < kCondScores; ++s)
    if (table.CellText(s, row.cells[s])) row.empty = 0;
}

void CCondizione::BoxLinks(CondBoxRowRec& row) const {
  enginecommon::RefsBoxRow(row, kBoxCells, "Link", links_);
}

void CCondizione::BoxTras(CondBoxRowRec& row) const {
  enginecommon::RefsBoxRow(row, kBoxCells, "Tra", tras_);
}

}  // namespace ternacore
