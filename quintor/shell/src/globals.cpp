#include "quintor/globals.h"

namespace quintor {

ShellGlobals& G() {
  static ShellGlobals globals;
  return globals;
}

void ResetShellGlobals() { G() = ShellGlobals{}; }

}  // namespace quintor
