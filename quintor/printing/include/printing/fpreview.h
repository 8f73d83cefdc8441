// "Anteprima di stampa" of the tabulato: it starts its own calculation of
// the current prognosis, shows the engine's counters while it works, and
// draws the pages as the columns come (a page is fetched only when it is
// shown or printed); zoom, font, printer and columns per slip change the
// next page drawn; a range of pages or all of them are printed.
#pragma once

#include "print/target.h"
#include "printing/tabulato.h"
#include "quintor/records.h"

#include <QDialog>
#include <QFont>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenuBar;
class QScrollBar;
class QTimer;
class QToolButton;

namespace print {
class GraphicJob;
}

namespace ui {
class WaitWindow;
}

namespace quintor::printing {

// "&File" and "&Visualizza" of a preview window, holding the items of the
// given keys; each item presses its toolbar button through command.
struct PreviewMenus {
  QMenu* file = nullptr;
  QMenu* vista = nullptr;
  QMap<QString, QAction*> items;  // by key
};
PreviewMenus AddPreviewMenus(QMenuBar& bar, QWidget& window, const std::function<void(const QString& key)>& command,
                             const QStringList& keys);

// The page picture of a preview window ("pct1") on a grey ground, moved by
// its two scroll bars ("HScroll1", "VScroll1"); made in the window, to be
// placed through layout().
class PreviewPicture {
 public:
  explicit PreviewPicture(QWidget& window);
  QGridLayout* layout() const { return grid_; }
  void show(const QImage& image);
  // The bars' ranges and the picture's place for the window's size: centred
  // while narrower than the ground, else from the bars' values.
  void place();

 private:
  QGridLayout* grid_;
  QWidget* viewport_;
  QLabel* pct1_;
  QScrollBar* hScroll_;
  QScrollBar* vScroll_;
};

// The toolbar buttons, menus and menu items of a preview window, by key; a
// key's button and item are enabled together.
class PreviewCommands {
 public:
  // A button named key, pressing command(key).
  QToolButton* addButton(QWidget* parent, const QString& key, const QString& text, const QString& tip,
                         const std::function<void(const QString& key)>& command);
  void setMenus(const PreviewMenus& menus) { menus_ = menus; }
  QAction* item(const QString& key) const { return menus_.items.value(key); }
  void setEnabled(const QString& key, bool enabled);
  // With false every button but "Kclose" and the menus are disabled, the
  // buttons' states kept; with true each gets the kept state back.
  void enable(bool flag);

 private:
  QMap<QString, QToolButton*> buttons_;
  PreviewMenus menus_;
  QMap<QString, bool> saved_;
};

// The hidden zoom choice of a preview window ("scalecombo", 25% to 150%).
QComboBox* AddZoomCombo(QWidget* parent);
double ZoomFactorOf(const QComboBox& zoom);
// One zoom step up or down, the zoom buttons enabled while there is a
// further step; false past either end.
bool StepZoom(QComboBox& zoom, PreviewCommands& commands, int step);

// The page drawing's font.
print::FontDesc PreviewFontDesc(const QFont& font);
// "Carattere" and "Imposta stampante" of a preview window.
std::optional<QFont> ChoosePreviewFont(const QFont& current, QWidget* owner);
bool SetupPreviewPrinter(QWidget* owner);
// The page number asked for ("Pagina:" or "Scheda:"), at most maxDigits
// long; nothing when the chooser is cancelled.
std::optional<int32_t> AskPreviewPage(const QString& title, const QString& label, QWidget* owner,
                                      const QString& name = QString(), int maxDigits = 7);
// An information box ("Pagina non esistente", "Errore pagina").
void PreviewNotice(const QString& text, const QString& title, QWidget* owner);

// Ends a graphic job; when its output could not be made, written or sent,
// says why ("Errore stampa").
void EndPrintJob(print::GraphicJob& job, QWidget* owner);

class FPreview final : public QDialog {
  Q_OBJECT

 public:
  explicit FPreview(QWidget* parent = nullptr);
  ~FPreview() override;

  // One opening: the calculation, then the window (preview) or the print
  // (print at once); the calculation is ended when it is over.
  void init();
  void exitform();
  void initscreen();
  void setfont();
  void enableMenu(bool flag);
  // Draws one page on the current target (see TabulatoLayout).
  int printTabulato(int32_t& page, int32_t groupNum);
  // A toolbar button's action, by key ("Kprint", "Knext" ...).
  void command(const QString& key);
  void timerTick();

  // Tests draw the pages on a target of their own (not owned) in place of
  // the picture.
  void setPictureTarget(print::DrawTarget* target) { testTarget_ = target; }
  int32_t currentPage() const { return currentPage_; }
  double zoomFactor() const;
  TabulatoLayout& layout() { return layout_; }
  const QImage& picture() const { return image_; }
  bool busy() const { return busy_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  void startTabulatoCalc();
  void finishCalc();
  int drawPage(int32_t& page, int32_t groupNum = 0);
  void showPicture();
  void screensetup();
  void columnsChanged(int index);
  void zoomChanged();
  void goNext();
  void goPrev();
  void goPage(bool slip);
  void zoomStep(int step);
  void print();
  void printLoop(int16_t from, int16_t to);
  void setButton(const char* key, bool enabled);
  void afterAction();

  TabulatoLayout layout_;
  int32_t currentPage_ = 1;
  bool activated_ = false;
  bool busy_ = false;
  bool unloadRequested_ = false;
  bool calcActive_ = false;  // the calculation still needs its end
  bool printing_ = false;
  bool toPrinter_ = false;
  CalcInfoRec calcInfo_;
  QFont font_;
  print::DrawTarget* testTarget_ = nullptr;
  std::unique_ptr<print::ImageTarget> pictureTarget_;
  QImage image_;
  ui::WaitWindow* stop_ = nullptr;  // the print's window while it runs

  std::unique_ptr<PreviewPicture> page_;
  QWidget* panel_;
  QComboBox* combo1_;
  QComboBox* scaleCombo_;
  PreviewCommands commands_;
  QLabel* panelInt_;
  QLabel* panelCol_;
  QLabel* panelRid_;
  QLabel* panelGrp_;
  QLabel* panelPag_;
  QLabel* panelZoom_;
  QTimer* timer1_;
};

}  // namespace quintor::printing
