/*
 * Holds the engine's table of condition kinds and turns an element name into a condition object.
 * The text after the last point becomes a code, the code picks a row of the table that the context
 * carries, and that row's creator builds the object. A name without a usable number yields code 0,
 * and a row that is absent or has no creator ends in null instead of a call. The compile-time
 * check ties the table to the kind registry, so a new kind has to enter both together.
 */
#include "conditions/kinds.h"

#include <limits>

#include "conditions/kinds/arith.h"
#include "conditions/kinds/composites.h"
#include "conditions/kinds/distanze.h"
#include "conditions/kinds/gruppi.h"
#include "conditions/kinds/gruppi_multipli.h"
#include "conditions/kinds/posizioni.h"
#include "conditions/kinds/runs.h"
#include "conditions/kinds/cond_sequele.h"
#include "conditions/kinds/shape.h"
#include "enginecommon/cond_kinds.h"
#include "qcrecords/records.h"

namespace quintcore {

namespace {

using namespace records;

// The kinds are evaluated by the classes added to these rows; until a row
// has its creator, elements of that kind give no condition.
constexpr KindRow kEngineKinds[] = {
    {kKindGruppiCondizionati, 51, 1, false, true, &CreatePlain<CCondGruppiCondizionati>},
    {kKindCadenza, 20, 13, false, false, &CreatePlain<CCondCadenza>},
    {kKindDistanze, 14, 7, true, false, &CreateDistanze},
    {kKindInterruzioni, 20, 3, false, false, &CreateInterruzioni},
    {kKindSomme, 44, 6, true, false, &CreatePlain<CCondSomme>},
    {kKindSimmetrie, 9, 4, false, false, &CreateSimmetrie},
    {kKindResti, 21, 12, false, false, &CreatePlain<CCondResti>},
    {kKindPari, 23, 2, false, true, &CreatePlain<CCondPari>},
    {kKindSequele, 29, 9, false, false, &CreatePlain<CCondSequele>},
    {kKindPresenzaDistanze, 12, 8, false, false, &CreatePlain<CCondPresenzaDistanze>},
    {kKindTra, 6, 15, true, false, &CreatePlain<CCondTra>},
    {kKindLink, 6, 15, true, false, &CreatePlain<CCondLink>},
    {kKindRecuperi, 31, 16, true, false, &CreatePlain<CCondRecuperiOf<false>>},
    {kKindConsecutivi, 18, 5, false, false, &CreatePlain<CCondConsecutivi>},
    {kKindXLink, 31, 17, true, false, &CreatePlain<CCondRecuperiOf<true>>},
    {kKindGrupCondMultipli, 287, 11, false, true, &CreatePlain<CCondGruppiMultipli>},
    {kKindPuntoAttrazione, 17, 14, false, true, &CreatePlain<CCondPuntoAttrazione>},
    {kKindPosizioni, 259, 10, false, false, &CreatePlain<CCondPosizioni>},
};

// Keyed by the registry: one row for every condition kind.
static_assert(CoversEachKindOnce(kEngineKinds, [](const KindRow& row) { return row.code; },
                                 [](const ElementKindRow& k) { return k.role == KindRole::kCondition; }));

}  // namespace

std::span<const KindRow> EngineKinds() { return kEngineKinds; }

const KindRow* FindKind(std::span<const KindRow> kinds, int code) {
  return enginecommon::FindKindRow(kinds, code);
}

// Reading stops at the first character that is no digit, so "12.7" gives 12, and text without a
// leading number gives 0.
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // The cap after each digit keeps the next multiplication by 10 well inside 64 bits, however long
  // the text is. It sits one above the int32 maximum because the negative side reaches that far:
  // "-3000000000" ends at -2147483648, while "3000000000" is lowered to 2147483647 after the sign
  // is applied.
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1)
      v = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  }
  if (negative)
    v = -v;
  if (v > std::numeric_limits<int32_t>::max())
    v = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// "12.7" gives 7. A name that ends in a point leaves an empty text, which gives 0 like a name
// without a point.
int32_t KindCodeOfName(std::string_view name) {
  const size_t point = name.rfind('.');
  return point == std::string_view::npos ? 0 : LeadingNumber(name.substr(point + 1));
}

CCondizione* CreateCondition(CondContext& context, std::string_view elementName, uint32_t file,
                             EnumContext* ctx) {
  // The lookup uses the context's table, not EngineKinds(), so the outcome depends on the table
  // that context was given.
  const KindRow* row = FindKind(context.kinds(), KindCodeOfName(elementName));
  return row && row->create ? row->create(context, elementName, file, ctx) : nullptr;
}

// Stores the pointer to the folder name, not a copy, so that text must outlive the object.
CCondPrototype::CCondPrototype(CondContext& context, int kindCode, std::string_view elementName)
    : CCondizione(context, elementName), kindName_(KindFolderName(kindCode)) {}

}  // namespace quintcore
