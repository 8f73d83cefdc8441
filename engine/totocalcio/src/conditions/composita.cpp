/*
 * Judges a column through other conditions, either by counting the members that failed or by
 * summing member scores, and matches the result against ranges. Member names are stored first;
 * AddToList then resolves them to conditions in the same list, and each attached member takes a
 * reference back to the composite. Those references must be dropped before either side goes away.
 * During a calculation the score comes from counters in the shared context, found by the
 * composite's ordinal, so composite and list must use the same context.
 */
#include "conditions/composita.h"

#include "conditions/kinds.h"
#include "conditions/cond_lista.h"
#include "conditions/kinds/range_stats.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace ternacore {

namespace {

// Saturates instead of wrapping: a 64-bit sum of 3000000000 becomes 2147483647, where a plain cast
// would turn it negative and put it in the wrong range.
int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

constexpr size_t kCaptionCut = 16;
constexpr int kCaptionRows = 3;

}  // namespace

CCondComposite::CCondComposite(CondContext& ctx, const char* elementName, int32_t ordinal)
    : CCondizione(ctx, elementName), ordinal_(ordinal) {}

CCondComposite::~CCondComposite() {
  for (CCondizione* m : attached_) m->DropCompositeRef(this);
}

// Keeps a pointer to a destroyed member out of attached_, because the destructor and AddToList
// call DropCompositeRef on every entry.
void CCondComposite::ForgetMember(const CCondizione* member) {
  attached_.erase(std::remove(attached_.begin(), attached_.end(), member), attached_.end());
}

bool CCondComposite::ReadData(uint32_t file, EnumContext* ectx) {
  return ReadKindData<CompositeData>(*this, file, ectx, [&](const CompositeData& data) {
    const int n = EntryCount(data.memberCount);
    const int m = EntryCount(data.rangeCount);
    std::vector<uint8_t> entries, ranges;
    return ReadEntries(file, MemberItem(), n, kLinkPathSize, ectx, entries) &&
           ReadEntries(file, "Range", m, kRangeRecSize, ectx, ranges) &&
           SetParameters(entries.data(), n, ranges.data(), m);
  });
}

bool CCondComposite::SetParameters(const uint8_t* entries, int n, const uint8_t* ranges, int m) {
  CRangeList list;
  LoadRanges(ranges, m, list);
  members_ = 0;
  try {
    names_.clear();
    for (int i = 0; i < n; ++i) {
      const uint8_t* e = entries + size_t(i) * kLinkPathSize;
      // Empty slots are not counted, so members_ may be below n. AddToList later replaces this
      // count with the members really attached.
      if (e[0] == 0) continue;
      names_.emplace_back(ElementNameOfPath(reinterpret_cast<const char*>(e), kLinkPathSize));
      ++members_;
    }
  } catch (const std::bad_alloc&) {
    names_.clear();
    members_ = 0;
    return false;
  }
  ranges_ = list;
  std::memset(count_, 0, sizeof count_);
  lowest_ = ranges_.MinFrom();
  SetCompositeChain();
  return true;
}

int32_t CCondComposite::TestColumn() {
  const int64_t v = GetScore();
  int32_t n = 0;
  for (int i = 0; i < ranges_.Count(); ++i) {
    const uint8_t code = ranges_.At(i).code;
    // Ranges may overlap and each one that holds the score counts: a score of 5 within both 4..6
    // and 3..8 returns 2, unless a code refuses.
    if (code == kCodeRefused || !ranges_.Holds(i, v)) continue;
    ranges_.AddHit(i);
    if (IsLink()) ctx_.CountLinkRecovery(code);
    else ctx_.CountRecovery(code);
    ++n;
  }
  return n;
}

int32_t CCondComposite::StatCount() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, nullptr);
  return v;
}

int32_t CCondComposite::StatCountResetDelay() {
  const int32_t v = GetScore();
  CountInRanges(ranges_, v, classCount_, currentDelay_);
  return v;
}

StatClasses CCondComposite::GetStatClasses() {
  return RangeStatClasses(ranges_, classCount_, longestDelay_, currentDelay_);
}

bool CCondComposite::AddToList(CCondLista& list) {
  if (&list.Context() != &ctx_) return false;
  // Dropping the old references first lets the composite be attached again without registering
  // twice with the same member.
  for (CCondizione* m : attached_) m->DropCompositeRef(this);
  attached_.clear();
  captions_.clear();
  members_ = 0;
  try {
    // With the room reserved, push_back below cannot throw, so a member that took the reference is
    // sure to be in attached_ when the failure path drops references.
    attached_.reserve(names_.size());
    captions_.reserve(names_.size());
    for (const std::string& name : names_) {
      CCondizione* m = list.FindMember(name.c_str());
      // A member without room for one more membership could never report
      // to this composite: it is left out like a missing one.
      if (!m || !(IsLink() ? m->AddLinkRef(this) : m->AddTraRef(this))) continue;
      attached_.push_back(m);
      captions_.emplace_back(m->GetCaption());
      ++members_;
    }
  } catch (const std::bad_alloc&) {
    list.AddErrorBits(kErrMemory);
    // Zero members sends the out-of-memory case through the same undo path as a composite that
    // found none.
    members_ = 0;
  }
  if (members_ > 0 && list.Append(this)) return true;
  for (CCondizione* m : attached_) m->DropCompositeRef(this);
  attached_.clear();
  captions_.clear();
  members_ = 0;
  return false;
}

