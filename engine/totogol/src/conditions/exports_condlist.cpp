// The condition lists that the host walks to print a system's overview.
// The host holds each list as a CondListRec of 32-bit ids: the list, its
// current condition and its prognosis are entries of the tables here, and an
// id that names nothing (stale, forged, or of another list) is refused.
// Every list has an evaluation context of its own, so a list built while a
// calculation runs never touches the calculation's state.
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "conditions/cond_box.h"
#include "conditions/cond_context.h"
#include "conditions/cond_lista.h"
#include "conditions/condizione.h"
#include "enginecommon/handle_table.h"
#include "calc/pronostico.h"
#include "quintcore.h"

namespace quintcore {
namespace {

constexpr CondIndexRec kNullIndex = {-1, -1};
constexpr CondIndexRec kLastIndex = {0x7FFFFFFF, 0x7FFFFFFF};

struct DisplayList {
  // The context first: the conditions refer to it until the list is gone.
  CondContext context;
  CCondLista list;
  std::unique_ptr<CPronostico> prognosis;
  std::vector<uint32_t> conditionIds;  // by position
  uint32_t prognosisId = 0;
};

// What a condition or prognosis id names.
struct ObjectRef {
  uint32_t list = 0;
  CCondizione* condition = nullptr;
  CPronostico* prognosis = nullptr;
};

class DisplayLists {
 public:
  int32_t GetCondList(uint32_t file, CondListRec* rec, uint32_t flags);
  uint32_t GetPron(CondListRec* rec);
  uint32_t GetCondAt(CondListRec* rec, const CondIndexRec* index);
  void GetNextIndex(CondListRec* rec, CondIndexRec* index);
  int32_t GetCondBoxInfo(CondListRec* rec, void* info);
  int32_t GetCondBox(CondListRec* rec, void* box, int32_t row);
  int32_t DeleteCondList(CondListRec* rec);

 private:
  // The object whose box the record's index names: its current condition
  // (condition number 0 or more) or its prognosis; neither when the record
  // names nothing live of its own list.
  struct Current {
    CCondizione* condition = nullptr;
    CPronostico* prognosis = nullptr;
  };
  Current CurrentOf(const CondListRec* rec) const;

  std::shared_ptr<DisplayList> ListOf(const CondListRec* rec) const {
    return rec ? lists_.Get(rec->list) : nullptr;
  }
  std::shared_ptr<ObjectRef> RefOf(uint32_t id, uint32_t list) const {
    std::shared_ptr<ObjectRef> ref = refs_.Get(id);
    return ref && ref->list == list ? ref : nullptr;
  }
  uint32_t IdAt(const DisplayList& d, int32_t position) const {
    return position >= 0 && static_cast<size_t>(position) < d.conditionIds.size()
               ? d.conditionIds[static_cast<size_t>(position)]
               : 0;
  }
  void Forget(uint32_t listId, DisplayList& d) {
    for (uint32_t id : d.conditionIds)
      refs_.Remove(id);
    refs_.Remove(d.prognosisId);
    lists_.Remove(listId);
  }
  // The page of an index: the low 16 bits of its word.
  static int PageOf(const CondIndexRec& index) {
    return static_cast<int>(static_cast<uint32_t>(index.page) & 0xFFFFu);
  }

  // The host calls from one thread; the lock keeps each call whole should
  // two threads call at once.
  std::mutex mutex_;
  enginecommon::HandleTable<DisplayList> lists_;
  enginecommon::HandleTable<ObjectRef> refs_;
};

int32_t DisplayLists::GetCondList(uint32_t file, CondListRec* rec, uint32_t flags) {
  if (!rec)
    return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t listId = 0;
  std::shared_ptr<DisplayList> d;
  // Nothing thrown while the conditions are read may reach the host.
  try {
    d = std::make_shared<DisplayList>();
    d->prognosis = std::make_unique<CPronostico>();
    if (!d->list.Load(d->context, file, true, flags))
      return 0;
    if (!d->prognosis->Read(file))
      d->prognosis.reset();

    listId = lists_.Add(d);
    d->conditionIds.reserve(static_cast<size_t>(d->list.count()));
    for (int32_t i = 0; i < d->list.count(); ++i) {
      const uint32_t id =
          refs_.Add(std::make_shared<ObjectRef>(ObjectRef{listId, d->list.GetAt(i), nullptr}));
      d->conditionIds.push_back(id);
    }
    if (d->prognosis)
      d->prognosisId =
          refs_.Add(std::make_shared<ObjectRef>(ObjectRef{listId, nullptr, d->prognosis.get()}));
  } catch (const std::exception&) {
    if (d)
      Forget(listId, *d);
    return 0;
  }
  d->list.CursorToHead();
  rec->list = listId;
  rec->condition = IdAt(*d, 0);
  rec->prognosis = d->prognosisId;
  rec->index = CondIndexRec{0, 0};
  return 1;
}

uint32_t DisplayLists::GetPron(CondListRec* rec) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<DisplayList> d = ListOf(rec);
  if (!d)
    return 0;
  rec->index = CondIndexRec{-1, 0};
  return RefOf(rec->prognosis, rec->list) ? rec->prognosis : 0;
}

uint32_t DisplayLists::GetCondAt(CondListRec* rec, const CondIndexRec* index) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<DisplayList> d = ListOf(rec);
  if (!d || !index || (index->condition == kNullIndex.condition && index->page == kNullIndex.page))
    return 0;
  const int32_t n = index->condition;
  const int32_t current = rec->index.condition;
  CCondLista& list = d->list;
  uint32_t id = 0;
  if (n < 1) {
    list.CursorToHead();
    id = IdAt(*d, 0);
  } else if (n != current || !RefOf(rec->condition, rec->list)) {
    // One node on from the current one, or a walk from the head; either
    // way a position past the tail gives none.
    if (current >= 0 && n - 1 == current && list.cursor() == current)
      list.Step();
    else
      list.Seek(n);
    id = list.cursor() == n ? IdAt(*d, n) : 0;
  } else {
    id = rec->condition;
  }
  rec->condition = id;
  rec->index = *index;
  return id;
}

