// The condition lists that the host walks to print a system's overview
// (enginecommon/cond_display.h), over Totogol's lists and boxes.
#include <cstdint>
#include <memory>

#include "calc/pronostico.h"
#include "conditions/cond_box.h"
#include "conditions/cond_context.h"
#include "conditions/cond_lista.h"
#include "conditions/condizione.h"
#include "enginecommon/cond_display.h"
#include "quintcore.h"

namespace quintcore {
namespace {

// Fits Totogol's types to the shared CondDisplay template, which works through the aliases, member
// pointers, switches and static functions given here. The exported functions below are thin: they
// pass the host's arguments to one DisplayLists object, and the template comes back to this struct
// to load conditions and fill boxes.
struct DisplayGame {
  using ListRec = ::CondListRec;
  using IndexRec = ::CondIndexRec;
  using InfoRec = CondBoxInfoRec;
  using RowRec = BoxRowRec;
  using Cond = CCondizione;
  using Pron = CPronostico;
  struct Conds {
    // The context first: the conditions refer to it until the list is gone.
    CondContext context;
    // Members are destroyed in reverse order, so standing after the context makes the list go
    // first. Swapping the two would leave the conditions with a dangling reference during their
    // destruction.
    CCondLista list;
  };

  // Member pointers let the template reach the fields of the host's records without knowing their
  // names.
  static constexpr uint32_t ListRec::*kList = &ListRec::list;
  static constexpr uint32_t ListRec::*kCurrent = &ListRec::condition;
  static constexpr uint32_t ListRec::*kPron = &ListRec::prognosis;
  static constexpr int32_t IndexRec::*kCond = &IndexRec::condition;
  static constexpr int32_t IndexRec::*kPage = &IndexRec::page;

  // The rows keep what they do not set of the caller's record.
  static constexpr bool kRowFromCaller = true;
  static constexpr bool kNegativeIsHead = false;
  static constexpr bool kSameKeepsCurrent = true;

  static bool Load(Conds& conds, uint32_t file, uint32_t flags) {
    // Loads the conditions against the context of the same Conds, so that object must stay in
    // place as long as they are used.
    return conds.list.Load(conds.context, file, true, flags) != 0;
  }
  static int32_t Count(const Conds& conds) { return conds.list.count(); }
  static Cond* At(Conds& conds, int32_t n) { return conds.list.GetAt(n); }

  // The page of an index: the low 16 bits of its word.
  static int64_t StepPage(int32_t page) { return static_cast<uint32_t>(page) & 0xFFFFu; }
  // The high half of the page word is dropped before the box sees it: 0x00010002 asks for page 2,
  // and -1 becomes 65535.
  static int32_t Info(Cond& cond, InfoRec& info, int32_t page) {
    return cond.GetBoxInfo(info, static_cast<int>(StepPage(page)));
  }
  static int32_t Info(Pron& pron, InfoRec& info) { return pron.GetBoxInfo(info); }
  static int32_t Row(Cond& cond, RowRec& row, int32_t index, int32_t page) {
    return cond.GetBox(row, index, static_cast<int>(StepPage(page)));
  }
  // The prognosis box takes no page, unlike the condition rows.
  static int32_t Row(Pron& pron, RowRec& row, int32_t index) { return pron.GetBox(row, index); }
};

using DisplayLists = enginecommon::CondDisplay<DisplayGame>;

DisplayLists& Lists() {
  // Built on the first call and kept until the program ends, so the exported functions all work on
  // the same object and its state carries over from one call to the next.
  static DisplayLists lists;
  return lists;
}

}  // namespace
}  // namespace quintcore

using quintcore::DisplayLists;
using quintcore::Lists;

extern "C" {

// A null pointer is ignored.
QUINTCORE_API void NullIndex(CondIndexRec* index) {
  if (index)
    *index = DisplayLists::kNullIndex;
}

QUINTCORE_API CondIndexRec* LastIndex(CondIndexRec* index) {
  if (index)
    *index = DisplayLists::kLastIndex;
  // Hands back the caller's own pointer, null included, so the call can stand inside a larger
  // expression.
  return index;
}

// Turns the comparison into a plain 1 or 0 for callers across the C interface.
QUINTCORE_API int32_t IsNullIndex(const CondIndexRec* index) {
  return DisplayLists::Is(index, DisplayLists::kNullIndex) ? 1 : 0;
}

QUINTCORE_API int32_t IsLastIndex(const CondIndexRec* index) {
  return DisplayLists::Is(index, DisplayLists::kLastIndex) ? 1 : 0;
}

QUINTCORE_API int32_t GetCondList(uint32_t file, CondListRec* list, uint32_t flags) {
  return Lists().GetCondList(file, list, flags);
}

QUINTCORE_API uint32_t GetPron(CondListRec* list) { return Lists().GetPron(list); }

QUINTCORE_API uint32_t GetCondAt(CondListRec* list, CondIndexRec* index) {
  return Lists().GetCondAt(list, index);
}

// Has no return value, so the host can see the outcome only in the records it passed in.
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
