// What belongs to the one open system the main window shows: its document
// handle and path, its node in the tree, its flags, the current prognosis,
// the state of its last calculation and its stored print layouts.
#pragma once

#include "quintor/records.h"

#include <QString>

#include <cstdint>

class QTreeWidgetItem;

namespace quintor {

class SystemDocument {
 public:
  QString sisPath;
  uint32_t sisHandle = 0;
  uint32_t sisMemId = 0;
  QTreeWidgetItem* sisNode = nullptr;
  QString pronPath;  // the current prognosis, empty for none
  int16_t sisModified = 0;
  int16_t col4group = 6;
  PrintLayoutRec layoutTabulato;
  PrintLayoutRec layoutProspetto;

  // The kind of the calculation last started, and whether the last one
  // finished kept statistics (-1).
  int32_t curCalcKind = 0;
  int16_t lastStatsFlag = 0;
};

// The system the main window holds; code far from that window asks here.
// Before the window exists and after it is gone, the shell keeps a standing
// document, so start-up and shutdown have one too.
SystemDocument& CurrentSystem();
// The main window takes the current system over (what start-up put there
// goes with it) and hands it back when it goes; a second window holds none.
bool HoldCurrentSystem(SystemDocument* doc);
void ReleaseCurrentSystem(SystemDocument* doc);

}  // namespace quintor