bool CCondComposite::AddToListOnce(CCondLista& list, uint32_t file) {
  if (&list.Context() != &ctx_ || !Enabled() || list.FindByName(GetElementName())) return false;
  if (!list.EnterComposite(GetElementName())) return false;
  for (const std::string& name : names_) {
    // A name still entered is an ancestor of this composite or the composite itself; following it
    // would recurse without end.
    if (list.IsEntered(name.c_str())) {
      list.ReportCycle(GetElementName());
      continue;
    }
    std::unique_ptr<CCondizione> m = CreateCondition(ctx_, name.c_str(), file, nullptr);
    if (!m || !m->ReadData(file, nullptr) || !m->ReadInfo(file, nullptr)) continue;
    // Ownership leaves the pointer only when the add succeeds. A member that was not added is
    // destroyed here, and AddToList can still find one of that name already in the list.
    if (m->AddToListOnce(list, file)) m.release();
  }
  list.LeaveComposite();
  return AddToList(list);
}

int32_t CCondComposite::GetBoxPages() const {
  // Rounds up: exactly perPage members fill one page, one more needs a second.
  constexpr int32_t perPage = kCaptionRows * kBoxCells;
  return members_ <= 0 ? 0 : (members_ + perPage - 1) / perPage;
}

void CCondComposite::FillBoxRow(CondBoxRowRec& row, int32_t index, int32_t page) {
  if (index < kCaptionRows) {
    row.style = kBoxStyleOther;
    row.textRow = 1;
    const int64_t first = (int64_t{page} * kCaptionRows + index) * kBoxCells;
    for (int k = 0; k < kBoxCells && first >= 0; ++k) {
      const uint64_t at = uint64_t(first) + k;
      // The limit is captions_ and not members_, since ReleaseMembers empties the captions while
      // the member count stays.
      if (at >= captions_.size()) break;
      char cut[kCaptionCut + 1];
      const size_t n = std::min(captions_[at].size(), kCaptionCut);
      std::memcpy(cut, captions_[at].data(), n);
      cut[n] = '\0';
      SetCell(row, k, cut);
      row.empty = 0;
    }
    return;
  }
  if (index == kCaptionRows) {
    BoxRanges(row, ranges_);
    if (IsLink()) {
      for (auto& cell : row.cells)
        for (char& c : cell)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return;
  }
  BoxStat(row);
}

// ------------------------------------------------------------------- CCondLink

CCondLink::CCondLink(CondContext& ctx, const char* elementName)
    : CCondComposite(ctx, elementName, ctx.NewLinkOrdinal()) {}

const char* CCondLink::GetKindName() const { return KindName(kKindLink); }

// Links each level in use to the previous one in use. With level 2 left out, level 3 points to 1,
// so its failure count carries on from there.
void CCondLink::SetCompositeChain() {
  ClearChain();
  int prev = 0;
  for (int level = 1; level <= kCondMatches; ++level) {
    if (ctx_.LeftOut(level)) continue;
    chain_[level] = static_cast<int8_t>(prev);
    prev = level;
  }
  lastLevel_ = static_cast<int8_t>(prev);
}

// count_ holds failed members, so the score is what remains: 5 members with 2 counted failures and
// 1 waiting score 2.
int32_t CCondLink::GetScore() {
  // Failures of the complete-column step wait in the context's counter
  // until the next level starts.
  return Clamp32(int64_t{members_} - count_[lastLevel_] - ctx_.LinkFailures(Ordinal()));
}

int32_t CCondLink::StepLevel(int, int level) {
  const int p = level >= 1 && level <= kCondMatches ? chain_[level] : -1;
  if (p < 0) return 1;
  const uint32_t n = uint32_t{count_[p]} + ctx_.TakeLinkFailures(Ordinal());
  count_[level] = static_cast<uint16_t>(std::min<uint32_t>(n, UINT16_MAX));
  // Failures only add up, so a column is lost once too few members remain for the lowest range.
  // With 5 members and a lowest score of 3, 2 failures pass and the third goes to Fail.
  if (int64_t{count_[level]} <= int64_t{members_} - lowest_) return 1;
  return Fail(level);
}

// -------------------------------------------------------------------- CCondTra

CCondTra::CCondTra(CondContext& ctx, const char* elementName)
    : CCondComposite(ctx, elementName, ctx.NewTraOrdinal()) {}

const char* CCondTra::GetKindName() const { return KindName(kKindTra); }

void CCondTra::SetCompositeChain() {
  // Asked at every level, where the base step lets every column through.
  std::memset(chain_, 1, sizeof chain_);
  std::memset(remaining_, -1, sizeof remaining_);
  lastLevel_ = 0;
}

int32_t CCondTra::GetScore() { return Clamp32(ctx_.TraSum(Ordinal())); }

}  // namespace ternacore
