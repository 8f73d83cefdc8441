// The condition kinds of Ternacore and the factory that turns an element
// name into a condition of the right kind and variant.
#ifndef TERNACORE_COND_KINDS_H
#define TERNACORE_COND_KINDS_H

#include "conditions/condizione.h"

#include <docstore.h>

#include <cstdint>
#include <memory>

namespace ternacore {

constexpr int32_t kKindColonneCondizionate = 101;
constexpr int32_t kKindSegni = 102;
constexpr int32_t kKindSequele = 103;
constexpr int32_t kKindInterruzioni = 104;
constexpr int32_t kKindFormuleDerivate = 105;
constexpr int32_t kKindSimmetrie = 106;
constexpr int32_t kKindPuntiSquadra = 107;
constexpr int32_t kKindPari = 108;
constexpr int32_t kKindPuntoAttrazione = 109;
constexpr int32_t kKindAccoppiate = 110;
constexpr int32_t kKindSequenze = 111;
constexpr int32_t kKindTra = 112;
constexpr int32_t kKindLink = 113;
constexpr int32_t kKindPercentuali = 114;
constexpr int32_t kKindRecuperi = 115;
constexpr int32_t kKindConsecutivi = 116;
constexpr int32_t kKindDistanzaColonne = 117;
constexpr int32_t kKindDistanzaSegni = 118;
constexpr int32_t kKindXLink = 119;
constexpr int32_t kKindGruppiMultipli = 123;

// Makes an empty condition of a kind. variant is the number at offset 2 of
// the element's "Data" for the kinds that have variants (0 for the others);
// null when the number names no variant or memory is short.
using CondCreator = std::unique_ptr<CCondizione> (*)(CondContext& ctx, const char* elementName,
                                                     int16_t variant);

struct CondKindInfo {
  int32_t code;
  // The kind folder of the system document (Windows-1252).
  const char* name;
  // The size of the kind's "Data" item.
  uint32_t dataSize;
  bool hasVariants;
  // Null while the kind's class is not part of the library: its elements
  // then create nothing.
  CondCreator create;
};

// The kind of a code, or null for a code that names none.
const CondKindInfo* FindKind(int32_t code);
// The folder name of a kind, or null.
const char* KindName(int32_t code);

// A new condition for the element name "<n>.<code>", ready for ReadData and
// ReadInfo; file and ectx are used only to read the variant number. Null
// for an unknown or absent kind, an unreadable variant or a name that does
// not fit.
std::unique_ptr<CCondizione> CreateCondition(CondContext& ctx, const char* elementName,
                                             uint32_t file, EnumContext* ectx);

}  // namespace ternacore

#endif
