// What tells the two editors apart: one table per game. Quintarch edits the
// Totogol archive (.qav), Ternarch the Totocalcio one (.tav); everything
// else is the same program.
#pragma once

#include <QString>

#include <cstdint>

namespace archive {

enum class Game { Totogol, Totocalcio };

struct GameTraits {
  Game game;
  const char* product;            // caption, channel name, clipboard format
  const char* engineLibrary;
  const char* settingsProduct;    // "Software\Ardeno\<this>\1.0"
  const char* helpFile;
  const char* comments;           // the about box's second line
  const char* progId;
  const char* typeDescription;
  const char* archiveExtension;   // with the dot
  const char* shellNewTemplate;
  const char* columnExtension;
  uint32_t columnMagic;
  uint32_t workRecordSize;        // bytes of one work-file record
  int rows;                       // numbers or matches of a column
  const char* saveHistCaption;    // the "Salva come..." item of the archive
  const char* saveHistName;
  const char* saveColName;
  const char* appInfoCaption;
};

inline constexpr GameTraits kQuintarch{
    Game::Totogol,
    "Quintarch",
    "libquintcore.so",
    "Quintor",
    "quintor.hlp",
    "Editor Archivi Storici  Quintor.",
    "Quintor.Storico",
    "Quintor File Storico",
    ".qav",
    "Quintor-Storico.qav",
    ".qcf",
    0xF010F9AAu,
    12,
    8,
    "File Storico",
    "mnuFSaveAsHistoryFile",
    "mnuFSaveAsColFile",
    "Informazioni su....",
};

inline constexpr GameTraits kTernarch{
    Game::Totocalcio,
    "Ternarch",
    "libternacore.so",
    "Ternal",
    "ternal.hlp",
    "Editor Archivi Storici Ternal.",
    "Ternal.Storico",
    "Ternal File Storico",
    ".tav",
    "Ternal-Storico.tcf",
    ".tcf",
    0x8010F9AAu,
    21,
    13,
    "Storico",
    "mnuFSaveHist",
    "mnuFSaveCol",
    "Informazioni su...",
};

// The game of the running program; the tests switch it.
const GameTraits& G();
void SetGame(const GameTraits& traits);
inline bool IsTotogol() { return G().game == Game::Totogol; }

inline QString Product() { return QString::fromLatin1(G().product); }

}  // namespace archive
