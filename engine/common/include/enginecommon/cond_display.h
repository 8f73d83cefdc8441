// The conditions of a system document as a host shows them: lists walked by
// position, single conditions loaded by name, and the box records of each.
// The host holds these objects only as 32-bit ids of the tables here (the
// words of its list record and the condition handles); an id that names
// nothing, no longer does, or names another list's object is refused with
// the routine's failure answer. Every list and every single condition has an
// evaluation context of its own, so nothing built here touches a running
// calculation's state.
//
// Game is the traits type of one game:
//   ListRec, IndexRec, InfoRec, RowRec  the host's records (ListRec ends
//                                       with its IndexRec, index)
//   kList, kCurrent, kPron              the id words of ListRec
//   kCond, kPage                        the words of IndexRec
//   Cond, Pron, Conds                   a condition, the prognosis, a loaded
//                                       list owning its context
//   Load(Conds&, file, flags) -> bool; Count(const Conds&); At(Conds&, n)
//   Pron("") the system's current prognosis, Read(file) true when read
//   Info(Cond&, InfoRec&, page word), Info(Pron&, InfoRec&) -> answer
//   Row(Cond&, RowRec&, row, page word), Row(Pron&, RowRec&, row) -> answer
//   StepPage(page word) -> the page GetNextIndex steps from
//   kRowFromCaller   a row starts from the caller's buffer, not from zeros
//   kNegativeIsHead  GetNextIndex reads a negative number as the head
//   kSameKeepsCurrent  GetCondAt of the record's own number keeps its id
//   LoadOne(file, element name) -> shared_ptr<Cond>, for the handle routines
#ifndef ENGINECOMMON_COND_DISPLAY_H
#define ENGINECOMMON_COND_DISPLAY_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "enginecommon/handle_table.h"

namespace enginecommon {

template <class Game>
class CondDisplay {
 public:
  using ListRec = typename Game::ListRec;
  using IndexRec = typename Game::IndexRec;
  using Cond = typename Game::Cond;
  using Pron = typename Game::Pron;

  static constexpr IndexRec kNullIndex = {-1, -1};
  static constexpr IndexRec kLastIndex = {0x7FFFFFFF, 0x7FFFFFFF};

  static bool Is(const IndexRec* index, const IndexRec& value) {
    return index && index->*Game::kCond == value.*Game::kCond &&
           index->*Game::kPage == value.*Game::kPage;
  }

  CondDisplay() = default;
  CondDisplay(const CondDisplay&) = delete;
  CondDisplay& operator=(const CondDisplay&) = delete;

  int32_t GetCondList(uint32_t file, ListRec* rec, uint32_t flags) {
    if (!rec)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<List> list;
    uint32_t id = 0;
    // Nothing thrown while the conditions are read may reach the host; the
    // reason of a failed load stays with the list that is dropped.
    try {
      list = std::make_shared<List>();
      if (!Game::Load(list->conds, file, flags))
        return 0;
      // A prognosis that cannot be read is no reason to refuse the conditions.
      list->pron = std::make_unique<Pron>("");
      if (!list->pron->Read(file))
        list->pron.reset();
      id = lists_.Add(list);
      const int32_t count = Game::Count(list->conds);
      list->refs.reserve(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i)
        list->refs.push_back(refs_.Add(std::make_shared<Ref>(Ref{id, Game::At(list->conds, i), nullptr, nullptr})));
      if (list->pron)
        list->pronRef = refs_.Add(std::make_shared<Ref>(Ref{id, nullptr, list->pron.get(), nullptr}));
    } catch (...) {
      if (list)
        Forget(id, *list);
      return 0;
    }
    rec->*Game::kList = id;
    rec->*Game::kCurrent = IdAt(*list, 0);
    rec->*Game::kPron = list->pronRef;
    rec->index = IndexRec{0, 0};
    return 1;
  }

