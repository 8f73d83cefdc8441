// The consistency check: the stored conditions of the kinds that take part
// that no longer fit the enabled prognosis (its development and the
// matches it develops).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace quintor::conditions {

struct MisplacedCondition {
  QString path;
  QString name;
  int slot = 0;
  int16_t state = 0;
  bool operator==(const MisplacedCondition&) const = default;
};

// In the order of the kind table, then of the elements in their folder.
// An element whose "info" cannot be read is left out.
std::vector<MisplacedCondition> MisplacedConditions(uint32_t file, int development, const uint8_t* pronCodes);

}  // namespace quintor::conditions
