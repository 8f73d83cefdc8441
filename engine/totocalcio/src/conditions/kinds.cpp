/*
 * Maps a numeric kind code to its row in a constant table, and an element name to a new condition
 * object. CreateCondition takes the code out of the name, finds the row, reads the variant number
 * from the element's "Data" item if the kind has variants, and calls the row's creator. The
 * creator chooses the class or hands the variant on, and gives null for a number it refuses. The
 * new object holds no document data yet, so its ReadData has to run before it is asked about
 * columns.
 */
#include "conditions/kinds.h"

#include "conditions/composita.h"
#include "conditions/cond_gruppi.h"
#include "conditions/cond_segni.h"
#include "conditions/kinds/cond_consecutivi.h"
#include "conditions/kinds/cond_formule.h"
#include "conditions/kinds/cond_interruzioni.h"
#include "conditions/kinds/cond_ordine.h"
#include "conditions/kinds/cond_percentuali.h"
#include "conditions/kinds/cond_punti.h"
#include "conditions/kinds/cond_sequele.h"
#include "conditions/kinds/cond_simmetrie.h"
#include "conditions/kinds/cond_recuperi.h"

#include <enginecommon/cond_kinds.h>

#include <cstring>
#include <new>

namespace ternacore {

namespace {

// The nothrow form of new turns a failed allocation into a null result, in which case the
// constructor does not run. The object is owned through the base class, whose virtual destructor
// makes deleting any kind through it correct.
template <class T, class... Args>
std::unique_ptr<CCondizione> Make(Args&&... args) {
  return std::unique_ptr<CCondizione>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// A kind with one class whatever its variant.
template <class T>
std::unique_ptr<CCondizione> CreatePlain(CondContext& ctx, const char* name, int16_t) {
  return Make<T>(ctx, name);
}

// No number is refused here: 1 and above select the form with runs, 0 and negative numbers the
// plain one. Null therefore means that memory was short.
std::unique_ptr<CCondizione> CreateGruppi(CondContext& ctx, const char* name, int16_t variant) {
  return Make<CCondGruppiCondizionati>(ctx, name,
                                       variant >= 1 ? CCondGruppiCondizionati::kWithRuns
                                                    : CCondGruppiCondizionati::kPlain);
}

// Types 3 and 4 have their own classes, and any other number makes the one-sign class. A type such
// as 5 is thus not refused here but later, when SetParameters of that class finds no sign for it
// and ReadData fails.
std::unique_ptr<CCondizione> CreateConsecutivi(CondContext& ctx, const char* name,
                                               int16_t type) {
  if (type == CCondConsecutivi::kTypeMassimo) return Make<CCondConsecutiviMassimo>(ctx, name);
  if (type == CCondConsecutivi::kTypeSomma) return Make<CCondConsecutiviSomma>(ctx, name);
  return Make<CCondConsecutiviSegno>(ctx, name);
}

std::unique_ptr<CCondizione> CreateInterruzioni(CondContext& ctx, const char* name,
                                                int16_t variant) {
  // Both ends of the range are valid variants. The test comes before the allocation, so the
  // constructor sees a number from this range.
  if (variant < CCondInterruzioni::kRiferimento || variant > CCondInterruzioni::kPrecedente)
    return nullptr;
  return Make<CCondInterruzioni>(ctx, name, variant);
}

std::unique_ptr<CCondizione> CreatePercentuali(CondContext& ctx, const char* name,
                                               int16_t variant) {
  // The two variants are compared one by one, so nothing is assumed about their being neighbours.
  if (variant != CCondPercentuali::kSomma && variant != CCondPercentuali::kProdotto) return nullptr;
  return Make<CCondPercentuali>(ctx, name, variant);
}

std::unique_ptr<CCondizione> CreateSequele(CondContext& ctx, const char* name, int16_t variant) {
  // A range test like that of Interruzioni, with both ends included.
  if (variant < CCondSequele::kSchemaPasso || variant > CCondSequele::kRipetizioni) return nullptr;
  return Make<CCondSequele>(ctx, name, variant);
}

// Sorted by code.
constexpr CondKindInfo kKinds[] = {
    {kKindColonneCondizionate, "Colonne Condizionate", 57, true, CreateGruppi},
    {kKindSegni, "Segni", 33, false, CreatePlain<CCondSegni>},
    {kKindSequele, "Sequele", 55, true, CreateSequele},
    {kKindInterruzioni, "Interruzioni", 33, true, CreateInterruzioni},
    {kKindFormuleDerivate, "Formule Derivate", 45, false, CreatePlain<CCondFormuleDerivate>},
    {kKindSimmetrie, "Simmetrie e Paralleli", 33, false, CreatePlain<CCondSimmetrie>},
    {kKindPuntiSquadra, "Punti Squadra", 43, false, CreatePlain<CCondPuntiSquadra>},
    {kKindPari, "Pari e Dispari", 31, false, CreatePlain<CCondPari>},
    {kKindPuntoAttrazione, "Punto di Attrazione", 22, false, CreatePlain<CCondPuntoAttrazione>},
    {kKindAccoppiate, "Accoppiate Simmetriche", 33, false, CreatePlain<CCondAccoppiateSimmetriche>},
    {kKindSequenze, "Sequenze", 31, false, CreatePlain<CCondSequenze>},
    {kKindTra, "Tra", 6, false, CreatePlain<CCondTra>},
    {kKindLink, "Link", 6, false, CreatePlain<CCondLink>},
    {kKindPercentuali, "Percentuali", 58, true, CreatePercentuali},
    {kKindRecuperi, "Recuperi", 31, false, CreatePlain<CCondRecuperi>},
    {kKindConsecutivi, "Consecutivit\xE0", 18, true, CreateConsecutivi},
    {kKindDistanzaColonne, "Distanza Colonne", 56, false, CreatePlain<CCondDistanzaColonne>},
    {kKindDistanzaSegni, "Distanza Segni", 31, false, CreatePlain<CCondDistanzaSegni>},
    {kKindXLink, "X-Link", 31, false, CreatePlain<CCondXLink>},
    {kKindGruppiMultipli, "Col. Cond. Multiple", 278, false, CreatePlain<CCondGruppiMultipli>},
};

}  // namespace

// The row belongs to a constant table, so the pointer stays valid for the whole run and must not
// be freed.
const CondKindInfo* FindKind(int32_t code) {
  return enginecommon::FindKindRow(std::span<const CondKindInfo>(kKinds), code);
}

const char* KindName(int32_t code) {
  const CondKindInfo* k = FindKind(code);
  return k ? k->name : nullptr;
}

std::unique_ptr<CCondizione> CreateCondition(CondContext& ctx, const char* elementName,
                                             uint32_t file, EnumContext* ectx) {
  // A name of 30 characters fits the name field with its zero; one of 31 is refused before any
  // document access.
  if (!elementName || std::strlen(elementName) >= CCondizione::kNameSize) return nullptr;
  // "12.116" gives code 116. A name without a "." gives 0, which no row has, so it ends in null as
  // an unknown code does.
  const CondKindInfo* kind = FindKind(ElementKindCode(elementName));
  if (!kind || !kind->create) return nullptr;
  int16_t variant = 0;
  if (kind->hasVariants) {
    // Among the kinds with variants, Percentuali has the largest "Data", 58 bytes. The 278-byte
    // kind has no variants and does not come here. A new kind with variants and a larger item
    // would be refused by the size test below instead of overrunning the buffer.
    uint8_t data[278];
    static_assert(sizeof data >= 58, "room for the largest Data of a kind with variants");
    if (kind->dataSize > sizeof data ||
        !ReadElementItem(file, kind->name, elementName, "Data", data, kind->dataSize, ectx))
      return nullptr;
    // A short item has been filled up with zeros, so one that ends before the variant field counts
    // as variant 0. A missing item has already returned null.
    VariantHead head;
    enginecommon::Decode(data, kind->dataSize, head);  // only the bytes the item gave
    variant = head.variant;
  }
  // The result can still be null, for a refused variant or for lack of memory, so callers must
  // test it.
  return kind->create(ctx, elementName, variant);
}

}  // namespace ternacore
