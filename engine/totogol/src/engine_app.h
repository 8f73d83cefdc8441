// The library's global objects: built when the library loads, destroyed
// when it unloads. Every worker thread of the library lives here, so that
// unloading stops and joins each of them before any code goes away.
#ifndef QUINTCORE_ENGINE_APP_H
#define QUINTCORE_ENGINE_APP_H

#include "enginecommon/worker_thread.h"

namespace quintcore {

struct CEngineApp {
  // State that the threads use belongs above them: members are destroyed
  // in reverse order, so the threads are joined first.
  enginecommon::WorkerThread calculationThread;
  enginecommon::WorkerThread operationThread;
  enginecommon::WorkerThread exportThread;
};

CEngineApp& App();

}  // namespace quintcore

#endif
