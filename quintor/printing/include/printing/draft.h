// Draft printing: reports as fixed-pitch text with a few ESC/P commands,
// sent to a dot-matrix printer as a raw spooler job in Windows-1252. The
// draft tabulato lays the result columns out as text slips side by side,
// fetching them one by one from the engine, so a result of any size is
// printed without holding it.
#pragma once

#include "printing/tabulato.h"
#include "quintor/riepilogo.h"
#include "ui/waitwindow.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;

namespace quintor::printing {

inline const QString kDraftTooSmall = QStringLiteral("Impossibile impaginare: dimensioni font/pagina non compatibili");
inline const QString kDraftNoPrinter = QStringLiteral("Impossibile usare la stampante");

struct DraftMetrics {
  int pitch = 10;        // characters per inch
  double widthIn = 0;    // printable area, inches
  double heightIn = 0;
  int chars = 0;         // characters per line
  int lines = 0;         // lines per page at 1/8 inch
  int slipsPerRow = 0;   // a slip is 16 characters wide
};
DraftMetrics ComputeDraftMetrics(double widthIn, double heightIn, int pitch);
// The 26 bytes that open every draft job.
std::string DraftInitSequence(int pitch, double heightIn);
// text centred in n characters (halves to the even side); n blanks when
// it is longer.
QString CenterDraftText(const QString& text, int n);

inline const QString kUnderlineOn = QStringLiteral("\x1b-1");
inline const QString kUnderlineOff = QStringLiteral("\x1b-0");

// One raw job at a time; a job not ended is abandoned.
class DraftJob {
 public:
  DraftJob() = default;
  ~DraftJob();
  DraftJob(const DraftJob&) = delete;
  DraftJob& operator=(const DraftJob&) = delete;

  bool open(const QString& printerName, const QString& documentName, const DraftMetrics& metrics);
  const DraftMetrics& metrics() const { return m_; }
  // The text in the code page, cut to 2047 characters, then CR LF.
  bool writeLine(const QString& text);
  bool formFeed();
  bool startPage();
  bool endPage();
  bool end();
  void abort();
  bool isOpen() const { return handle_ != 0; }

 private:
  bool write(const std::string& bytes);
  uint32_t handle_ = 0;
  DraftMetrics m_;
};

// The draft summary's two columns (the right one may be empty).
struct DraftSummaryLines {
  QStringList left, right;
};
// prospetto: the draft prospetto's variant (its "Ridotto" and "Schede"
// lines).
DraftSummaryLines BuildDraftSummaryLines(const RiepilogoRec& r, const QString& contestLine, int col4group,
                                         bool prospetto = false);

class DraftTabulato {
 public:
  RiepilogoRec summary;
  TabulatoTitle title;
  int gruppi = 6;     // columns per slip
  int col4group = 6;  // the system's columns per slip, for the summary
  bool prospettoSummary = false;
  std::function<void()> processEvents;
  // Called before each page with its number.
  std::function<void(int)> pageStarts;

  // The summary's size in characters and lines.
  int summaryWidth() const;
  int summaryHeight() const;
  // The summary's lines in a line of n characters: title, blank, rows, blank.
  QStringList summaryText(int n) const;
  // false when the summary is wider than a line.
  bool layout(const DraftMetrics& m);
  int rowsFirst() const { return rowsFirst_; }
  int rows() const { return rows_; }
  // One page; whether columns follow it.
  bool printPage(DraftJob& job, int page);
  // Pages from..to (from < 0: all) on the named printer; stop, when set,
  // is read after every page. false when nothing could be printed (the
  // message was shown).
  // startCalc, when given, runs once the job is open and laid out; false
  // abandons the job.
  bool print(const QString& printerName, const DraftMetrics& m, int from, int to,
             const std::function<bool()>& stop = nullptr, const std::function<bool()>& startCalc = nullptr);

 private:
  bool fetch(int32_t index, QStringList& cells);
  void addColumn(int32_t index, const QStringList& cells);
  bool writeBuffer(DraftJob& job, int n);

  QStringList buffer_;
  int rows_ = 0, rowsFirst_ = 0, colsPerRow_ = 0;
};

// The progress window of a print: "Pagina" with the number of the page in
// print (the label pageNumName) and "Annulla", which lets the page finish
// and then abandons the job.
class DraftStopWindow {
 public:
  DraftStopWindow(const QString& objectName, const QString& caption, const QString& cancelName,
                  const QString& pageNumName, QWidget* parent = nullptr);
  ~DraftStopWindow();
  std::function<bool()> stop();
  std::function<void(int)> page();
  std::function<void()> events();
  void showPage(const QString& text);
  ui::WaitWindow& window() { return window_; }

 private:
  ui::WaitWindow window_;
  QLabel* pageNum_;
};

// The printer dialog, then the chosen printer and its page in characters
// at the stored pitch; false when cancelled.
bool ChooseDraftPrinter(QString& printerName, DraftMetrics& metrics);

// "Stampa draft tabulato" once the shell has checked the system and filled
// the summary: the printer's choice, a kind-0 calculation of the current
// prognosis, and every page it fills.
void DraftTabulatoCommand();

}  // namespace quintor::printing
