// "Taratura": the calibration of one slip printer in one orientation. A
// picture of the marks moves over a picture of the slip, a test slip goes
// to the printer, and the values can be typed in "Impostazioni". The
// caller shows the window modally, then reads bValid and GetInfo.
#pragma once

#include "printing/slipdrivers.h"
#include "printing/slipgraphic.h"

#include <QDialog>
#include <QImage>

class QLabel;

namespace quintor::printing {

// The mark preview: first mark's centre and the gaps between marks, inches.
struct PreviewGeometry {
  double x0 = 0, y0 = 0, columnGap = 0, rowGap = 0;
};

class FTaraWindow : public QDialog {
 public:
  void SetInfo(int type, const QString& device, int x, int y, int interlinea, int spaziatura, bool jet2000);
  Taratura GetInfo() const { return values_; }
  // The user chose to keep the values.
  bool bValid = false;

  // A command by its menu name or toolbar key ("Sinistra" or "Left" ...).
  void command(const QString& name);

  int orientation() const { return orientation_; }
  const GraphicCalibRec& reference() const { return reference_; }
  const PreviewGeometry& geometry() const { return geometry_; }
  const QImage& picture() const { return picture_; }

 protected:
  FTaraWindow(int orientation, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void buildControls();
  void resetPreview();
  void redraw();
  void testPrint();
  void impostaValori();
  void chiudi();

  const int orientation_;
  int type_ = kSlipGrafica;
  QString device_;
  bool jet2000_ = false;
  Taratura values_;
  GraphicCalibRec reference_;
  PreviewGeometry geometry_;
  PreviewSteps steps_;
  QImage background_;
  QImage picture_;
  QLabel* picture1_ = nullptr;
  QLabel* panel_[4] = {};
  bool closing_ = false;
};

// Horizontal slips.
class FHorzTara final : public FTaraWindow {
 public:
  explicit FHorzTara(QWidget* parent = nullptr) : FTaraWindow(kOrizzontale, parent) {}
};

// Vertical slips.
class FVertTara final : public FTaraWindow {
 public:
  explicit FVertTara(QWidget* parent = nullptr) : FTaraWindow(kVerticale, parent) {}
};

}  // namespace quintor::printing
