// The state of the shell beside the current system and the settings: the
// main window's workspace; the services the shell reaches elsewhere are
// its seams (seams.h).
#pragma once

#include "quintor/programsettings.h"
#include "quintor/records.h"
#include "quintor/seams.h"
#include "quintor/systemdoc.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace quintor {

struct MemFileRec {
  QString name;  // canonical path
  int32_t link = -1;
  uint32_t handle = 0;
  uint32_t memId = 0;
  int16_t modified = 0;
};

// What the main window keeps across the systems it has open: the table of
// documents held in memory, its tree of open systems, the focus to give
// back, and the requests of other programs still waiting.
struct WorkspaceState {
  std::vector<MemFileRec> memFiles;
  int32_t memFreeHead = -1;
  int32_t newSisCounter = 0;

  QPointer<QTreeWidget> tree;  // the main window's tree of open systems
  QString pronEditorPath;      // the prognosis the prognosis editor shows
  QPointer<QWidget> focusControl;
  int16_t noAskUnload = 0;
  QStringList ddeQueue{QString()};
};

WorkspaceState& Workspace();

// Back to the state before start-up: no system, default settings, every
// seam unregistered (tests start each case from here).
void ResetShellGlobals();

}  // namespace quintor
