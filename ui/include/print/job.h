// A graphic print job on Qt's printer. Everything is drawn into a
// temporary PDF first: a PDF output file receives it only when the job
// ends, a real printer gets it submitted whole at the end. So an aborted
// job leaves nothing behind, a job that drew nothing sends nothing, and a
// page break only becomes a page when something is drawn after it. A
// folder printer gets the PDF as one job, a file in its folder.
#pragma once

#include "print/target.h"

#include <QString>

#include <memory>

class QPrinter;

namespace print {

class GraphicJob {
 public:
  // printer keeps the user's choice (a printer name or a PDF file name);
  // it is used for the page size and settings and restored at the end.
  GraphicJob(QPrinter& printer, const QString& title);
  ~GraphicJob();  // a job not ended is aborted
  GraphicJob(const GraphicJob&) = delete;
  GraphicJob& operator=(const GraphicJob&) = delete;

  // The page in centimetres over the printable area.
  DrawTarget& target();
  // The next drawing starts a new page.
  void newPage();
  // The page being drawn, from 1 (pending breaks counted).
  int page() const;
  // Pages that received a drawing.
  int pagesDrawn() const;
  bool started() const;

  // Closes the document and hands it over; false when nothing was drawn
  // (nothing is sent) or the output could not be written or submitted.
  bool end();
  void abort();
  // What went wrong at end(), in Italian, for the caller's message.
  QString error() const;

 private:
  bool sendToFolder(const QString& spool);
  class Target;
  struct State;
  std::unique_ptr<State> s_;
  std::unique_ptr<Target> target_;
};

}  // namespace print
