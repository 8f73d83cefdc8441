/*
 * Loads one named condition with an evaluation context of its own and returns a pointer that keeps
 * both alive, or null.
 */
#include "conditions/cond_display.h"

namespace ternacore {

std::shared_ptr<CCondizione> CondDisplayGame::LoadOne(uint32_t file, const char* elementName) {
  struct Single {
    CondContext context;
    std::unique_ptr<CCondizione> cond;
  };
  auto single = std::make_shared<Single>();
  single->cond = LoadSingle(single->context, file, elementName);
  if (!single->cond)
    return nullptr;
  return std::shared_ptr<CCondizione>(single, single->cond.get());
}

}  // namespace ternacore
