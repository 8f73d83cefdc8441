// "Stampa su Spoglio": the current system's final columns stored under its
// contest in the results-check file, the engine writing the columns.
#pragma once

#include <QString>

#include <cstdint>

namespace quintor::printing {

inline constexpr uint32_t kMagicSpoglio = 0xF010FDEDu;

// "Concorso 12 del 21-03-1999".
QString SpoglioFolderName(int contest, const QString& dateText);

// Stores the system of CurrentSystem().sisPath in AppSettings().pathSpoglio under the
// contest of AppSettings().concorso, dateText being the contest date shown. False
// when nothing was stored (the user was told, or answered No).
bool WriteSystemToSpoglio(const QString& dateText);

// Writes the contest's team names as the folder's "Squadre".
bool WriteSquadre(uint32_t file, const QString& folder);

}  // namespace quintor::printing
