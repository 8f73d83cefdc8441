// The tabulato: the result columns grouped into slips of 1 to 6 columns,
// each slip a framed block, the blocks in a grid of rows and columns on
// every page, page 1 below the "Riepilogo Sistema" box. One layout draws
// the preview's picture and the printed page; the columns are fetched one
// by one from the engine while it may still produce them, so a page can
// be drawn without the pages before it and nothing but the page is kept.
//
// Also the page furniture the printed listings share: the header, the
// footer, framed text blocks and the column text.
#pragma once

#include "print/target.h"
#include "printing/condbox.h"
#include "quintor/riepilogo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace quintor::printing {

// How many 8-number columns a column of 8 + k numbers stands for; 0 for a
// k outside 0..6.
int32_t CombinationsOf8(int k);

struct ColumnText {
  QString text;   // three lines split by commas, each 15 characters
  int count = 0;  // numbers of the column
};
// numbers: the engine's 16-byte column (ascending, ending with 0);
// position: the column's place in its slip, from 1.
ColumnText BuildColumnText(const uint8_t* numbers, int position);
// The lines of a comma-separated text, at most 21.
QStringList SplitTextLines(const QString& text);

// Nothing when penWidth is not positive.
void DrawRect(print::DrawTarget& target, double x, double y, double width, double height, double penWidth);
// Lines left-aligned, then the frame.
BoxSize PrintColBlock(print::DrawTarget& target, const QString& text, double x, double y, double minWidth,
                      double penWidth);
// Lines centred; the frame only when penWidth > 0.
BoxSize PrintCenteredBlock(print::DrawTarget& target, const QString& text, double x, double y, double minWidth,
                           double penWidth);

struct Margins {
  double left = 1, right = 1, top = 1, bottom = 1;
};

// The texts above the tabulato, from the settings: the contest line opens
// the summary box, the shop line goes in every page header.
struct TabulatoTitle {
  QString shopLine;
  QString contestLine;
};
TabulatoTitle BuildTabulatoTitle();
// "Ardeno - Quintor 1.00": company, product, major, minor and revision.
QString VersionText();

// Arial 12 (8 for the footer) bold, in the target's resolution; the
// target's font comes back afterwards.
void PrintPageHeader(print::DrawTarget& target, const Margins& m, const QString& text, const QString& shopLine);
void PrintPageFooter(print::DrawTarget& target, const Margins& m, const QString& text, int32_t page);

// The engine's result columns, as the tabulato fetches them.
class ResultColumns {
 public:
  virtual ~ResultColumns();
  virtual int32_t running() = 0;
  virtual int32_t initColLoop() = 0;
  // Answers as getColAt: the set's count, -1 busy, -2 not there (yet),
  // -3 no result set.
  virtual int32_t columnAt(int32_t index, uint8_t (&numbers)[16]) = 0;
};
inline constexpr int32_t kColBusy = QC_COL_BUSY;
inline constexpr int32_t kColNotThere = QC_COL_NOTTHERE;
inline constexpr int32_t kColNoSet = QC_COL_NOSET;

// Quintcore's routines, bound at their first call; tests install theirs.
ResultColumns& resultColumns();
void setResultColumns(ResultColumns* source);

// Where a page goes: the preview's picture or the printer.
struct TabulatoSurface {
  print::DrawTarget* target = nullptr;
  bool printer = false;
  std::function<void()> newPage;             // printer: the next drawing starts a page
  std::function<void()> abandon;             // printer: the document is dropped
  std::function<void()> clear;               // picture: blank it
  std::function<void(int32_t page)> pageStarted;  // printer: the printing window's page
  std::function<void(int32_t page)> pageShown;    // a page drew a column: the preview's "Pag.:"
  // printer: a column was fetched (the printing window shows the run's
  // counters).
  std::function<void()> progress;
};

class TabulatoLayout {
 public:
  TabulatoLayout();

  // The summary on page 1 and the title texts.
  RiepilogoRec summary;
  TabulatoTitle title;
  Margins margins;
  int16_t col4group = 6;
  // Set by the window when the drawing is to stop; the fetch tests it on
  // every pass.
  bool printCancel = false;
  // Lets pending events through while the engine is waited for.
  std::function<void()> processEvents;
  // Runs when a fetch is cancelled: the calculation is ended.
  std::function<void()> endCalc;

  // Layout values, as the last getTabParm left them.
  double titleH = 0, titleW = 0, colH = 0, blockW = 0, blockH = 0;
  int32_t rows = 0, cols = 0;
  double vCentre = 0, hCentre = 0, hGap = 0, vGap = 0;
  int32_t colsFirst = 0, colsPage = 0;

  // Columns a page holds below cedSpace cm kept at its top.
  int32_t getTabParm(print::DrawTarget& target, double cedSpace);
  // The page of a slip (from 1) once colsFirst and colsPage are known.
  int32_t pageOfSlip(int32_t slip) const;
  // Column index into numbers; 1 found, 0 not (no set, the run ended
  // before it, or cancelled).
  int getAcol(int32_t index, uint8_t (&numbers)[16]);
  // Page 1's summary box; false when it does not fit or was cancelled.
  bool printTabData(TabulatoSurface& s, double& dataHeight);
  // -1 when the page drew a column, else 0.
  int printTab(TabulatoSurface& s, int32_t page, double dataHeight);
  // One page; page 0 finds the page of slip groupNum and writes it back.
  int printTabulato(TabulatoSurface& s, int32_t& page, int32_t groupNum);

 private:
  void finishPage(TabulatoSurface& s, int32_t page);
  void tooSmall();
};

}  // namespace quintor::printing
