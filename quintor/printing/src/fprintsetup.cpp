/*
 * Lets the user choose the slip printer's type, device and orientation, and opens the calibration
 * windows. The constructor copies the printer records out of SlipConfig, and the handlers edit
 * that copy through record(). Choosing a type brings its record into the widgets by way of
 * showType and selectDevice. The shared configuration changes when ok installs and saves the copy,
 * so cancelling drops the edits.
 */
#include "printing/fprintsetup.h"

#include "print/printers.h"
#include "printing/ftara.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace quintor::printing {

namespace {

// A slip lying (horizontal) or standing (vertical), with its mark rows.
QPixmap slipPicture(bool vertical) {
  // Both pictures hold the same marks; the sides are swapped here and the coordinates below.
  const QSize size = vertical ? QSize(34, 48) : QSize(48, 34);
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0xd0, 0x30, 0x40));
  p.setBrush(QColor(0xff, 0xf6, 0xe8));
  p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 5; ++b) {
      // Six marks run along the long side, from 6 to 38.5, and five across the short one, from 7
      // to 27, so they stay inside 48 by 34.
      const double along = 6 + a * 6.5, across = 7 + b * 5;
      p.drawEllipse(vertical ? QPointF(across, along) : QPointF(along, across), 1.3, 1.3);
    }
  return pm;
}

}  // namespace

