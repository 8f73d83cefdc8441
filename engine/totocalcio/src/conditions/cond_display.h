// The conditions of a system document as the host shows them
// (enginecommon/cond_display.h), over Totocalcio's lists and boxes.
#ifndef TERNACORE_CONDLIST_COND_DISPLAY_H
#define TERNACORE_CONDLIST_COND_DISPLAY_H

#include "ternacore.h"

#include "calc/pronostico.h"
#include "conditions/cond_lista.h"

#include <enginecommon/cond_display.h>

#include <cstdint>
#include <memory>

namespace ternacore {

// Adapts Totocalcio's lists, conditions and boxes to the shared display template, which takes this
// struct as its parameter. It holds no state; everything is a type, a constant or a static
// function.
struct CondDisplayGame {
  using ListRec = ::CondListRec;
  using IndexRec = ::CondIndexRec;
  using InfoRec = CondBoxInfoRec;
  using RowRec = CondBoxRowRec;
  using Cond = CCondizione;
  using Pron = CPronostico;
  using Conds = CCondLista;  // owns its context

  // Pointers to members give the template access to the fields of the host's records without tying
  // it to their layout.
  static constexpr uint32_t ListRec::*kList = &ListRec::list;
  static constexpr uint32_t ListRec::*kCurrent = &ListRec::current;
  static constexpr uint32_t ListRec::*kPron = &ListRec::pron;
  static constexpr int32_t IndexRec::*kCond = &IndexRec::cond;
  static constexpr int32_t IndexRec::*kPage = &IndexRec::page;

  static constexpr bool kRowFromCaller = false;
  static constexpr bool kNegativeIsHead = true;
  static constexpr bool kSameKeepsCurrent = false;

  static bool Load(Conds& conds, uint32_t file, uint32_t flags) { return conds.Load(file, true, flags); }
  static int32_t Count(const Conds& conds) { return conds.Count(); }
  static Cond* At(Conds& conds, int32_t n) { return conds.At(n); }
  // The single condition keeps its context, destroyed after it.
  static std::shared_ptr<Cond> LoadOne(uint32_t file, const char* elementName) {
    struct Single {
      CondContext context;
      std::unique_ptr<Cond> cond;
    };
    // The returned pointer points to the condition but shares ownership of the whole Single, so
    // the context lives until the last copy is gone.
    auto single = std::make_shared<Single>();
    single->cond = LoadSingle(single->context, file, elementName);
    return single->cond ? std::shared_ptr<Cond>(single, single->cond.get()) : nullptr;
  }

  // Rows and pages cross as 16-bit numbers; the step takes the whole word.
  static int32_t Short(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
  static int64_t StepPage(int32_t page) { return page; }
  // The result is 1 for any page, so it tells the caller nothing about whether the page exists.
  static int32_t Info(Cond& cond, InfoRec& info, int32_t page) {
    cond.GetBoxInfo(info, Short(page));
    return 1;
  }
  static int32_t Info(Pron& pron, InfoRec& info) {
    pron.GetBoxInfo(info);
    return 1;
  }
  // Both numbers are cut to 16 bits with sign before use: 65535 arrives as -1 and 65538 as 2.
  static int32_t Row(Cond& cond, RowRec& row, int32_t index, int32_t page) {
    return cond.GetBox(row, Short(index), Short(page));
  }
  static int32_t Row(Pron& pron, RowRec& row, int32_t index) { return pron.GetBox(row, Short(index)); }
};

using CondDisplay = enginecommon::CondDisplay<CondDisplayGame>;

}  // namespace ternacore

#endif
