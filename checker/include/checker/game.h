// What tells the two checkers apart: one traits table per game, with the
// layout of its results-check files, its texts and its engine's column
// routines.
#pragma once

#include "enginecommon/column_header.h"
#include "ui/binder.h"

#include <cstdint>

namespace checker {

enum class GameId { Totogol, Totocalcio };

// Room for a record of either game, and for the entries and classes of
// either game's winning column.
inline constexpr int kMaxRecordSize = 8;
inline constexpr int kMaxWinEntries = 13;
inline constexpr int kMaxClasses = 14;
// decodeCol's output: Totogol up to 30 numbers and a 0, Totocalcio 13 masks.
inline constexpr int kDecodedSize = 31;

struct Game {
  GameId id;

  // Texts.
  const char* product;          // "Quintally": the about box and the program file's base
  const char* programFile;      // "quintally"
  const char* title;            // caption while no file is open
  const char* settingsProduct;  // whose settings key holds "Directory"
  const char* progId;
  const char* typeDescription;
  const char* extension;
  const char* helpFile;
  const char* helpCaption;
  const char* comments;         // the about box's second line

  // Results-check file layout: the root item "Magic", then per system a
  // 128-byte column-file header laid out by columnLayout, its user field
  // holding SpoglioHeaderRec, and the records after it.
  uint32_t magic;
  uint32_t recordSize;
  enginecommon::ColumnHeaderLayout columnLayout;
  int matches;          // pairings of "Squadre"
  uint32_t teamsSize;   // bytes of "Squadre"
  int slipColumns;      // columns a printed slip has room for
  int winEntries;       // entries of the winning column
  int classes;          // point classes 0..classes-1
  // Where the annul bit lies, for the search's bulk walk (the engine's
  // own test says the same: Totogol 0x80 of byte 4, Totocalcio bit 0).
  uint32_t annulByte;
  uint8_t annulMask;

  // The engine's column routines, records at the game's size.
  ui::Library& (*engine)();
  bool (*annulled)(const uint8_t* record);
  void (*setAnnulled)(uint8_t* record, bool on);
  // Totogol: ascending numbers then 0; Totocalcio: 13 sign masks.
  void (*decode)(const uint8_t* record, uint8_t (&out)[kDecodedSize]);
  // entries: Totogol match numbers with 0 for a void one; Totocalcio sign
  // flags 1, 2, 4, 8 (void). Gives the record scored against.
  void (*encodeWinning)(const uint8_t* entries, uint8_t* record);
  // counters[k] = single columns of record with k points. record and
  // winning have kMaxRecordSize readable bytes (the engine's record may be
  // longer than the file's).
  void (*points)(const uint8_t* record, const uint8_t* winning, uint32_t* counters);
};

const Game& TotogolGame();
const Game& TotocalcioGame();

}  // namespace checker
