/*
 * Builds the one application object on first use; C++ guarantees a single initialisation across
 * threads.
 */
#include "engine_app.h"

namespace quintcore {

CEngineApp& App() {
  static CEngineApp app;
  return app;
}

}  // namespace quintcore