void DisplayLists::GetNextIndex(CondListRec* rec, CondIndexRec* index) {
  if (!index)
    return;
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<DisplayList> d = ListOf(rec);
  CCondizione* c = d ? d->list.Seek(index->condition) : nullptr;
  if (!c) {
    *index = kNullIndex;
    return;
  }
  const int pages = c->GetBoxPages();
  const int page = pages > 0 ? (PageOf(*index) + 1) % pages : 0;
  index->page = page;
  if (page == 0)
    ++index->condition;  // a condition exists at this number, so it is below INT32_MAX
}

DisplayLists::Current DisplayLists::CurrentOf(const CondListRec* rec) const {
  Current current;
  if (!ListOf(rec))
    return current;
  if (rec->index.condition >= 0) {
    if (std::shared_ptr<ObjectRef> ref = RefOf(rec->condition, rec->list))
      current.condition = ref->condition;
  } else if (std::shared_ptr<ObjectRef> ref = RefOf(rec->prognosis, rec->list)) {
    current.prognosis = ref->prognosis;
  }
  return current;
}

int32_t DisplayLists::GetCondBoxInfo(CondListRec* rec, void* info) {
  if (!info)
    return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const Current current = CurrentOf(rec);
  CondBoxInfoRec box;
  int32_t result = 0;
  if (current.condition)
    result = current.condition->GetBoxInfo(box, PageOf(rec->index));
  else if (current.prognosis)
    result = current.prognosis->GetBoxInfo(box);
  else
    return 0;
  std::memcpy(info, &box, sizeof box);
  return result;
}

int32_t DisplayLists::GetCondBox(CondListRec* rec, void* box, int32_t row) {
  if (!box)
    return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const Current current = CurrentOf(rec);
  if (!current.condition && !current.prognosis)
    return 0;
  // The caller's record, read first: the rows keep what they do not set.
  BoxRowRec out;
  std::memcpy(&out, box, sizeof out);
  const int32_t result = current.condition
                             ? current.condition->GetBox(out, row, PageOf(rec->index))
                             : current.prognosis->GetBox(out, row);
  std::memcpy(box, &out, sizeof out);
  return result;
}

int32_t DisplayLists::DeleteCondList(CondListRec* rec) {
  if (!rec)
    return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::shared_ptr<DisplayList> d = ListOf(rec))
    Forget(rec->list, *d);
  std::memset(rec, 0, sizeof *rec);
  return 0;
}

DisplayLists& Lists() {
  static DisplayLists lists;
  return lists;
}

}  // namespace
}  // namespace quintcore

using quintcore::Lists;

extern "C" {

QUINTCORE_API void NullIndex(CondIndexRec* index) {
  if (index)
    *index = quintcore::kNullIndex;
}

QUINTCORE_API CondIndexRec* LastIndex(CondIndexRec* index) {
  if (index)
    *index = quintcore::kLastIndex;
  return index;
}

QUINTCORE_API int32_t IsNullIndex(const CondIndexRec* index) {
  return index && index->condition == -1 && index->page == -1 ? 1 : 0;
}

QUINTCORE_API int32_t IsLastIndex(const CondIndexRec* index) {
  return index && index->condition == 0x7FFFFFFF && index->page == 0x7FFFFFFF ? 1 : 0;
}

QUINTCORE_API int32_t GetCondList(uint32_t file, CondListRec* list, uint32_t flags) {
  return Lists().GetCondList(file, list, flags);
}

QUINTCORE_API uint32_t GetPron(CondListRec* list) { return Lists().GetPron(list); }

QUINTCORE_API uint32_t GetCondAt(CondListRec* list, CondIndexRec* index) {
  return Lists().GetCondAt(list, index);
}

QUINTCORE_API void GetNextIndex(CondListRec* list, CondIndexRec* index) {
  Lists().GetNextIndex(list, index);
}

QUINTCORE_API int32_t GetCondBoxInfo(CondListRec* list, void* info) {
  return Lists().GetCondBoxInfo(list, info);
}

QUINTCORE_API int32_t GetCondBox(CondListRec* list, void* box, int32_t row) {
  return Lists().GetCondBox(list, box, row);
}

QUINTCORE_API int32_t DeleteCondList(CondListRec* list) { return Lists().DeleteCondList(list); }

}  // extern "C"
