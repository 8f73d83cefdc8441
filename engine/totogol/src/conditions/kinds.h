// The condition kinds the engine knows, and the factory that makes a
// condition from an element name ("<number>.<kind code>"). A kind is one
// class and one row here: the row's creator makes the class; a row without
// creator is a kind this engine does not evaluate, and its elements give no
// condition.
#ifndef QUINTCORE_CONDITIONS_KINDS_H
#define QUINTCORE_CONDITIONS_KINDS_H

#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "conditions/condizione.h"
#include "conditions/kind_row.h"

namespace quintcore {

// The engine's own table, in kind-code order.
std::span<const KindRow> EngineKinds();
const KindRow* FindKind(std::span<const KindRow> kinds, int code);

// The number after the last point of a name (0 when none) and the leading
// number of a name, read as the C library does but saturated to 32 bits.
int32_t KindCodeOfName(std::string_view name);
int32_t LeadingNumber(std::string_view text);

// The condition of an element name from the context's kind table.
CCondizione* CreateCondition(CondContext& context, std::string_view elementName, uint32_t file,
                             EnumContext* ctx);

// The creator of a kind without variants.
template <class K>
CCondizione* CreatePlain(CondContext& context, std::string_view elementName, uint32_t,
                         EnumContext*) {
  return new (std::nothrow) K(context, elementName);
}

// A condition that is only a kind folder: it walks the folder for the
// loader (EnumFirst / EnumNext) and collects the load errors of the walk,
// and it reads the "data" of an element for the creators of kinds with
// variants, before the variant is known.
class CCondPrototype : public CCondizione {
 public:
  CCondPrototype(CondContext& context, int kindCode, std::string_view elementName = {});
  const char* GetKindName() const override { return kindName_; }
  int ReadData(uint32_t, EnumContext*) override { return 0; }
  std::vector<records::StatRec> GetStatClasses() const override { return {}; }

 private:
  const char* kindName_;
};

// The first `bytes` of an element's "data" record, read before its object
// is made (the creators of kinds with variants).
template <class R>
bool ReadElementRecord(CondContext& context, int kindCode, std::string_view elementName,
                       uint32_t file, EnumContext* ctx, R& rec, size_t bytes) {
  CCondPrototype probe(context, kindCode, elementName);
  return probe.ReadRecord(file, records::kItemData, rec, ctx, bytes) != 0;
}

}  // namespace quintcore

#endif
