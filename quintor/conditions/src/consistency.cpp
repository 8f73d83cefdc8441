/*
 * Lists the conditions that fail SezCondiz for the given development and codes, going through the
 * kind table slot by slot and keeping the slot, name and state of each.
 */
#include "quintor/conditions/consistency.h"

#include "quintor/conditions/itemio.h"
#include "quintor/conditions/kinds.h"
#include "quintor/elements.h"
#include "quintor/kinds.h"

namespace quintor::conditions {

std::vector<MisplacedCondition> MisplacedConditions(uint32_t file, int development, const uint8_t* pronCodes) {
  std::vector<MisplacedCondition> out;
  const shell::ElementKindTable& table = shell::ElementKinds();
  for (int slot = 0; slot < shell::kKindSlots; ++slot) {
    const shell::ElementKindRec& k = table[size_t(slot)];
    if (k.inUse == 0 || k.nodeType != 3 || k.checkFlag == 0) continue;
    for (const QString& path : KindElements(file, QString::fromUtf8(k.name))) {
      if (SezCondiz(file, path, k.kindCode, development, pronCodes)) continue;
      InfoItemRec info;
      // The name shown comes from this record, so an element without a readable one is left out of
      // the list.
      if (!ReadInfoItem(file, path, info)) continue;
      out.push_back({path, InfoName(info), slot, ReadElementState(file, k.kindCode, path)});
    }
  }
  return out;
}

}  // namespace quintor::conditions
