/*
 * Builds a composite condition from the names of its members and ties it to the members found in a
 * list. ReadData hands its records to SetParameters, which keeps base names and ranges but creates
 * no member. AddToListOnce creates the members depth first, with the context's loading stack
 * stopping inclusion loops, and ends in AddToList, which turns names into pointers and appends the
 * composite after them. memberCount_ therefore means named members after SetParameters and found
 * members after AddToList, and the captions that FillBoxRow draws exist only from then on.
 */
#include "conditions/composita.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "conditions/cond_lista.h"
#include "conditions/kinds.h"

namespace quintcore {

namespace {

// Comparing the sizes first keeps std::equal inside b. The casts are needed because std::tolower
// is undefined for a negative char.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

CCondComposita::CCondComposita(CondContext& context, std::string_view elementName,
                               CompositeKind kind)
    : CCondIntervalli(context, elementName),
      kind_(kind),
      compositeIndex_(kind == CompositeKind::kTra ? context.TakeTraIndex()
                                                  : context.TakeLinkIndex()) {}

const char* CCondComposita::GetKindName() const {
  return records::KindFolderName(kind_ == CompositeKind::kTra ? records::kKindTra
                                                              : records::kKindLink);
}

const char* CCondComposita::memberItem() const {
  return records::MemberItemName(kind_ == CompositeKind::kTra ? records::kKindTra
                                                              : records::kKindLink);
}

int CCondComposita::ReadData(uint32_t file, EnumContext* ctx) {
  records::LinkTraRec rec;
  std::vector<records::LinkPathRec> paths;
  std::vector<records::RangeRec> ranges;
  // The data record comes first because it holds the counts for the other two items. Nothing is
  // stored until all three are read.
  if (!ReadRecord(file, records::kItemData, rec, ctx) ||
      !ReadRecordArray(file, memberItem(),
                       static_cast<size_t>(std::max<int16_t>(rec.memberCount, 0)), paths, ctx) ||
      !ReadRangeItem(file, ctx, rec.rangeCount, ranges))
    return 0;
  SetParameters(paths, ranges);
  SetCondState(rec.state);
  return 1;
}

int CCondComposita::SetParameters(std::span<const records::LinkPathRec> paths,
                                  std::span<const records::RangeRec> ranges) {
  memberNames_.clear();
  memberCaptions_.clear();
  memberCount_ = 0;
  for (const records::LinkPathRec& p : paths) {
    // Empty paths are skipped, so memberCount_ can be lower than the number of records.
    if (p.path[0] == 0)
      continue;
    memberNames_.push_back(GetBaseName(records::FieldText(p.path)));
    ++memberCount_;
  }
  // SetRanges adds to the list, so a second call needs it emptied first.
  ranges_.Clear();
  ResetLevels();
  SetRanges(ranges);
  BuildPositions();
  BuildLevelMap();
  return 1;
}

// The list bit makes CCondLista::Load return 0 and keeps LoadComposites from sorting.
void CCondComposita::ReportCycle(CCondLista* list) {
  AddLoadErrors(kLoadUnreadable);
  if (list)
    list->errors |= kListErrorCondition;
}

// On 0 the caller still owns this composite. When two composites include the same element, the
// second copy is refused here and deleted by its loader, and AddToList links the first.
int CCondComposita::AddToListOnce(CCondLista* list, uint32_t file) {
  if (list && list->FindByName(GetElementName()))
    return 0;
  if (!enabledFlag_)
    return 0;
  // With 64 names on the stack the next composite is refused. The test stands before BeginLoading,
  // so this return needs no EndLoading.
  if (ctx_.loadingDepth() >= static_cast<size_t>(kMaxNesting)) {
    ReportCycle(list);
    return 0;
  }
  ctx_.BeginLoading(GetElementName());
  for (const std::string& name : memberNames_) {
    // If A includes B and B includes A, the stack is A, B when B meets the name A: the error is
    // set and B goes on without it. With no other members B finds nothing and is refused, and then
    // so is A.
    if (ctx_.IsLoading(name)) {
      ReportCycle(list);
      continue;
    }
    std::unique_ptr<CCondizione> member(CreateCondition(ctx_, name, file, nullptr));
    if (member && member->ReadData(file, nullptr) && member->ReadInfo(file, nullptr) &&
        member->AddToListOnce(list, file))
      member.release();  // the list owns it now
  }
  ctx_.EndLoading();
  return AddToList(list);
}

int CCondComposita::AddToList(CCondLista* list) {
  if (!list)
    return 0;
  std::vector<CCondizione*> found;
  for (const std::string& name : memberNames_) {
    for (int32_t i = 0; i < list->count(); ++i) {
      CCondizione* c = list->GetAt(i);
      if (!c->statistical() && SameNameNoCase(c->GetElementName(), name)) {
        found.push_back(c);
        break;
      }
    }
  }
  // Counting the found members keeps GetBoxPages in step with memberCaptions_.
  memberCount_ = static_cast<int16_t>(std::min<size_t>(found.size(), INT16_MAX));
  memberCaptions_.clear();
  // Appended before its members point at it, so a refused append leaves no
  // member holding a condition its caller is about to delete.
  if (found.empty() || !CCondizione::AddToList(list))
    return 0;
  for (CCondizione* c : found) {
    if (kind_ == CompositeKind::kTra)
      c->AddTraRef(this);
    else
      c->AddLinkRef(this);
    memberCaptions_.push_back(c->GetCaption());
  }
  return 1;
}

// The index runs from 1 to 8, so it can lie one past the last level, 7.
void CCondComposita::CountFinalFailure() { ++levelScore_[ctx_.numbersPerColumn()]; }

int16_t CCondComposita::GetBoxPages() const {
  // A page holds 11 * 3 = 33 captions, rounded up: 34 members give 66 / 33 = 2 pages, and none
  // give 0.
  const int perPage = kCaptionsPerRow * kCaptionRows;
  return static_cast<int16_t>((memberCount_ + perPage - 1) / perPage);
}

int CCondComposita::FillBoxRow(BoxRowRec& row, int index, int page) {
  if (index < kCaptionRows) {
    row.style = kBoxStyleOther;
    row.textRow = 1;
    row.empty = 1;
    // Page 1, row 2 starts at caption (1 * 3 + 2) * 11 = 55. The 64-bit product cannot overflow
    // for a large page.
    const int64_t first =
        (static_cast<int64_t>(std::max(page, 0)) * kCaptionRows + index) * kCaptionsPerRow;
    for (int c = 0; c < kCaptionsPerRow; ++c) {
      const int64_t k = first + c;
      if (k >= static_cast<int64_t>(memberCaptions_.size()))
        break;
      const std::string caption = memberCaptions_[static_cast<size_t>(k)].substr(0, kCaptionCell);
      SetBoxCell(row, c, caption.c_str());
    }
    // A row past the last caption still returns 1, so the ranges and "Stat" keep rows 3 and 4.
    return 1;
  }
  if (index == kCaptionRows)
    return BoxPunti2(row, ranges_, kind_ == CompositeKind::kTra);
  if (index == kCaptionRows + 1)
    return BoxStat(row);
  return 0;
}

}  // namespace quintcore
