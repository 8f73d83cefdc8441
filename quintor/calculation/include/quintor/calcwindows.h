// The prognosis editors wired into the shell.
#pragma once

namespace quintor {

class FPronost;

// Makes the prognosis editor known to the shell (the enabled prognosis)
// and chains the element-editor hook for the prognosis kind, keeping the
// hook already set for every other kind.
void InstallPrognosisEditors();
// The one prognosis editor window, made on first use.
FPronost& PronostEditor();
// Unloads the window (tests and shutdown).
void DropPrognosisEditors();

}  // namespace quintor
