/*
 * Keeps the one application object in a function-local static, which C++ initialises once even
 * when threads race.
 */
#include "engine_app.h"

namespace ternacore {

CEngineApp& App() {
  static CEngineApp app;
  return app;
}

}  // namespace ternacore
