/*
 * Turns an element name into a condition object. The name gives a kind code, the code selects a
 * row of kKinds, and the row's create function builds the matching class. For kinds with variants,
 * CreateCondition first reads the element's Data item and takes the variant from it; for the
 * others it passes 0. Failure at any of these steps comes back as a null pointer, so callers must
 * test the result. A new kind needs a create function and a row in the table.
 */
#include "cond_kinds.h"

#include "cond_composite.h"
#include "cond_gruppi.h"
#include "cond_segni.h"
#include "kinds/cond_consecutivi.h"
#include "kinds/cond_formule.h"
#include "kinds/cond_interruzioni.h"
#include "kinds/cond_ordine.h"
#include "kinds/cond_percentuali.h"
#include "kinds/cond_punti.h"
#include "kinds/cond_sequele.h"
#include "kinds/cond_simmetrie.h"
#include "kinds/cond_recuperi.h"

#include <cstring>
#include <new>

namespace ternacore {

namespace {

// A failed allocation gives null instead of an exception, though one thrown by T's constructor
// still passes through. The object is later deleted through a CCondizione pointer, so that base
// needs a virtual destructor.
template <class T, class... Args>
std::unique_ptr<CCondizione> Make(Args&&... args) {
  return std::unique_ptr<CCondizione>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// No variant is refused here: 1 and above select the form with runs, 0 and negative values the
// plain one.
std::unique_ptr<CCondizione> CreateGruppi(CondContext& ctx, const char* name, int16_t variant) {
  return Make<CCondGruppiCondizionati>(ctx, name,
                                       variant >= 1 ? CCondGruppiCondizionati::kWithRuns
                                                    : CCondGruppiCondizionati::kPlain);
}

// The variant parameter is unnamed because this kind has no variants. It stays in the signature so
// that the function fits the create pointer in kKinds, as in the other functions that ignore it.
std::unique_ptr<CCondizione> CreateSegni(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondSegni>(ctx, name);
}

std::unique_ptr<CCondizione> CreateTra(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondTra>(ctx, name);
}

std::unique_ptr<CCondizione> CreateLink(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondLink>(ctx, name);
}

std::unique_ptr<CCondizione> CreateDistanzaSegni(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondDistanzaSegni>(ctx, name);
}

std::unique_ptr<CCondizione> CreateGruppiMultipli(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondGruppiMultipli>(ctx, name);
}

// The variant selects one of three classes. A value that is neither kTypeMassimo nor kTypeSomma
// falls through to CCondConsecutiviSegno, so unknown types are not rejected.
std::unique_ptr<CCondizione> CreateConsecutivi(CondContext& ctx, const char* name,
                                               int16_t type) {
  if (type == CCondConsecutivi::kTypeMassimo) return Make<CCondConsecutiviMassimo>(ctx, name);
  if (type == CCondConsecutivi::kTypeSomma) return Make<CCondConsecutiviSomma>(ctx, name);
  return Make<CCondConsecutiviSegno>(ctx, name);
}

std::unique_ptr<CCondizione> CreateRecuperi(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondRecuperi>(ctx, name);
}

std::unique_ptr<CCondizione> CreateXLink(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondXLink>(ctx, name);
}

std::unique_ptr<CCondizione> CreatePari(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondPari>(ctx, name);
}

std::unique_ptr<CCondizione> CreatePuntoAttrazione(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondPuntoAttrazione>(ctx, name);
}

std::unique_ptr<CCondizione> CreateSequenze(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondSequenze>(ctx, name);
}

std::unique_ptr<CCondizione> CreateInterruzioni(CondContext& ctx, const char* name,
                                                int16_t variant) {
  // Both ends of the range are valid variants. Anything outside is refused before the object is
  // built, so the constructor sees only values from this range.
  if (variant < CCondInterruzioni::kRiferimento || variant > CCondInterruzioni::kPrecedente)
    return nullptr;
  return Make<CCondInterruzioni>(ctx, name, variant);
}

std::unique_ptr<CCondizione> CreatePuntiSquadra(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondPuntiSquadra>(ctx, name);
}

std::unique_ptr<CCondizione> CreateDistanzaColonne(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondDistanzaColonne>(ctx, name);
}

std::unique_ptr<CCondizione> CreateSimmetrie(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondSimmetrie>(ctx, name);
}

std::unique_ptr<CCondizione> CreateAccoppiate(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondAccoppiateSimmetriche>(ctx, name);
}

std::unique_ptr<CCondizione> CreatePercentuali(CondContext& ctx, const char* name,
                                               int16_t variant) {
  // The two accepted values are compared one by one, so nothing here depends on their being
  // adjacent numbers.
  if (variant != CCondPercentuali::kSomma && variant != CCondPercentuali::kProdotto) return nullptr;
  return Make<CCondPercentuali>(ctx, name, variant);
}

std::unique_ptr<CCondizione> CreateFormuleDerivate(CondContext& ctx, const char* name, int16_t) {
  return Make<CCondFormuleDerivate>(ctx, name);
}

std::unique_ptr<CCondizione> CreateSequele(CondContext& ctx, const char* name, int16_t variant) {
  // This is a range test, so a new variant must lie between these two constants or the bounds must
  // be moved.
  if (variant < CCondSequele::kSchemaPasso || variant > CCondSequele::kRipetizioni) return nullptr;
  return Make<CCondSequele>(ctx, name, variant);
}

// Sorted by code.
constexpr CondKindInfo kKinds[] = {
    {kKindColonneCondizionate, "Colonne Condizionate", 57, true, CreateGruppi},
    {kKindSegni, "Segni", 33, false, CreateSegni},
    {kKindSequele, "Sequele", 55, true, CreateSequele},
    {kKindInterruzioni, "Interruzioni", 33, true, CreateInterruzioni},
    {kKindFormuleDerivate, "Formule Derivate", 45, false, CreateFormuleDerivate},
    {kKindSimmetrie, "Simmetrie e Paralleli", 33, false, CreateSimmetrie},
    {kKindPuntiSquadra, "Punti Squadra", 43, false, CreatePuntiSquadra},
    {kKindPari, "Pari e Dispari", 31, false, CreatePari},
    {kKindPuntoAttrazione, "Punto di Attrazione", 22, false, CreatePuntoAttrazione},
    {kKindAccoppiate, "Accoppiate Simmetriche", 33, false, CreateAccoppiate},
    {kKindSequenze, "Sequenze", 31, false, CreateSequenze},
    {kKindTra, "Tra", 6, false, CreateTra},
    {kKindLink, "Link", 6, false, CreateLink},
    {kKindPercentuali, "Percentuali", 58, true, CreatePercentuali},
    {kKindRecuperi, "Recuperi", 31, false, CreateRecuperi},
    {kKindConsecutivi, "Consecutivit\xE0", 18, true, CreateConsecutivi},
    {kKindDistanzaColonne, "Distanza Colonne", 56, false, CreateDistanzaColonne},
    {kKindDistanzaSegni, "Distanza Segni", 31, false, CreateDistanzaSegni},
    {kKindXLink, "X-Link", 31, false, CreateXLink},
    {kKindGruppiMultipli, "Col. Cond. Multiple", 278, false, CreateGruppiMultipli},
};

}  // namespace

// A plain scan that does not rely on the table being sorted. The pointer refers to a static table,
// so it stays valid for the whole run and must not be freed.
const CondKindInfo* FindKind(int32_t code) {
  for (const CondKindInfo& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

// The names are single-byte text: the one ending in \xE0 is not valid UTF-8 and needs converting
// before use as such. CreateCondition also passes the name to ReadElementItem, so editing one in
// the table changes more than a label.
const char* KindName(int32_t code) {
  const CondKindInfo* k = FindKind(code);
  return k ? k->name : nullptr;
}

std::unique_ptr<CCondizione> CreateCondition(CondContext& ctx, const char* elementName,
                                             uint32_t file, EnumContext* ectx) {
  // A length equal to kNameSize is refused too, which leaves room for the terminating zero.
  if (!elementName || std::strlen(elementName) >= CCondizione::kNameSize) return nullptr;
  const CondKindInfo* kind = FindKind(ElementKindCode(elementName));
  if (!kind || !kind->create) return nullptr;
  int16_t variant = 0;
  if (kind->hasVariants) {
    // The largest Data among the kinds with variants is 58 bytes. The test of dataSize below keeps
    // a later, larger row from being read past the end of this buffer.
    uint8_t data[278];
    static_assert(sizeof data >= 58, "room for the largest Data of a kind with variants");
    if (kind->dataSize > sizeof data ||
        !ReadElementItem(file, kind->name, elementName, "Data", data, kind->dataSize, ectx))
      return nullptr;
    // The variant is a little-endian 16-bit number at offset 2: bytes 01 00 give 1, and FF FF give
    // -1. The smallest Data of a kind with variants is 18 bytes, so both offsets lie within the
    // requested size.
    variant = static_cast<int16_t>(data[2] | (data[3] << 8));
  }
  // The create function can still answer null, for a variant it does not accept or when memory
  // runs out.
  return kind->create(ctx, elementName, variant);
}

}  // namespace ternacore