  uint32_t GetPron(ListRec* rec) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ListOf(rec))
      return 0;
    rec->index = IndexRec{-1, 0};
    return RefOf(rec->*Game::kPron, rec->*Game::kList) ? rec->*Game::kPron : 0;
  }

  uint32_t GetCondAt(ListRec* rec, const IndexRec* index) {
    if (!index)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<List> list = ListOf(rec);
    if (!list || Is(index, kNullIndex))
      return 0;
    // A number below 1 stands for the head of the list.
    const int32_t n = index->*Game::kCond;
    uint32_t& current = rec->*Game::kCurrent;
    if (n < 1)
      current = IdAt(*list, 0);
    else if (!Game::kSameKeepsCurrent || n != rec->index.*Game::kCond ||
             !RefOf(current, rec->*Game::kList))
      current = IdAt(*list, n);
    rec->index = *index;
    return current;
  }

  void GetNextIndex(const ListRec* rec, IndexRec* index) {
    if (!index)
      return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<List> list = ListOf(rec);
    int32_t& n = index->*Game::kCond;
    Cond* cond = list ? Game::At(list->conds, Game::kNegativeIsHead && n < 0 ? 0 : n) : nullptr;
    if (!cond) {
      *index = kNullIndex;
      return;
    }
    const int64_t pages = cond->GetBoxPages();
    int64_t page = 0;
    if (pages > 0) {
      page = (Game::StepPage(index->*Game::kPage) + 1) % pages;
      if (page < 0)
        page += pages;
    }
    index->*Game::kPage = static_cast<int32_t>(page);
    if (page == 0)
      ++n;  // a condition exists at this number, so it is below INT32_MAX
  }

  // buffer: an InfoRec. A negative position asks the prognosis.
  int32_t GetCondBoxInfo(const ListRec* rec, void* buffer) {
    if (!buffer)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<Ref> ref = CurrentOf(rec);
    return ref ? FillInfo(*ref, buffer, rec->index.*Game::kPage) : 0;
  }

  // buffer: a RowRec.
  int32_t GetCondBox(const ListRec* rec, void* buffer, int32_t row) {
    if (!buffer)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<Ref> ref = CurrentOf(rec);
    return ref ? FillRow(*ref, buffer, row, rec->index.*Game::kPage) : 0;
  }

  int32_t DeleteCondList(ListRec* rec) {
    if (!rec)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (const std::shared_ptr<List> list = ListOf(rec))
      Forget(rec->*Game::kList, *list);
    std::memset(rec, 0, sizeof *rec);
    return 0;
  }

  uint32_t GetCondHandle(uint32_t file, const char* elementName) {
    if (!elementName)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      std::shared_ptr<Cond> cond = Game::LoadOne(file, elementName);
      if (!cond)
        return 0;
      Cond* c = cond.get();
      return refs_.Add(std::make_shared<Ref>(Ref{0, c, nullptr, std::move(cond)}));
    } catch (...) {
      return 0;
    }
  }

  // A list's condition is read by handle too.
  int32_t GetCondBoxInfoByHandle(uint32_t cond, void* buffer, int32_t page) {
    if (!buffer)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<Ref> ref = refs_.Get(cond);
    return ref && ref->cond ? FillInfo(*ref, buffer, page) : 0;
  }

  int32_t GetCondBoxByHandle(uint32_t cond, void* buffer, int32_t row, int32_t page) {
    if (!buffer)
      return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<Ref> ref = refs_.Get(cond);
    return ref && ref->cond ? FillRow(*ref, buffer, row, page) : 0;
  }

  // Deletes a condition of GetCondHandle; the conditions of a list go only
  // with their list.
  void ReleaseCondHandle(uint32_t cond) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<Ref> ref = refs_.Get(cond);
    if (ref && ref->single)
      refs_.Remove(cond);
  }

  // Objects alive, for tests.
  size_t ListCount() const { return lists_.size(); }
  size_t HandleCount() const { return refs_.size(); }

 private:
  struct List {
    typename Game::Conds conds;
    std::unique_ptr<Pron> pron;
    std::vector<uint32_t> refs;  // the id of each condition, by position
    uint32_t pronRef = 0;
  };
  // What a condition or prognosis id names; list 0 for a single condition,
  // which single keeps alive.
  struct Ref {
    uint32_t list = 0;
    Cond* cond = nullptr;
    Pron* pron = nullptr;
    std::shared_ptr<Cond> single;
  };

  std::shared_ptr<List> ListOf(const ListRec* rec) const {
    return rec ? lists_.Get(rec->*Game::kList) : nullptr;
  }
  // The object of an id, only for the list that made it.
  std::shared_ptr<Ref> RefOf(uint32_t id, uint32_t list) const {
    std::shared_ptr<Ref> ref = refs_.Get(id);
    return ref && ref->list == list ? ref : nullptr;
  }
  static uint32_t IdAt(const List& list, int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < list.refs.size()
               ? list.refs[static_cast<size_t>(position)]
               : 0;
  }
  // The object whose box the record's position names: its current
  // condition (number 0 or more) or its prognosis.
  std::shared_ptr<Ref> CurrentOf(const ListRec* rec) const {
    if (!ListOf(rec))
      return nullptr;
    const bool pron = rec->index.*Game::kCond < 0;
    std::shared_ptr<Ref> ref = RefOf(pron ? rec->*Game::kPron : rec->*Game::kCurrent,
                                     rec->*Game::kList);
    return ref && (pron ? ref->pron != nullptr : ref->cond != nullptr) ? ref : nullptr;
  }
  void Forget(uint32_t id, List& list) {
    for (uint32_t ref : list.refs)
      refs_.Remove(ref);
    refs_.Remove(list.pronRef);
    lists_.Remove(id);
  }

  static int32_t FillInfo(const Ref& ref, void* buffer, int32_t page) {
    typename Game::InfoRec info;
    std::memset(&info, 0, sizeof info);
    const int32_t answer =
        ref.cond ? Game::Info(*ref.cond, info, page) : Game::Info(*ref.pron, info);
    std::memcpy(buffer, &info, sizeof info);
    return answer;
  }
  static int32_t FillRow(const Ref& ref, void* buffer, int32_t row, int32_t page) {
    typename Game::RowRec out;
    if (Game::kRowFromCaller)
      std::memcpy(&out, buffer, sizeof out);
    else
      std::memset(&out, 0, sizeof out);
    const int32_t answer =
        ref.cond ? Game::Row(*ref.cond, out, row, page) : Game::Row(*ref.pron, out, row);
    std::memcpy(buffer, &out, sizeof out);
    return answer;
  }

  // The routines come from the host's thread; the lock keeps each call
  // whole should two threads call at once.
  mutable std::mutex mutex_;
  HandleTable<List> lists_;
  HandleTable<Ref> refs_;
};

}  // namespace enginecommon

#endif
