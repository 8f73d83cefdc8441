// The library's one calculation controller, built at the first use and
// destroyed (its worker stopped and joined) when the library is unloaded.
#ifndef TERNACORE_CALC_CALC_GLOBAL_H
#define TERNACORE_CALC_CALC_GLOBAL_H

#include "calc_manager.h"

namespace ternacore {

CCalcManager& TheCalcManager();

}  // namespace ternacore

#endif
