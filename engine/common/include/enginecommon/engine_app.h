// The application object of an engine library: its one calculation
// manager, operations worker and export worker, and the state they share.
//
// Each engine builds it at its first use, as a static of its App()
// routine, and it is destroyed when the library unloads (dlclose or
// process exit), on its own and not in an order that linking fixes.
// Members go in reverse order and a base after every member, so the
// workers are stopped and joined first: the export's, then the
// operations', then the calculation's (each object joins its own worker
// when destroyed); the shared state, the base, goes last.
#ifndef ENGINECOMMON_ENGINE_APP_H
#define ENGINECOMMON_ENGINE_APP_H

namespace enginecommon {

template <class Shared, class Calculations, class Operations, class Export>
struct EngineApp : Shared {
  Calculations calculations;
  Operations operations;
  Export spoglio;
};

}  // namespace enginecommon

#endif