FPrintSetup::FPrintSetup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FPrintSetup"));
  setWindowTitle(QStringLiteral("Configura Stampante"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* root = new QVBoxLayout(this);

  auto* printerFrame = new QGroupBox(QStringLiteral("Stampante:"), this);
  printerFrame->setObjectName(QStringLiteral("Frame1"));
  auto* printerLayout = new QVBoxLayout(printerFrame);
  combo1_ = new QComboBox(printerFrame);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setMinimumWidth(260);
  printerLayout->addWidget(combo1_);
  root->addWidget(printerFrame);

  auto* typeFrame = new QGroupBox(QStringLiteral("Modalità:"), this);
  typeFrame->setObjectName(QStringLiteral("Frame2"));
  auto* typeLayout = new QVBoxLayout(typeFrame);
  prnTypeCombo_ = new QComboBox(typeFrame);
  prnTypeCombo_->setObjectName(QStringLiteral("PrnTypeCombo"));
  // The type number is kept as item data, so findData and typeClicked work with the number and not
  // with the position in the list.
  for (int t = 0; t < kSlipPrinterTypeCount; ++t) prnTypeCombo_->addItem(SlipPrinterTypeName(t), t);
  typeLayout->addWidget(prnTypeCombo_);
  root->addWidget(typeFrame);

  auto* orientFrame = new QGroupBox(QStringLiteral("Orientamento: "), this);
  orientFrame->setObjectName(QStringLiteral("Frame3"));
  auto* orientLayout = new QGridLayout(orientFrame);
  auto* group = new QButtonGroup(this);
  const char* captions[2] = {"Orizzontale", "Verticale"};
  for (int o = 0; o < 2; ++o) {
    orOption_[o] = new QRadioButton(QString::fromLatin1(captions[o]), orientFrame);
    orOption_[o]->setObjectName(QStringLiteral("OrOption(%1)").arg(o));
    // The button's id is the orientation number that showType compares with the stored one.
    group->addButton(orOption_[o], o);
    image_[o] = new QLabel(orientFrame);
    image_[o]->setObjectName(QStringLiteral("Image%1").arg(o + 1));
    image_[o]->setPixmap(slipPicture(o == kVerticale));
    // A label has no clicked signal, so eventFilter watches the picture and makes it act like its
    // radio button.
    image_[o]->installEventFilter(this);
    orientLayout->addWidget(image_[o], 0, 2 * o, Qt::AlignCenter);
    orientLayout->addWidget(orOption_[o], 0, 2 * o + 1);
    // The clicked signal comes from the user and not from setChecked, so showType can set the
    // buttons without writing to the record.
    connect(orOption_[o], &QRadioButton::clicked, this, [this, o] { orientationClicked(o); });
  }
  root->addWidget(orientFrame);

  auto* buttons = new QHBoxLayout;
  auto* taraturaButton = new QPushButton(QStringLiteral("&Taratura..."), this);
  taraturaButton->setObjectName(QStringLiteral("Command3"));
  auto* okButton = new QPushButton(QStringLiteral("&Ok"), this);
  okButton->setObjectName(QStringLiteral("Command1"));
  okButton->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  buttons->addWidget(taraturaButton);
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  root->setSizeConstraint(QLayout::SetFixedSize);

  // The activated signal, too, is sent for a user's choice and not for setCurrentIndex, so filling
  // the boxes below does not run these handlers.
  connect(prnTypeCombo_, &QComboBox::activated, this, &FPrintSetup::typeClicked);
  connect(combo1_, &QComboBox::activated, this, &FPrintSetup::deviceClicked);
  connect(taraturaButton, &QPushButton::clicked, this, &FPrintSetup::taratura);
  connect(okButton, &QPushButton::clicked, this, &FPrintSetup::ok);
  connect(cancel, &QPushButton::clicked, this, &FPrintSetup::reject);

  // The devices must be listed before showType runs, because selectDevice looks the stored name up
  // in this box and gives up when it is empty.
  combo1_->addItems(print::printers().names());
  const SlipPrinterConfig& c = SlipConfig();
  type_ = c.type;
  // From here on the dialog works on its own records; records_ needs room for as many entries as
  // the configuration holds.
  std::copy(c.printers.begin(), c.printers.end(), records_.begin());
  const int index = prnTypeCombo_->findData(int(type_));
  prnTypeCombo_->setCurrentIndex(index);
  // A stored type that is not in the list gives index -1. No type is then selected, and the
  // handlers that write to the record check for this first.
  if (index >= 0) showType();
}

void FPrintSetup::showType() {
  const shell::StampanteRec& r = record();
  orOption_[0]->setEnabled(r.allowHoriz != 0);
  orOption_[1]->setEnabled(r.allowVert != 0);
  for (int o = 0; o < 2; ++o) image_[o]->setEnabled(orOption_[o]->isEnabled());
  // A stored orientation that is neither leaves both options clear.
  orOption_[0]->group()->setExclusive(false);
  // An exclusive group does not let its checked button be cleared, so the loop runs with that rule
  // off. A stored value of 2 matches neither index and leaves both buttons clear.
  for (int o = 0; o < 2; ++o) orOption_[o]->setChecked(r.orientamento == o);
  orOption_[0]->group()->setExclusive(true);
  selectDevice();
}

// Brings the device box into line with the record. If the stored name is not listed, the first
// device is shown and its name is also written to the record, so that ok saves what the user sees.
// With no devices the record keeps its name.
void FPrintSetup::selectDevice() {
  if (combo1_->count() == 0) return;
  shell::StampanteRec& r = record();
  // The match is exact, so a name that differs in case alone counts as not found.
  const int found = combo1_->findText(shell::BytesToString(r.stampante), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) {
    combo1_->setCurrentIndex(found);
    return;
  }
  combo1_->setCurrentIndex(0);
  shell::StringToBytes(combo1_->itemText(0), r.stampante);
}

void FPrintSetup::typeClicked(int index) {
  if (index < 0) return;
  type_ = int16_t(prnTypeCombo_->itemData(index).toInt());
  showType();
}

// Calling selectDevice as well makes sure the record names a listed device, if there is one.
void FPrintSetup::orientationClicked(int orientation) {
  if (prnTypeCombo_->currentIndex() < 0) return;
  record().orientamento = int16_t(orientation);
  selectDevice();
}

void FPrintSetup::deviceClicked(int index) {
  if (index < 0 || prnTypeCombo_->currentIndex() < 0) return;
  shell::StringToBytes(combo1_->itemText(index), record().stampante);
}

bool FPrintSetup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int o = 0; o < 2; ++o)
      if (watched == image_[o] && orOption_[o]->isEnabled()) {
        // Since setChecked sends no clicked signal, the handler has to be called by hand.
        // Returning true ends the event here.
        orOption_[o]->setChecked(true);
        orientationClicked(o);
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

void FPrintSetup::taratura() {
  // Calibration is not offered for this type, nor while no type is selected. It also needs one
  // orientation checked, since the values are held per orientation.
  if (type_ == kSlipVelox || prnTypeCombo_->currentIndex() < 0) return;
  int orientation = -1;
  if (orOption_[0]->isChecked())
    orientation = kOrizzontale;
  else if (orOption_[1]->isChecked())
    orientation = kVerticale;
  if (orientation < 0) return;
  shell::StampanteRec& r = record();
  const Taratura t = TaraturaOf(r, orientation);
  std::unique_ptr<FTaraWindow> window;
  if (orientation == kOrizzontale)
    window = std::make_unique<FHorzTara>(this);
  else
    window = std::make_unique<FVertTara>(this);
  window->SetInfo(type_, shell::BytesToString(r.stampante), t.x, t.y, t.interlinea, t.spaziatura,
                  type_ == kSlipJet2000);
  ui::prompts().execDialog(*window);
  // The window works on values passed to it, so the record changes only when it reports valid
  // input, and then for the chosen orientation.
  if (window->bValid) SetTaratura(r, orientation, window->GetInfo());
}

void FPrintSetup::ok() {
  // The dialog does not edit col4group, so the current value is handed back unchanged. Installing
  // comes first because the save takes no arguments and works from the shared configuration.
  InstallSlipPrinterConfig(type_, records_.data(), SlipConfig().col4group, bIsCalc, type_ == kSlipJet2000);
  SaveSlipPrinterConfig();
  accept();
}

// The flag is set after construction and before the dialog runs, because ok reads it. True means
// that ok has installed and saved the settings.
bool RunSlipPrintSetup(QWidget* parent, bool isCalc) {
  FPrintSetup dialog(parent);
  dialog.bIsCalc = isCalc;
  return ui::prompts().execDialog(dialog) == QDialog::Accepted;
}

}  // namespace quintor::printing
