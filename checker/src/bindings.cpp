#include "checker/bindings.h"

namespace checker {

// The libraries stay loaded until the process ends: windows destroyed at
// exit may still close a file through them.
DocstoreApi& Docstore() { return shell::Docstore(); }

QuintcoreApi& Quintcore() {
  static QuintcoreApi* api = new QuintcoreApi;
  return *api;
}

TernacoreApi& Ternacore() {
  static TernacoreApi* api = new TernacoreApi;
  return *api;
}

}  // namespace checker
