// Gruppi Condizionati conditions made from a column file: one element per
// column, its numbers the group, the rest of the record shared.
#pragma once

#include "quintor/conditions/itemio.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace quintor::conditions {

// The file name without folders, cut before its first ".", then to six
// characters.
QString GeneratorBaseName(const QString& path);

// One new element of the kind, its folder gone again when any step fails.
bool CreateGeneratedElement(uint32_t file, const rec::GruppiCondRec& record, const std::vector<rec::PConsRec>& rows,
                            const QString& name);

struct GenerationResult {
  bool opened = false;  // false: the file error was shown, nothing made
  int made = 0;
};

// Reads the 5-byte columns from after the header to the end of the file
// (a short last one is ignored) and makes base_1, base_2, ... progress
// gets the count every 10 columns; false from it stops after that column.
// A failed element ends the run; the ones made stay. With any made: the
// document modified, the viewer and recovery list refreshed, and the
// results out of date unless the state is 0.
GenerationResult GenerateGroups(uint32_t file, const QString& columnFile, const QString& base,
                                const rec::GruppiCondRec& record, const std::vector<rec::PConsRec>& rows,
                                const std::function<bool(int)>& progress);

}  // namespace quintor::conditions
