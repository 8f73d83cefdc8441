// The settings of the whole program, read at start-up and changed by the
// settings dialog: the folders of the user's data, the current draw, the
// print fonts and the confirmations.
#pragma once

#include "shell/settings.h"

#include <QString>

#include <cstdint>

namespace quintor {

struct ProgramSettings {
  int16_t memoryMode = 0;  // -1 memory mode, read once at start-up

  QString dirSistemi;
  QString pathRiduttori;
  QString pathSpoglio;
  QString dirColonne;
  QString pathStorico;

  shell::ConcorsoRec concorso{};
  shell::FontPrintRec fontPrint = shell::DefaultFontPrint();
  int16_t draftPrint = shell::kDefaultDraftPrint;
  int16_t confirmFlag = shell::kDefaultConfirmFlag;
  int16_t viewerMode = shell::kDefaultViewerMode;
};

ProgramSettings& AppSettings();

inline bool MemoryMode() { return AppSettings().memoryMode != 0; }

}  // namespace quintor
