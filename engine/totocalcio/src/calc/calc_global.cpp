/*
 * Returns a function-local static, so even concurrent first calls build the controller once.
 */
#include "calc_global.h"

namespace ternacore {

CCalcManager& TheCalcManager() {
  static CCalcManager manager;
  return manager;
}

}  // namespace ternacore
