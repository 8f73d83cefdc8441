// The routines of Docstore that the checkers call, bound at their first
// call from the libraries in the program's folder. The engines' column
// routines are in quintcore_api.h and ternacore_api.h.
#pragma once

#include "shell/docstore_api.h"

namespace checker {

using DocstoreApi = shell::DocstoreApi;

DocstoreApi& Docstore();

}  // namespace checker
