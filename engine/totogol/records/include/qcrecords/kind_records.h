// The "data" record type of each kind in the registry (kinds.h). Odds and
// prognosis elements keep other records and have none here.
#ifndef QCRECORDS_KIND_RECORDS_H
#define QCRECORDS_KIND_RECORDS_H

#include <type_traits>

#include "qcrecords/kinds.h"
#include "qcrecords/records.h"

namespace quintcore::records {

template <int16_t Code>
struct KindRecordOf {
  using type = void;
};
#define QCRECORDS_KIND_RECORD(code, R) \
  template <>                          \
  struct KindRecordOf<code> {          \
    using type = R;                    \
  };
QCRECORDS_KIND_RECORD(kKindGruppiCondizionati, GruppiCondRec)
QCRECORDS_KIND_RECORD(kKindCadenza, CadenzaRec)
QCRECORDS_KIND_RECORD(kKindDistanze, DistanzeRec)
QCRECORDS_KIND_RECORD(kKindInterruzioni, InterruzioniRec)
QCRECORDS_KIND_RECORD(kKindSomme, SommeRec)
QCRECORDS_KIND_RECORD(kKindSimmetrie, SimmetrieRec)
QCRECORDS_KIND_RECORD(kKindResti, RestiRec)
QCRECORDS_KIND_RECORD(kKindPari, PariRec)
QCRECORDS_KIND_RECORD(kKindSequele, SequeleRec)
QCRECORDS_KIND_RECORD(kKindPresenzaDistanze, PresenzaDistanzeRec)
QCRECORDS_KIND_RECORD(kKindTra, LinkTraRec)
QCRECORDS_KIND_RECORD(kKindLink, LinkTraRec)
QCRECORDS_KIND_RECORD(kKindRecuperi, RecuperiRec)
QCRECORDS_KIND_RECORD(kKindConsecutivi, ConsecutiviRec)
QCRECORDS_KIND_RECORD(kKindXLink, RecuperiRec)
QCRECORDS_KIND_RECORD(kKindGrupCondMultipli, GrupCondMultRec)
QCRECORDS_KIND_RECORD(kKindPuntoAttrazione, PuntoAttrazioneRec)
QCRECORDS_KIND_RECORD(kKindPosizioni, PosizioniRec)
#undef QCRECORDS_KIND_RECORD

template <int16_t Code>
using KindRecord = typename KindRecordOf<Code>::type;

namespace kind_records_detail {
template <size_t I, class F>
constexpr bool Visit(int code, F& f) {
  if constexpr (I == std::size(kElementKinds)) {
    return false;
  } else {
    constexpr int16_t kCode = kElementKinds[I].code;
    using R = KindRecord<kCode>;
    if constexpr (!std::is_void_v<R>) {
      if (code == kCode) {
        f(R{});
        return true;
      }
    }
    return Visit<I + 1>(code, f);
  }
}
}  // namespace kind_records_detail

// f(record) with a default "data" record of the kind; false (f not called)
// for a code whose elements keep no "data" record of their own.
template <class F>
constexpr bool WithKindRecord(int code, F&& f) {
  return kind_records_detail::Visit<0>(code, f);
}

// Every condition has its record, a record that names its kind is the
// record of that kind, and a kind's scores are where its record keeps them.
static_assert([] {
  for (const ElementKindRow& row : kElementKinds) {
    bool has = false;
    bool right = true;
    WithKindRecord(row.code, [&](auto r) {
      has = true;
      if constexpr (requires { decltype(r)::kKind; })
        right = decltype(r)::kKind == row.code;
      constexpr bool scores = requires { r.scores; };
      constexpr bool ranges = requires { r.rangeCount; };
      if (row.scores == KindScores::kRanges)
        right = right && ranges && !scores;
      else if (row.scores != KindScores::kNone)
        right = right && scores;
    });
    if (has != (row.role == KindRole::kCondition) || !right)
      return false;
  }
  return true;
}());

}  // namespace quintcore::records

#endif
