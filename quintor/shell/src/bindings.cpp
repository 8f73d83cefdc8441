#include "quintor/bindings.h"

namespace quintor {

// The libraries stay loaded until the process ends: the shell may still
// call them while other objects are destroyed at exit, and what they
// allocated stays reachable.
DocstoreApi& Docstore() { return shell::Docstore(); }

QuintcoreApi& Quintcore() {
  static QuintcoreApi* api = new QuintcoreApi;
  return *api;
}

}  // namespace quintor
