#include "conditions/cond_display.h"

#include <cstring>
#include <new>

namespace ternacore {

namespace {

constexpr CondIndexRec kNullIndex = {-1, -1};

// Rows and pages cross as 16-bit numbers.
int32_t Short(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

int32_t FillInfo(CCondizione& cond, void* buffer, int32_t page) {
  CondBoxInfoRec info;
  cond.GetBoxInfo(info, Short(page));
  std::memcpy(buffer, &info, sizeof info);
  return 1;
}

int32_t FillRow(CCondizione& cond, void* buffer, int32_t row, int32_t page) {
  CondBoxRowRec rec;
  std::memset(&rec, 0, sizeof rec);
  const int32_t answer = cond.GetBox(rec, Short(row), Short(page));
  std::memcpy(buffer, &rec, sizeof rec);
  return answer;
}

}  // namespace

std::shared_ptr<CondDisplay::List> CondDisplay::ListOf(const CondListRec* rec) const {
  return rec ? lists_.Get(rec->list) : nullptr;
}

uint32_t CondDisplay::RefAt(uint32_t listId, List& list, int32_t index) {
  if (index < 0 || index >= list.conds.Count()) return 0;
  uint32_t& ref = list.refs[static_cast<size_t>(index)];
  if (ref == 0) {
    try {
      auto r = std::make_shared<Ref>();
      r->cond = list.conds.At(index);
      r->list = listId;
      ref = refs_.Add(std::move(r));
    } catch (...) {
      ref = 0;
    }
  }
  return ref;
}

CCondizione* CondDisplay::CondOf(uint32_t ref, uint32_t listId) const {
  const std::shared_ptr<Ref> r = refs_.Get(ref);
  return r && r->list == listId ? r->cond : nullptr;
}

CPronostico* CondDisplay::PronOf(const CondListRec* rec) const {
  const std::shared_ptr<Ref> r = refs_.Get(rec->pron);
  return r && r->list == rec->list ? r->pron : nullptr;
}

int32_t CondDisplay::GetCondList(uint32_t file, CondListRec* rec, int32_t flags) {
  if (!rec) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<List> list;
  try {
    list = std::make_shared<List>();
  } catch (...) {
    return 0;
  }
  // The reason of a failed load stays with the list that is dropped.
  if (!list->conds.Load(file, true, static_cast<uint32_t>(flags))) return 0;
  try {
    list->refs.assign(static_cast<size_t>(list->conds.Count()), 0);
    list->pron = std::make_unique<CPronostico>("");
  } catch (...) {
    return 0;
  }
  // A prognosis that cannot be read is no reason to refuse the conditions.
  if (!list->pron->Read(file)) list->pron.reset();
  List& conds = *list;
  const uint32_t id = lists_.Add(std::move(list));
  if (id == 0) return 0;
  const uint32_t first = RefAt(id, conds, 0);
  if (conds.pron) {
    try {
      auto r = std::make_shared<Ref>();
      r->pron = conds.pron.get();
      r->list = id;
      conds.pronRef = refs_.Add(std::move(r));
    } catch (...) {
      conds.pronRef = 0;
    }
  }
  if ((first == 0 && conds.conds.Count() > 0) || (conds.pron && conds.pronRef == 0)) {
    refs_.Remove(first);
    refs_.Remove(conds.pronRef);
    lists_.Remove(id);
    return 0;
  }
  rec->list = id;
  rec->current = first;
  rec->pron = conds.pronRef;
  rec->index = CondIndexRec{0, 0};
  return 1;
}

uint32_t CondDisplay::GetPron(CondListRec* rec) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!ListOf(rec)) return 0;
  rec->index = CondIndexRec{-1, 0};
  return PronOf(rec) ? rec->pron : 0;
}

