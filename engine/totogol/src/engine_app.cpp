#include "engine_app.h"

namespace quintcore {

namespace {
// A namespace-scope object: its destructor runs when the library unloads
// (dlclose or process exit) and joins the threads.
CEngineApp g_app;
}  // namespace

CEngineApp& App() { return g_app; }

}  // namespace quintcore
