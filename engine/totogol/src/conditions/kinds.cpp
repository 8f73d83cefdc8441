#include "conditions/kinds.h"

#include <limits>

#include "qcrecords/records.h"

namespace quintcore {

namespace {

using namespace records;

// The kinds are evaluated by the classes added to these rows; until a row
// has its creator, elements of that kind give no condition.
constexpr KindRow kEngineKinds[] = {
    {kKindGruppiCondizionati, 51, 1, false, true, nullptr},
    {kKindCadenza, 20, 13, false, false, nullptr},
    {kKindDistanze, 14, 7, true, false, nullptr},
    {kKindInterruzioni, 20, 3, false, false, nullptr},
    {kKindSomme, 44, 6, true, false, nullptr},
    {kKindSimmetrie, 9, 4, false, false, nullptr},
    {kKindResti, 21, 12, false, false, nullptr},
    {kKindPari, 23, 2, false, true, nullptr},
    {kKindSequele, 29, 9, false, false, nullptr},
    {kKindPresenzaDistanze, 12, 8, false, false, nullptr},
    {kKindTra, 6, 15, true, false, nullptr},
    {kKindLink, 6, 15, true, false, nullptr},
    {kKindRecuperi, 31, 16, true, false, nullptr},
    {kKindConsecutivi, 18, 5, false, false, nullptr},
    {kKindXLink, 31, 17, true, false, nullptr},
    {kKindGrupCondMultipli, 287, 11, false, true, nullptr},
    {kKindPuntoAttrazione, 17, 14, false, true, nullptr},
    {kKindPosizioni, 259, 10, false, false, nullptr},
};

}  // namespace

std::span<const KindRow> EngineKinds() { return kEngineKinds; }

const KindRow* FindKind(std::span<const KindRow> kinds, int code) {
  for (const KindRow& row : kinds) {
    if (row.code == code)
      return &row;
  }
  return nullptr;
}

int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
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

int32_t KindCodeOfName(std::string_view name) {
  const size_t point = name.rfind('.');
  return point == std::string_view::npos ? 0 : LeadingNumber(name.substr(point + 1));
}

CCondizione* CreateCondition(CondContext& context, std::string_view elementName, uint32_t file,
                             EnumContext* ctx) {
  const KindRow* row = FindKind(context.kinds(), KindCodeOfName(elementName));
  return row && row->create ? row->create(context, elementName, file, ctx) : nullptr;
}

CCondPrototype::CCondPrototype(CondContext& context, int kindCode, std::string_view elementName)
    : CCondizione(context, elementName), kindName_(KindFolderName(kindCode)) {}

}  // namespace quintcore
