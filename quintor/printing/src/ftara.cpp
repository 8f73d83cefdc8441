/*
 * Runs the dialog that calibrates where marks land on a printed slip. Menu and toolbar actions
 * feed one command dispatcher, which changes the calibration values together with two preview
 * states, a record for the graphic slip type and a mark geometry for the other types. redraw then
 * paints the marks over a fixed blank slip and refreshes the status panels. A test print uses the
 * current values and puts the preview back at its start, so the picture then shows only later
 * movement. Closing passes through one yes-or-no question, whose answer is kept in bValid and in
 * the dialog result.
 */
#include "printing/ftara.h"

#include "printing/ftaraconfig.h"
#include "printing/ftaragraphic.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace quintor::printing {

namespace {

constexpr double kMarkSize = 0.083334;     // inches between two marks' edges, gaps aside
// Half of kMarkSize, so a round mark spans exactly the width of its box on the blank slip.
constexpr double kMarkRadius = 0.041667;
// Upper limits for the arrow and spacing commands; the lower limit is 0 for all four values.
// kMaximum in ftaraconfig.cpp holds the same numbers, so change both together.
constexpr int kMaxXY = 32767, kMaxInterlinea = 255, kMaxSpaziatura = 127;

// The first mark's centre and the two gaps, in inches, at which the marks sit exactly on the boxes
// that blankSlip draws.
PreviewGeometry startGeometry(int orientation) {
  if (orientation == kVerticale) return {0.25, 1.275702, 0.04633334, 0.05388889};
  return {1.270833, 1.083333, 0.05466667, 0.04633334};
}

// The slip pictures, in design twips.
QSize pictureTwips(int orientation) {
  // With 1440 twips to the inch, the vertical picture is about 3.2 by 3.33 inches.
  return orientation == kVerticale ? QSize(4605, 4800) : QSize(7530, 4560);
}

// At 15 twips per pixel this gives 1440 / 15 = 96 pixels per inch.
double pixelsPerInchX() { return 1440.0 / ui::twipsPerPixelX(); }
double pixelsPerInchY() { return 1440.0 / ui::twipsPerPixelY(); }

// The 180 centres of the preview, inches.
template <typename F>
void forEachCentre(int orientation, const PreviewGeometry& g, F f) {
  // i picks one of six pairs of lines, k the line within the pair and j one of fifteen places
  // along it. For i = 2 and k = 1 the line index is 5, counted down the slip when vertical and
  // across it when horizontal.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 15; ++j)
      for (int k = 0; k < 2; ++k) {
        if (orientation == kVerticale)
          f(g.x0 + j * (kMarkSize + g.columnGap), g.y0 + (2 * i + k) * (kMarkSize + g.rowGap));
        else
          f(g.x0 + (2 * i + k) * (kMarkSize + g.columnGap), g.y0 + j * (kMarkSize + g.rowGap));
      }
}

// A blank slip: the card and its number boxes where the marks belong.
QImage blankSlip(int orientation) {
  const QSize twips = pictureTwips(orientation);
  QImage image(ui::TwipsToPixelsX(twips.width()), ui::TwipsToPixelsY(twips.height()), QImage::Format_RGB32);
  // Dividing pixels per inch by 0.0254 gives dots per metre, and adding 0.5 rounds to the nearest,
  // so 96 becomes 3780.
  image.setDotsPerMeterX(int(pixelsPerInchX() / 0.0254 + 0.5));
  image.setDotsPerMeterY(int(pixelsPerInchY() / 0.0254 + 0.5));
  image.fill(QColor(0xf0, 0xf0, 0xf0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double px = pixelsPerInchX(), py = pixelsPerInchY();
  const QColor ink(0xd0, 0x30, 0x40);
  QRectF card = orientation == kVerticale ? QRectF(0.08 * px, 0.25 * py, 2.2 * px, 2.85 * py)
                                          : QRectF(0.25 * px, 0.25 * py, 4.7 * px, 2.85 * py);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(QColor(0xff, 0xf6, 0xe8));
  p.drawRoundedRect(card, 8, 8);
  QFont title(QStringLiteral("Arial"));
  title.setBold(true);
  // Font sizes are pixels derived from py, so the text keeps its proportion to the card at another
  // resolution.
  title.setPixelSize(int(0.2 * py));
  p.setFont(title);
  p.setPen(ink);
  p.drawText(QRectF(card.left(), card.top() + 0.08 * py, card.width(), 0.3 * py), Qt::AlignCenter,
             QStringLiteral("TOTOGOL"));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 1));
  // The boxes use the start geometry and not the window's current one, so they stay put while
  // redraw moves the marks over them.
  const PreviewGeometry g = startGeometry(orientation);
  const double half = kMarkSize / 2;
  forEachCentre(orientation, g, [&](double x, double y) {
    // The callback receives centres, so half a box is taken off to reach the top left corner.
    p.drawRect(QRectF((x - half) * px, (y - half) * py, kMarkSize * px, kMarkSize * py));
  });
  // The column numbers beside each pair of box rows.
  QFont small(QStringLiteral("Arial"));
  small.setBold(true);
  small.setPixelSize(int(0.11 * py));
  p.setFont(small);
  for (int i = 0; i < 6; ++i) {
    const QString n = QString::number(i + 1);
    if (orientation == kVerticale) {
      // The 0.5 puts the number midway between the two rows of a pair: for i = 1 it lies 2.5
      // pitches below the first row, between rows 2 and 3 counted from 0.
      const double y = g.y0 + (2 * i + 0.5) * (kMarkSize + g.rowGap);
      p.drawText(QRectF(g.x0 * px + 15 * (kMarkSize + g.columnGap) * px - 0.05 * px, (y - 0.1) * py, 0.2 * px,
                        0.2 * py),
                 Qt::AlignCenter, n);
    } else {
      const double x = g.x0 + (2 * i + 0.5) * (kMarkSize + g.columnGap);
      // The text area starts 0.3 inch above the first centres and is 0.2 inch high, so it ends
      // above the boxes.
      p.drawText(QRectF((x - 0.1) * px, (g.y0 - 0.3) * py, 0.2 * px, 0.2 * py), Qt::AlignCenter, n);
    }
  }
  return image;
}

// A non-negative number gets a space where a minus sign would stand: 5 gives " 5" and -3 gives
// "-3". The status texts rely on it for the space after the colon.
QString str(int v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v); }

