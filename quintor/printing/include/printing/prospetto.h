// The prospetto: page 1 with the logo, the "Riepilogo Sistema" box and
// the prognosis box, then the boxes of the system's conditions flowed in
// rows, page after page, each run of one kind opened by its kind label.
// A table of page starts lets any page be drawn after only measuring the
// ones before it; the preview and the printer share the layout.
#pragma once

#include "printing/condbox.h"
#include "printing/tabulato.h"
#include "quintor/riepilogo.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace quintor::printing {

inline const QString kProspettoTooSmall =
    QStringLiteral("Impossibile impaginare prospetto. Cambiare font o tipo di pagina.");

// Where a page goes.
struct ProspettoSurface {
  // Boxes, labels and the summary are measured and drawn here.
  print::DrawTarget* target = nullptr;
  // The gaps between boxes and rows come from the printer's font even on
  // the preview; nullptr: the target.
  print::DrawTarget* printer = nullptr;
  bool isPrinter = false;
  std::function<void()> clear;                   // the picture: blank it
  std::function<void(const QString&)> status;    // "Pag:  3"
  std::function<void()> processEvents;
};

// The program's picture on page 1.
QImage ProspettoLogo();

// The current system's document opened again when a print left it closed
// and no calculation holds it; false when it could not be (message shown).
bool ReopenClosedSistema();

class ProspettoLayout {
 public:
  ProspettoLayout();

  RiepilogoRec summary;
  TabulatoTitle title;
  Margins margins{0.75, 0.75, 1, 1};
  double zoom = 1;  // the labels' fonts; 1 on the printer
  CondListRec list{};
  QImage logo;
  // The message box's title.
  QString programTitle = QStringLiteral("Quintor");

  void resetPages();
  // Lays out the pages before page as needed, then page itself, drawn
  // when draw is on. -1: laid out and further pages follow; 0: the last
  // page, no such page, or it could not be laid out.
  int printProspetto(ProspettoSurface& s, int32_t page, bool draw = true);
  // -1 when page is known to exist and no page before it ended the list.
  int legalPage(int32_t page) const;
  // After printProspetto: whether page was found to be the last or
  // missing (the preview disables "Knext").
  bool lastShown() const { return lastShown_; }

 private:
  enum class PageEnd { More, Last, Failed };
  struct Start {
    enum State { Unknown, At, End } state = Unknown;
    CondIndexRec index{};
  };
  PageEnd layoutPage(ProspettoSurface& s, int32_t page, CondIndexRec& index);
  void failed();

  // Entry 0 is page 1's start; entry k what follows page k: the start of
  // page k+1, or End when the list ended on page k.
  std::vector<Start> starts_;
  bool realPrint_ = false;
  bool lastShown_ = false;
};

}  // namespace quintor::printing
