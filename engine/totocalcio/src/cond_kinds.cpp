#include "cond_kinds.h"

#include "cond_composite.h"
#include "cond_gruppi.h"
#include "cond_segni.h"

#include <cstring>
#include <new>

namespace ternacore {

namespace {

template <class T, class... Args>
std::unique_ptr<CCondizione> Make(Args&&... args) {
  return std::unique_ptr<CCondizione>(new (std::nothrow) T(std::forward<Args>(args)...));
}

std::unique_ptr<CCondizione> CreateGruppi(CondContext& ctx, const char* name, int16_t variant) {
  return Make<CCondGruppiCondizionati>(ctx, name,
                                       variant >= 1 ? CCondGruppiCondizionati::kWithRuns
                                                    : CCondGruppiCondizionati::kPlain);
}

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

// Sorted by code.
constexpr CondKindInfo kKinds[] = {
    {kKindColonneCondizionate, "Colonne Condizionate", 57, true, CreateGruppi},
    {kKindSegni, "Segni", 33, false, CreateSegni},
    {kKindSequele, "Sequele", 55, true, nullptr},
    {kKindInterruzioni, "Interruzioni", 33, true, nullptr},
    {kKindFormuleDerivate, "Formule Derivate", 45, false, nullptr},
    {kKindSimmetrie, "Simmetrie e Paralleli", 33, false, nullptr},
    {kKindPuntiSquadra, "Punti Squadra", 43, false, nullptr},
    {kKindPari, "Pari e Dispari", 31, false, nullptr},
    {kKindPuntoAttrazione, "Punto di Attrazione", 22, false, nullptr},
    {kKindAccoppiate, "Accoppiate Simmetriche", 33, false, nullptr},
    {kKindSequenze, "Sequenze", 31, false, nullptr},
    {kKindTra, "Tra", 6, false, CreateTra},
    {kKindLink, "Link", 6, false, CreateLink},
    {kKindPercentuali, "Percentuali", 58, true, nullptr},
    {kKindRecuperi, "Recuperi", 31, false, nullptr},
    {kKindConsecutivi, "Consecutivit\xE0", 18, true, nullptr},
    {kKindDistanzaColonne, "Distanza Colonne", 56, false, nullptr},
    {kKindDistanzaSegni, "Distanza Segni", 31, false, CreateDistanzaSegni},
    {kKindXLink, "X-Link", 31, false, nullptr},
    {kKindGruppiMultipli, "Col. Cond. Multiple", 278, false, CreateGruppiMultipli},
};

}  // namespace

const CondKindInfo* FindKind(int32_t code) {
  for (const CondKindInfo& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

const char* KindName(int32_t code) {
  const CondKindInfo* k = FindKind(code);
  return k ? k->name : nullptr;
}

std::unique_ptr<CCondizione> CreateCondition(CondContext& ctx, const char* elementName,
                                             uint32_t file, EnumContext* ectx) {
  if (!elementName || std::strlen(elementName) >= CCondizione::kNameSize) return nullptr;
  const CondKindInfo* kind = FindKind(ElementKindCode(elementName));
  if (!kind || !kind->create) return nullptr;
  int16_t variant = 0;
  if (kind->hasVariants) {
    uint8_t data[278];
    static_assert(sizeof data >= 58, "room for the largest Data of a kind with variants");
    if (kind->dataSize > sizeof data ||
        !ReadElementItem(file, kind->name, elementName, "Data", data, kind->dataSize, ectx))
      return nullptr;
    variant = static_cast<int16_t>(data[2] | (data[3] << 8));
  }
  return kind->create(ctx, elementName, variant);
}

}  // namespace ternacore