uint32_t CondDisplay::GetCondAt(CondListRec* rec, const CondIndexRec* index) {
  if (!index) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::shared_ptr<List> list = ListOf(rec);
  if (!list || (index->cond == kNullIndex.cond && index->page == kNullIndex.page)) return 0;
  // A number below 1 stands for the head of the list.
  const int32_t n = index->cond < 1 ? 0 : index->cond;
  rec->current = RefAt(rec->list, *list, n);
  rec->index = *index;
  return rec->current;
}

void CondDisplay::GetNextIndex(const CondListRec* rec, CondIndexRec* index) {
  if (!index) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::shared_ptr<List> list = ListOf(rec);
  CCondizione* cond = list ? list->conds.At(index->cond < 1 ? 0 : index->cond) : nullptr;
  if (!cond) {
    *index = kNullIndex;
    return;
  }
  const int64_t pages = cond->GetBoxPages();
  int64_t page = 0;
  if (pages > 0) {
    page = (static_cast<int64_t>(index->page) + 1) % pages;
    if (page < 0) page += pages;
  }
  index->page = static_cast<int32_t>(page);
  if (page == 0) ++index->cond;
}

int32_t CondDisplay::GetCondBoxInfo(const CondListRec* rec, void* buffer) {
  if (!buffer) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!ListOf(rec)) return 0;
  // A negative position asks the prognosis.
  if (rec->index.cond < 0) {
    CPronostico* pron = PronOf(rec);
    if (!pron) return 0;
    CondBoxInfoRec info;
    std::memset(&info, 0, sizeof info);
    pron->GetBoxInfo(info);
    std::memcpy(buffer, &info, sizeof info);
    return 1;
  }
  CCondizione* cond = CondOf(rec->current, rec->list);
  return cond ? FillInfo(*cond, buffer, rec->index.page) : 0;
}

int32_t CondDisplay::GetCondBox(const CondListRec* rec, void* buffer, int32_t row) {
  if (!buffer) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!ListOf(rec)) return 0;
  if (rec->index.cond < 0) {
    CPronostico* pron = PronOf(rec);
    if (!pron) return 0;
    CondBoxRowRec line;
    std::memset(&line, 0, sizeof line);
    const int32_t answer = pron->GetBox(line, Short(row));
    std::memcpy(buffer, &line, sizeof line);
    return answer;
  }
  CCondizione* cond = CondOf(rec->current, rec->list);
  return cond ? FillRow(*cond, buffer, row, rec->index.page) : 0;
}

int32_t CondDisplay::DeleteCondList(CondListRec* rec) {
  if (!rec) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (const std::shared_ptr<List> list = lists_.Remove(rec->list)) {
    for (uint32_t ref : list->refs) refs_.Remove(ref);
    refs_.Remove(list->pronRef);
  }
  std::memset(rec, 0, sizeof *rec);
  return 0;
}

uint32_t CondDisplay::GetCondHandle(uint32_t file, const char* elementName) {
  if (!elementName) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    auto single = std::make_shared<Single>();
    single->cond = LoadSingle(single->context, file, elementName);
    if (!single->cond) return 0;
    auto r = std::make_shared<Ref>();
    r->cond = single->cond.get();
    r->single = std::move(single);
    return refs_.Add(std::move(r));
  } catch (...) {
    return 0;
  }
}

int32_t CondDisplay::GetCondBoxInfoByHandle(uint32_t cond, void* buffer, int32_t page) {
  if (!buffer) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::shared_ptr<Ref> r = refs_.Get(cond);
  return r && r->cond ? FillInfo(*r->cond, buffer, page) : 0;
}

int32_t CondDisplay::GetCondBoxByHandle(uint32_t cond, void* buffer, int32_t row, int32_t page) {
  if (!buffer) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::shared_ptr<Ref> r = refs_.Get(cond);
  return r && r->cond ? FillRow(*r->cond, buffer, row, page) : 0;
}

void CondDisplay::ReleaseCondHandle(uint32_t cond) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::shared_ptr<Ref> r = refs_.Get(cond);
  if (r && r->single) refs_.Remove(cond);
}

}  // namespace ternacore