// Toolbar pictures for the spacing commands: three rules and a sign.
QIcon spacingIcon(bool rows, bool plus) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  for (int n = 0; n < 3; ++n) {
    // Row spacing shows horizontal rules at y 3, 7 and 11, column spacing vertical ones at x 2, 5
    // and 8. The sign starts at x 10, to the right of both.
    if (rows)
      p.drawLine(1, 3 + 4 * n, 9, 3 + 4 * n);
    else
      p.drawLine(2 + 3 * n, 2, 2 + 3 * n, 13);
  }
  p.setPen(QPen(QColor(0, 0, 160), 2));
  p.drawLine(10, 8, 15, 8);
  if (plus) p.drawLine(12, 5, 12, 11);
  return QIcon(pm);
}

QIcon printerIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // Painting order matters: the body covers the lower edge of the first sheet, and the second
  // sheet covers the front of the body.
  p.drawRect(4, 1, 8, 5);
  p.setBrush(QColor(0x90, 0x90, 0x90));
  p.drawRect(1, 6, 14, 6);
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 8, 5);
  return QIcon(pm);
}

}  // namespace

// Prepares state and widgets without drawing the marks; the first drawing comes from SetInfo or
// showEvent.
FTaraWindow::FTaraWindow(int orientation, QWidget* parent) : QDialog(parent), orientation_(orientation) {
  setObjectName(orientation == kVerticale ? QStringLiteral("FVertTara") : QStringLiteral("FHorzTara"));
  setWindowTitle(QStringLiteral("Taratura"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  reference_ = DefaultPreviewGeometry(orientation);
  steps_ = PreviewStepsOf(type_);
  // Must come before buildControls, which takes the picture label's size from background_.
  background_ = blankSlip(orientation);
  buildControls();
  resetPreview();
}

// An action's key is both its object name and the text handed to command, so a renamed key needs
// its branch there renamed too.
void FTaraWindow::buildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* menus = new QMenuBar(this);
  root->setMenuBar(menus);
  auto add = [this](QMenu* menu, const char* name, const char* text) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    const QString key = QString::fromLatin1(name);
    a->setObjectName(key);
    // key is captured by value because the local string is gone by the time the action fires.
    connect(a, &QAction::triggered, this, [this, key] { command(key); });
  };
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  add(file, "StampaProva", "&Stampa Prova");
  file->addSeparator();
  // The closing action's key depends on the orientation; command accepts both.
  add(file, orientation_ == kVerticale ? "Close" : "Chiudi", "&Chiudi");
  QMenu* edit = menus->addMenu(QStringLiteral("&Modifica"));
  edit->setObjectName(QStringLiteral("ModificaMenu"));
  add(edit, "Sinistra", "&Sinistra");
  add(edit, "Destra", "&Destra");
  add(edit, "Su", orientation_ == kVerticale ? "S&u" : "&Su");
  add(edit, "Giu", "&Giù");
  edit->addSeparator();
  add(edit, "InterlineaPiu", "&Interlinea +");
  add(edit, "InterlineaMeno", "I&nterlinea -");
  add(edit, "SpaziaturaPiu", "S&paziatura +");
  add(edit, "SpaziaturaMeno", "Spa&ziatura -");
  edit->addSeparator();
  add(edit, "ImpostaValori", "Imposta &Valori...");

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("SSPanel1"));
  auto* bar = new QHBoxLayout(panel);
  bar->setContentsMargins(4, 2, 4, 2);
  auto* toolbar = new QToolBar(panel);
  toolbar->setObjectName(QStringLiteral("Toolbar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  struct Button {
    const char* key;
    const char* tip;
    QIcon icon;
  };
  QStyle* s = style();
  // The toolbar has keys of its own, such as Up beside the menu's Su, and command pairs them in
  // one branch. A null key stands for a separator.
  const Button buttons[] = {{"Up", "Su", s->standardIcon(QStyle::SP_ArrowUp)},
                            {"Down", "Giù", s->standardIcon(QStyle::SP_ArrowDown)},
                            {"Left", "Sinistra", s->standardIcon(QStyle::SP_ArrowLeft)},
                            {"Right", "Destra", s->standardIcon(QStyle::SP_ArrowRight)},
                            {nullptr, nullptr, {}},
                            {"Int-", "Decrementa Interlinea", spacingIcon(true, false)},
                            {"Int+", "Incrementa Interlinea", spacingIcon(true, true)},
                            {"Space-", "Decrementa Spaziatura", spacingIcon(false, false)},
                            {"Space+", "Incrementa Spaziatura", spacingIcon(false, true)},
                            {nullptr, nullptr, {}},
                            {"Test", "Prova Impostazioni", printerIcon()}};
  for (const Button& b : buttons) {
    if (!b.key) {
      toolbar->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(b.key);
    QAction* a = toolbar->addAction(b.icon, QString::fromUtf8(b.tip));
    a->setObjectName(key);
    a->setToolTip(QString::fromUtf8(b.tip));
    connect(a, &QAction::triggered, this, [this, key] { command(key); });
  }
  bar->addWidget(toolbar);
  bar->addStretch();
  root->addWidget(panel);

  picture1_ = new QLabel(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  // redraw's pictures are painted copies of background_, so they fill the label exactly.
  picture1_->setFixedSize(background_.size());
  root->addWidget(picture1_);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  for (int i = 0; i < 4; ++i) {
    panel_[i] = new QLabel(status);
    panel_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    panel_[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    status->addWidget(panel_[i], 1);
  }
  root->addWidget(status);
  // Holds the window at the layout's size hint, so the user cannot resize it.
  root->setSizeConstraint(QLayout::SetFixedSize);
}

// The given numbers go to values_, while the preview record restarts from its defaults, because
// the picture shows changes and not absolute values.
void FTaraWindow::SetInfo(int type, const QString& device, int x, int y, int interlinea, int spaziatura,
                          bool jet2000) {
  type_ = type;
  values_ = {x, y, interlinea, spaziatura};
  jet2000_ = jet2000;
  device_ = device;
  // The preview moves by the steps of the type being calibrated, which
  // need not be the one installed.
  steps_ = PreviewStepsOf(type);
  reference_ = DefaultPreviewGeometry(orientation_);
  // DefaultPreviewGeometry is told only the orientation, so the type has to be filled in
  // afterwards.
  reference_.type = int16_t(type);
  redraw();
}

// Puts the marks back on their boxes without touching values_, which makes the values reached so
// far the new baseline. With x at 12, one more Sinistra stores 13 but shows a single step.
void FTaraWindow::resetPreview() {
  geometry_ = startGeometry(orientation_);
  // Saved first because the next assignment replaces the whole record.
  const int16_t type = reference_.type;
  reference_ = DefaultPreviewGeometry(orientation_);
  reference_.type = type;
}

void FTaraWindow::redraw() {
  // Starting from a fresh copy of the blank slip removes the marks of the previous position.
  picture_ = background_;
  QPainter p(&picture_);
  p.setRenderHint(QPainter::Antialiasing);
  // The graphic type is drawn from reference_, the others from geometry_. The adjusting commands
  // update both, so either branch finds current data.
  if (type_ == kSlipGrafica) {
    print::PainterTarget target(picture_, print::kCentimetres, &p);
    DrawGraphicTestSlip(target, orientation_, reference_);
  } else {
    const double px = pixelsPerInchX(), py = pixelsPerInchY();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    forEachCentre(orientation_, geometry_, [&](double x, double y) {
      p.drawEllipse(QPointF(x * px, y * py), kMarkRadius * px, kMarkRadius * py);
    });
  }
  // Painting has to end before the image is converted, so that the pixmap gets the finished
  // picture.
  p.end();
  picture1_->setPixmap(QPixmap::fromImage(picture_));
  const QString tail = orientation_ == kOrizzontale ? QStringLiteral(" ") : QString();
  panel_[0]->setText(QStringLiteral("Taratura X:") + str(values_.x) + tail);
  panel_[1]->setText(QStringLiteral("Taratura Y:") + str(values_.y) + tail);
  panel_[2]->setText(QStringLiteral("Interlinea:") + str(values_.interlinea) + tail);
  panel_[3]->setText(QStringLiteral("Spaziatura:") + str(values_.spaziatura) + tail);
}

// Each adjusting branch tests its limit before changing anything, so at a limit values_,
// reference_ and geometry_ stay in step and nothing is redrawn. Unknown names are ignored.
void FTaraWindow::command(const QString& name) {
  Taratura& v = values_;
  GraphicCalibRec& r = reference_;
  PreviewGeometry& g = geometry_;
  // The value moves one way, the slip's picture under the marks the other.
  if (name == u"Sinistra" || name == u"Left") {
    if (v.x >= kMaxXY) return;
    // With x at 100, this stores 101, lowers the record's taraturaX by one and moves the marks one
    // step left.
    ++v.x, --r.taraturaX, g.x0 -= steps_.x;
  } else if (name == u"Destra" || name == u"Right") {
    if (v.x <= 0) return;
    --v.x, ++r.taraturaX, g.x0 += steps_.x;
  } else if (name == u"Su" || name == u"Up") {
    if (v.y >= kMaxXY) return;
    ++v.y, --r.taraturaY, g.y0 -= steps_.y;
  } else if (name == u"Giu" || name == u"Down") {
    if (v.y <= 0) return;
    --v.y, ++r.taraturaY, g.y0 += steps_.y;
  } else if (name == u"InterlineaPiu" || name == u"Int+") {
    // The plus commands lower the value and add to the gap, so their limit is 0: interlinea 10
    // becomes 9 while rowGap grows by one step.
    if (v.interlinea <= 0) return;
    --v.interlinea, ++r.interlinea, g.rowGap += steps_.interlinea;
  } else if (name == u"InterlineaMeno" || name == u"Int-") {
    if (v.interlinea >= kMaxInterlinea) return;
    ++v.interlinea, --r.interlinea, g.rowGap -= steps_.interlinea;
  } else if (name == u"SpaziaturaPiu" || name == u"Space+") {
    if (v.spaziatura <= 0) return;
    --v.spaziatura, ++r.spaziatura, g.columnGap += steps_.spaziatura;
  } else if (name == u"SpaziaturaMeno" || name == u"Space-") {
    if (v.spaziatura >= kMaxSpaziatura) return;
    ++v.spaziatura, --r.spaziatura, g.columnGap -= steps_.spaziatura;
  } else if (name == u"StampaProva" || name == u"Test") {
    // This and the next two actions do their own repainting or end the dialog, so they return
    // before the redraw below.
    testPrint();
    return;
  } else if (name == u"ImpostaValori") {
    impostaValori();
    return;
  } else if (name == u"Chiudi" || name == u"Close") {
    chiudi();
    return;
  } else {
    return;
  }
  redraw();
}

// Prints from values_, since reference_ only follows the movement of the preview.
void FTaraWindow::testPrint() {
  const TestPrintValues t{values_.y, values_.x, values_.interlinea, values_.spaziatura, type_};
  GraphicCalibRec calib;
  // The conversion keeps the number intact as long as it stays within kMaxXY, the largest 16-bit
  // signed value.
  calib.taraturaX = int16_t(values_.x);
  calib.taraturaY = int16_t(values_.y);
  calib.interlinea = int16_t(values_.interlinea);
  calib.spaziatura = int16_t(values_.spaziatura);
  calib.type = int16_t(type_);
  if (orientation_ == kOrizzontale) {
    // The routine depends on orientation as well as type. A type without a case prints nothing,
    // yet the preview is still reset below.
    switch (type_) {
      case kSlipJet2000:
      case kSlipJet1000:
      case kSlipJet600: TestPrintJetHorizontal(device_, t); break;
      case kSlipBrother: TestPrintBrother(device_, t); break;
      case kSlipSprint900: TestPrintSprint900(device_, t); break;
      case kSlipEuroSprint: TestPrintEuroSprintHorizontal(device_, t); break;
      case kSlipGrafica: PrintGraphicTestSlip(kOrizzontale, device_, calib); break;
      default: break;
    }
  } else {
    switch (type_) {
      case kSlipJet2000:
      case kSlipJet1000:
      case kSlipJet600: TestPrintJetVertical(device_, t); break;
      case kSlipEuroSprint: TestPrintEuroSprintVertical(device_, t); break;
      case kSlipGrafica: PrintGraphicTestSlip(kVerticale, device_, calib); break;
      default: break;
    }
  }
  resetPreview();
  redraw();
}

void FTaraWindow::impostaValori() {
  FTaraConfig config(this);
  config.SetValues(values_);
  const int result = ui::prompts().execDialog(config);
  // Leaving here on a cancel keeps the values and the preview as they were.
  if (result != QDialog::Accepted || !config.bValid) return;
  const Taratura typed = config.GetValues();
  // The preview moves as the arrows would have moved it to the typed values.
  const Taratura d{typed.x - values_.x, typed.y - values_.y, typed.interlinea - values_.interlinea,
                   typed.spaziatura - values_.spaziatura};
  // The differences must be taken before this line overwrites the old values. Going from x 10 to
  // 13 gives d.x = 3, so taraturaX drops by 3 and x0 by three steps.
  values_ = typed;
  reference_.taraturaX = int16_t(reference_.taraturaX - d.x);
  reference_.taraturaY = int16_t(reference_.taraturaY - d.y);
  reference_.interlinea = int16_t(reference_.interlinea - d.interlinea);
  reference_.spaziatura = int16_t(reference_.spaziatura - d.spaziatura);
  geometry_.x0 -= d.x * steps_.x;
  geometry_.y0 -= d.y * steps_.y;
  geometry_.rowGap -= d.interlinea * steps_.interlinea;
  geometry_.columnGap -= d.spaziatura * steps_.spaziatura;
  redraw();
}

// Closes on either answer: Yes gives bValid true and Accepted, anything else false and Rejected.
// Nothing is saved here.
void FTaraWindow::chiudi() {
  bValid = false;
  ui::Message m;
  m.text = QStringLiteral("Salvare impostazioni correnti?");
  m.icon = ui::Icon::Question;
  m.buttons = ui::Buttons::YesNo;
  bValid = ui::prompts().message(m, this) == ui::Answer::Yes;
  // While done runs, closeEvent and reject see this flag and let the close through instead of
  // asking again.
  closing_ = true;
  done(bValid ? Accepted : Rejected);
  closing_ = false;
}

// Makes sure the marks are drawn even if SetInfo was not called before the dialog appears.
void FTaraWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  redraw();
}

void FTaraWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // The event is refused so that chiudi can ask first and then close the dialog through done.
  event->ignore();
  chiudi();
}

// Escape arrives here by way of QDialog, so this route leads to the same question as the close
// button.
void FTaraWindow::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  chiudi();
}

}  // namespace quintor::printing
