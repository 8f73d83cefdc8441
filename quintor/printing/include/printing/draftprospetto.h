// The prospetto as fixed-pitch text on the draft printer: the summary,
// the prognosis box and the boxes of the conditions, set side by side in
// bands of text lines under their kind labels and drawn with bars and
// underlining.
#pragma once

#include "printing/condlist.h"
#include "printing/draft.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quintor::printing {

// A label or a box as lines of text; its width in printed characters
// (the underline sequences take none).
struct DraftBlock {
  int width = 0;
  int height = 0;
  QStringList lines;
};

// The kind name's words, one a line, each centred in the longest.
DraftBlock DraftKindLabel(const QString& kind);
// The box of the list's current condition.
DraftBlock DraftCondBox(CondListSource& source, CondListRec& list, const CondBoxInfoRec& info);

class DraftProspetto {
 public:
  static constexpr int kBufferLines = 100;

  DraftTabulato summary;  // its summary and titles only
  CondListRec list{};
  std::function<void()> processEvents;
  // Called before each page after the first with its number.
  std::function<void(int)> pageStarts;

  DraftProspetto() { summary.prospettoSummary = true; }
  // One page; whether boxes follow it. index is where the page's walk
  // starts and where the next one's begins; the prognosis comes first.
  bool printPage(DraftJob& job, int page, CondIndexRec& index);
  // The whole job on the named printer; stop is read after every page
  // and abandons the job. false when the job was refused (the message
  // was shown).
  bool print(const QString& printerName, const DraftMetrics& m, const std::function<bool()>& stop = nullptr);

 private:
  bool pronPending_ = true;
};

// "Stampa draft prospetto" once the shell has checked the system and
// filled the summary: the printer's choice, then every page.
void DraftProspettoCommand();
// The job on a chosen printer under its progress window; the system's
// document is opened again when it was left closed.
void PrintDraftProspetto(const QString& printerName, const DraftMetrics& metrics);

}  // namespace quintor::printing
