// The conditions of a system document as the host shows them: lists walked
// by position, single conditions loaded by name, and the box records of
// each. The host holds these objects only as 32-bit ids of the tables here
// (the words of CondListRec and the condition handles); an id that names
// nothing, or no longer does, is refused.
//
// Every list and every single condition has an evaluation context of its
// own, so nothing built here touches a running calculation's state.
#ifndef TERNACORE_CONDLIST_COND_DISPLAY_H
#define TERNACORE_CONDLIST_COND_DISPLAY_H

#include "ternacore.h"

#include "calc/pronostico.h"
#include "conditions/cond_lista.h"

#include <enginecommon/handle_table.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ternacore {

class CondDisplay {
 public:
  CondDisplay() = default;
  CondDisplay(const CondDisplay&) = delete;
  CondDisplay& operator=(const CondDisplay&) = delete;

  int32_t GetCondList(uint32_t file, CondListRec* rec, int32_t flags);
  uint32_t GetPron(CondListRec* rec);
  uint32_t GetCondAt(CondListRec* rec, const CondIndexRec* index);
  void GetNextIndex(const CondListRec* rec, CondIndexRec* index);
  // buffer: a CondBoxInfoRec.
  int32_t GetCondBoxInfo(const CondListRec* rec, void* buffer);
  // buffer: a CondBoxRowRec.
  int32_t GetCondBox(const CondListRec* rec, void* buffer, int32_t row);
  int32_t DeleteCondList(CondListRec* rec);

  uint32_t GetCondHandle(uint32_t file, const char* elementName);
  int32_t GetCondBoxInfoByHandle(uint32_t cond, void* buffer, int32_t page);
  int32_t GetCondBoxByHandle(uint32_t cond, void* buffer, int32_t row, int32_t page);
  // Deletes a condition of GetCondHandle; the conditions of a list go only
  // with their list.
  void ReleaseCondHandle(uint32_t cond);

  // Objects alive, for tests.
  size_t ListCount() const { return lists_.size(); }
  size_t HandleCount() const { return refs_.size(); }

 private:
  struct List {
    CCondLista conds;
    // The handle of each condition, made when it first becomes current.
    std::vector<uint32_t> refs;
    // The system's current prognosis, or none when it cannot be read.
    std::unique_ptr<CPronostico> pron;
    uint32_t pronRef = 0;
  };
  // One condition loaded on its own, with its context (destroyed after it).
  struct Single {
    CondContext context;
    std::unique_ptr<CCondizione> cond;
  };
  // A condition, or the prognosis of a list (cond null).
  struct Ref {
    CCondizione* cond = nullptr;
    CPronostico* pron = nullptr;
    uint32_t list = 0;  // the owning list, 0 for a single condition
    std::shared_ptr<Single> single;
  };

  std::shared_ptr<List> ListOf(const CondListRec* rec) const;
  // The handle of the index-th condition of a list, 0 past its end.
  uint32_t RefAt(uint32_t listId, List& list, int32_t index);
  // The condition a handle names; for a list's, only with that list's id.
  CCondizione* CondOf(uint32_t ref, uint32_t listId) const;
  // The prognosis of the record's own list, or null.
  CPronostico* PronOf(const CondListRec* rec) const;

  // The routines come from the host's thread; the lock keeps them whole
  // should two threads call at once.
  mutable std::mutex mutex_;
  enginecommon::HandleTable<List> lists_;
  enginecommon::HandleTable<Ref> refs_;
};

}  // namespace ternacore

#endif
