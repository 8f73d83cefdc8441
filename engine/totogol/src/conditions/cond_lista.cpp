#include "conditions/cond_lista.h"

#include <new>

#include "conditions/condizione.h"

namespace quintcore {

CCondLista::CCondLista() = default;

CCondLista::~CCondLista() = default;

int CCondLista::Append(CCondizione* condition) {
  if (!condition)
    return 0;
  try {
    conditions_.emplace_back(condition);
  } catch (const std::bad_alloc&) {
    // A failed emplace_back never adopted the pointer: it is still the caller's.
    errors |= kListErrorMemory;
    return 0;
  }
  return 1;
}

CCondizione* CCondLista::GetAt(int32_t position) const {
  if (position < 0 || position >= count())
    return nullptr;
  return conditions_[static_cast<size_t>(position)].get();
}

CCondizione* CCondLista::FindByName(std::string_view elementName) const {
  for (const auto& c : conditions_) {
    if (c->GetElementName() == elementName)
      return c.get();
  }
  return nullptr;
}

}  // namespace quintcore
