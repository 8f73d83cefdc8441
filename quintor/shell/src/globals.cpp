#include "quintor/globals.h"

namespace quintor {

namespace {

// The shell's objects; the current system among them only while no main
// window holds it.
struct ShellState {
  SystemDocument system;
  ProgramSettings settings;
  WorkspaceState workspace;
};

ShellState& state() {
  static ShellState s;
  return s;
}

SystemDocument* held = nullptr;

}  // namespace

SystemDocument& CurrentSystem() { return held != nullptr ? *held : state().system; }

bool HoldCurrentSystem(SystemDocument* doc) {
  if (held != nullptr) return false;
  *doc = state().system;
  held = doc;
  return true;
}

void ReleaseCurrentSystem(SystemDocument* doc) {
  if (held != doc) return;
  state().system = *doc;
  held = nullptr;
}

ProgramSettings& AppSettings() { return state().settings; }
WorkspaceState& Workspace() { return state().workspace; }

void ResetShellGlobals() {
  state() = ShellState{};
  ResetSeams();
  if (held != nullptr) *held = SystemDocument{};
}

}  // namespace quintor
