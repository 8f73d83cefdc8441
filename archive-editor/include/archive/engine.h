// The game's engine, bound at run time from the program's folder: the
// temporary folder and names of the work files, and the column codecs.
// Each engine's routines are bound with the types its header declares; the
// two headers cannot meet in one file (the engines export the same names
// with other types), so each engine has a source of its own.
#pragma once

#include "ui/binder.h"

#include <cstdint>
#include <string>

namespace archive {

namespace totogol {
ui::Library& Library();
bool Bind();
void SetTempDir(const char* folder);
int32_t TempFileName(const char* prefix, char* name);
// A 7-byte column into its numbers: room for all 30 and the 0 after them.
void Decode(const uint8_t* column, uint8_t (&numbers)[31]);
// Up to eight numbers (a 0 ends them) into a 7-byte column.
void Encode(const uint8_t* numbers, uint8_t* column);
}  // namespace totogol

namespace totocalcio {
ui::Library& Library();
bool Bind();
void SetTempDir(const char* folder);
int32_t TempFileName(const char* prefix, char* name);
// 13 sign masks into a 6-byte column.
void EncodeSigns(const uint8_t (&masks)[13], uint8_t* column);
}  // namespace totocalcio

// The running game's engine.
ui::Library& EngineLibrary();
// Loads the engine and binds what the editor cannot run without.
bool BindEngine();
void SetEngineTempDir(const char* folder);

// A new work-file name from the engine ("edt" prefix), empty when the
// engine gives none.
std::string WorkFileName();

}  // namespace archive
