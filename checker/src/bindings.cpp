/*
 * Forwards to the shell's Docstore, so both use one object.
 */
#include "checker/bindings.h"

namespace checker {

DocstoreApi& Docstore() { return shell::Docstore(); }

}  // namespace checker
