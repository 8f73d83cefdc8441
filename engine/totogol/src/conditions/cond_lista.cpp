/*
 * Fills an owning list of conditions from the folders of a document and gives access to it by
 * position, name or cursor. Load walks the simple kinds first, then the composites, then the last
 * two orders, because a composite links only conditions already in the list. Each condition read
 * passes through Take, which either leaves it with the list or deletes it. Failures collect as
 * bits in errors, and what was appended before a failure stays.
 */
#include "conditions/cond_lista.h"

#include <algorithm>
#include <new>
#include <string>

#include "conditions/condizione.h"
#include "conditions/kinds.h"
#include "qcrecords/records.h"

namespace quintcore {

namespace {

// Loader orders of the kind table: 1..14 the simple kinds, 15 Tra and Link,
// 16 Recuperi, 17 X-Link.
constexpr int kLastSimpleOrder = 14;
constexpr int kCompositeOrder = 15;
constexpr int kLastOrder = 17;

// The entry names of one folder of the document root, appended to names in
// ascending order of element number; equal numbers keep their arrival
// order. False when the folder cannot be enumerated.
bool CollectByNumber(uint32_t file, const char* folder, std::vector<std::string>& names) {
  EnumContext ctx{};
  ElementStatusRec scratch{};
  if (EnumStart(file, folder, &ctx, &scratch) == 0)
    return false;
  ElementInfoRec entry{};
  try {
    // Here 0 means an entry was delivered, whereas 0 from EnumStart means failure.
    while (EnumGetNext(&ctx, &scratch, &entry) == 0) {
      std::string name = records::FieldText(entry.name);
      const int32_t number = LeadingNumber(name);
      // Inserting after equal numbers keeps names sorted for the next search. The second call
      // continues in the same vector, so Tra 1, 3 and Link 1, 2 give Tra 1, Link 1, Link 2, Tra 3.
      auto at = std::upper_bound(
          names.begin(), names.end(), number,
          [](int32_t n, const std::string& s) { return n < LeadingNumber(s); });
      names.insert(at, std::move(name));
    }
  } catch (...) {
    // The enumeration is closed before the exception goes on to LoadComposites, which turns a
    // bad_alloc into kListErrorMemory.
    EnumStop(file, &ctx, &scratch);
    throw;
  }
  EnumStop(file, &ctx, &scratch);
  return true;
}

}  // namespace

int WantCondition(const CCondizione& condition, uint32_t flags) {
  return enginecommon::ListTakes(condition.enabled(), condition.statistical(), flags) ? 1 : 0;
}

CCondLista::CCondLista() = default;

CCondLista::~CCondLista() = default;

int CCondLista::Append(CCondizione* condition) {
  if (!condition)
    return 0;
  try {
    conditions_.emplace_back(condition);
  } catch (const std::bad_alloc&) {
    // A failed emplace_back never adopted the pointer: it is still the caller's.
    errors |= kListErrorMemory;
    return 0;
  }
  return 1;
}

CCondizione* CCondLista::GetAt(int32_t position) const {
  if (position < 0 || position >= count())
    return nullptr;
  return conditions_[static_cast<size_t>(position)].get();
}

CCondizione* CCondLista::FindByName(std::string_view elementName) const {
  for (const auto& c : conditions_) {
    if (c->GetElementName() == elementName)
      return c.get();
  }
  return nullptr;
}

CCondizione* CCondLista::Seek(int32_t position) {
  CCondizione* c = GetAt(position);
  // An invalid position, negative ones included, parks the cursor at count(), where Step gives
  // null.
  cursor_ = c ? position : count();
  return c;
}

CCondizione* CCondLista::Step() {
  if (cursor_ < count())
    ++cursor_;
  return GetAt(cursor_);
}

// The condition belongs to this function from the call on, so callers must not use it afterwards.
// An AddToList that returns 0 must not have kept the pointer, or it would be deleted twice.
void CCondLista::Take(CCondizione* condition, uint32_t file, EnumContext* ctx, uint32_t flags,
                      int32_t* added) {
  if (!WantCondition(*condition, flags)) {
    delete condition;
    return;
  }
  // Statistics are read after the filter, so an unwanted condition costs no read.
  if (flags & kCondListReadStat)
    condition->ReadStat(file, ctx);
  if (!condition->AddToList(this)) {
    delete condition;
    return;
  }
  if (added)
    ++*added;
}

void CCondLista::LoadKindFolders(CondContext& context, uint32_t file, int order, uint32_t flags) {
  for (const KindRow& row : context.kinds()) {
    if (row.loaderOrder != order)
      continue;
    CCondPrototype proto(context, row.code);
    CondEnumeration walk;
    // Only the elements from here on are sorted, so kinds loaded earlier keep their places.
    const int32_t first = count();
    for (CCondizione* c = proto.EnumFirst(file, walk); c; c = proto.EnumNext(walk))
      Take(c, file, &walk.ctx, flags, nullptr);
    errors |= proto.loadErrors();
    // The storage delivers a folder in an order of its own; the list keeps
    // a kind's elements in number order.
    std::stable_sort(conditions_.begin() + first, conditions_.end(),
                     [](const auto& a, const auto& b) { return a->GetNumber() < b->GetNumber(); });
  }
}

void CCondLista::LoadComposites(CondContext& context, uint32_t file, bool sort, uint32_t flags) {
  std::vector<std::string> names;
  try {
    if (!CollectByNumber(file, records::KindFolderName(records::kKindTra), names) ||
        !CollectByNumber(file, records::KindFolderName(records::kKindLink), names)) {
      errors |= kListErrorComposites;
      return;
    }
  } catch (const std::bad_alloc&) {
    errors |= kListErrorMemory;
    return;
  }
  const int32_t first = count();
  int32_t added = 0;
  for (const std::string& name : names) {
    CCondizione* c = CreateCondition(context, name, file, nullptr);
    // A null or unreadable element ends the loop: later names are not tried, and kListErrorMemory
    // or kListErrorCondition tells which case it was.
    if (!c) {
      errors |= kListErrorMemory;
      break;
    }
    if (!c->ReadData(file, nullptr) || !c->ReadInfo(file, nullptr)) {
      delete c;
      errors |= kListErrorCondition;
      break;
    }
    // Take calls AddToList and not AddToListOnce, so members are not loaded here. A composite
    // links another one only if its number placed that one earlier in the list.
    Take(c, file, nullptr, flags, &added);
  }
  // Sorting waits until all links are made in number order. It moves the owning pointers and not
  // the conditions, so the links stay valid. An error bit from an earlier folder also prevents it.
  if (errors == 0 && added > 0 && sort) {
    std::stable_sort(conditions_.begin() + first, conditions_.end(),
                     [](const auto& a, const auto& b) {
                       const int32_t ka = a->GetKindCode(), kb = b->GetKindCode();
                       return ka != kb ? ka < kb : a->GetNumber() < b->GetNumber();
                     });
  }
}

// Errors do not stop the later folders, and errors is not cleared here, so a bit set before the
// call also makes the result 0.
int CCondLista::Load(CondContext& context, uint32_t file, bool sort, uint32_t flags) {
  for (int order = 1; order <= kLastSimpleOrder; ++order)
    LoadKindFolders(context, file, order, flags);
  LoadComposites(context, file, sort, flags);
  for (int order = kCompositeOrder + 1; order <= kLastOrder; ++order)
    LoadKindFolders(context, file, order, flags);
  cursor_ = 0;
  return errors == 0 ? 1 : 0;
}

}  // namespace quintcore
