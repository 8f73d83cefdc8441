// The prognosis editors wired into the shell.
#pragma once

namespace quintor {

class FPronFile;
class FPronost;

// Makes the prognosis editor known to the shell (the enabled prognosis)
// and registers the editors of the two prognosis kinds with it.
void InstallPrognosisEditors();
// The one prognosis editor window, made on first use.
FPronost& PronostEditor();
// The one prognosis-from-a-file window, made on first use.
FPronFile& PronFileEditor();
// Unloads the window (tests and shutdown).
void DropPrognosisEditors();

}  // namespace quintor
