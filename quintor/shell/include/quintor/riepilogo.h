// The system summary ("Riepilogo Sistema") that the report entries fill
// before a tabulato, a prospetto, a draft or the slips are opened, and that
// the printing windows draw. It never leaves the program, so it is a plain
// record, not a packed one.
#pragma once

#include <QString>

#include <cstdint>

namespace quintor {

struct RiepilogoRec {
  QString sistemaName;           // the system's file name
  QString sourceFile;            // prognosis from file: its column file or the archive
  int16_t fromArchive = 0;       // -1: the prognosis from file names no column file
  int16_t resultsCurrent = 0;    // -1: current, 0: out of date
  uint32_t ridFlags = 0;         // reduction flags of the reduction type in use
  int32_t engineTotal = 0;       // word 4 of the last calculation's info block
  int16_t vinciteMultiple = 0;   // "Vincite multiple" of the reduction type in use
  int16_t partite = 0;           // matches of the prognosis (codes 1 to 4)
  int16_t sviluppoTotale = 0;    // conditioned + rid1 + rid2 + integral development
  int32_t colonne = 0;           // word 0: accepted columns
  int32_t colonneRidotte = -1;   // word 2 when the last calculation reduced, else -1
  int16_t partiteCondizionate = 0;
  int16_t sviluppoCondizionato = 0;
  int32_t colonneCondizionate = 0;
  int16_t partiteRid1 = 0;
  int16_t sviluppoRid1 = 0;
  int32_t colonneRid1 = 0;
  int16_t tipoRid1 = 0;
  int16_t partiteRid2 = 0;
  int16_t sviluppoRid2 = 0;
  int32_t colonneRid2 = 0;
  int16_t tipoRid2 = 0;
  int16_t partiteIntegrali = 0;
  int16_t sviluppoIntegrali = 0;
  uint32_t haIntegrali = 0;      // 1 when there are integral matches
  int32_t schede = 0;            // slips
  double costoTotale = 0.0;
  int16_t numQuote = 0;          // root item "numQuote"
};

}  // namespace quintor
