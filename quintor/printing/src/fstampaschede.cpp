/*
 * Shows the columns of the current system as slips, with the contest's data, and lets the user
 * browse, print or store them. init launches a calculation and then, by PrintMode, runs the
 * window, prints, or writes to the spoglio. Slips are numbered from 0, and slip s holds groups()
 * columns starting at s * groups(). LoadSched may wait for columns still being calculated, so
 * commands are disabled meanwhile and a close is put off through cancel_ and unloadRequested_. A
 * timer keeps the slip count current and reports calculation errors, and finishCalc ends the
 * calculation once.
 */
#include "printing/fstampaschede.h"

#include "print/printers.h"
#include "printing/fprintingdlg.h"
#include "printing/fprintoptions.h"
#include "printing/slipdrivers.h"
#include "printing/slipview.h"
#include "printing/spoglio.h"
#include "printing/tabulato.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/globals.h"
#include "quintor/icons.h"
#include "quintor/reports.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace quintor::printing {

namespace {

constexpr int kTwipsPerPixel = 15;
// Sizes are given in twips, 15 to a pixel at 96 dots per inch. The width is exactly 503 pixels;
// the height of 333 drops a fraction.
constexpr int kPictureWidth = 7545 / kTwipsPerPixel;
constexpr int kPictureHeight = 5000 / kTwipsPerPixel;
constexpr int kLabelLine = 15;
// The matches' teams beside the slip, one line per match.
constexpr int kTeamsLeft = kPictureWidth + 8;
constexpr int kTeamLine = 10;
constexpr int kTeamWidth = 118;
constexpr int kDigitWidth = 14, kDigitHeight = 20;

int px(int twips) { return twips / kTwipsPerPixel; }

// Starts empty, so PrintSetup tests the handler before calling it.
SlipPrintSetupHandler& SetupHandler() {
  static SlipPrintSetupHandler handler;
  return handler;
}

// The digit d of the contest's boxes.
QImage DigitImage(int d) {
  QImage image(kDigitWidth, kDigitHeight, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  QPainter p(&image);
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(15);
  f.setBold(true);
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, QString::number(d));
  return image;
}

// The printer with a gear over its corner.
QIcon SetupIcon() {
  QPixmap pm = ToolbarIcon(QStringLiteral("TBPrint")).pixmap(24, 24);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(250, 200, 60));
  p.drawEllipse(QRectF(12.5, 12.5, 10, 10));
  p.setBrush(QColor(60, 60, 60));
  p.drawEllipse(QRectF(16, 16, 3, 3));
  return QIcon(pm);
}

// ImgNumbers: digit d at d.
const std::vector<QPixmap>& ImgNumbers() {
  // Built at the first call and then kept. A pixmap needs the running application object, so these
  // cannot be made at program start.
  static const std::vector<QPixmap> images = [] {
    std::vector<QPixmap> out;
    for (int d = 0; d < 10; ++d) out.push_back(QPixmap::fromImage(DigitImage(d)));
    return out;
  }();
  return images;
}

// The empty slip: two sub-columns of 15 boxes under each of the six columns.
QImage BlankSlip() {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  image.fill(QColor(255, 250, 235));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(200, 40, 40));
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(9);
  p.setFont(f);
  for (int c = 0; c < 6; ++c) {
    p.drawText(QRect(px(2866 + 420 * c + 105) - 14, px(1806) - 26, 28, 12), Qt::AlignCenter,
               QStringLiteral("%1").arg(c + 1));
    for (int s = 0; s < 2; ++s)
      for (int r = 0; r < 15; ++r) {
        // Centres are worked out in twips and converted last. For c = 1, s = 1, r = 2 they are
        // 3496 and 2226, which give pixel 233, 148. DrawSlipColumn converts its marks through the
        // same px, so a change of scale must reach both.
        const QPoint centre(px(2866 + 420 * c + 210 * s), px(1806 + 210 * r));
        p.drawRect(QRect(centre - QPoint(5, 5), QSize(10, 10)));
      }
  }
  // The left numbers run from 1 to 15 and the right ones from 16 to 30, one pair to a row: row 0
  // reads 1 and 16.
  for (int r = 0; r < 15; ++r) {
    p.drawText(QRect(px(2866) - 30, px(1806 + 210 * r) - 6, 20, 12), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(r + 1));
    p.drawText(QRect(px(2866 + 420 * 5 + 210) + 12, px(1806 + 210 * r) - 6, 20, 12),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(r + 16));
  }
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 8, kPictureWidth, 20), Qt::AlignCenter, QStringLiteral("TOTOGOL"));
  f.setPixelSize(10);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(12, 8, 60, kDigitHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Concorso"));
  return image;
}

}  // namespace

void SetSlipPrintSetupHandler(SlipPrintSetupHandler handler) { SetupHandler() = std::move(handler); }

FStampaSchede::FStampaSchede(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FStampaSchede"));
  setWindowTitle(QStringLiteral("Stampa Schede"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  buildControls();
  LoadSlipPrinterConfig();
  // A confirmed printer setup starts this window's calculation again.
  SetSlipCalcStarter([this] {
    // The old calculation is ended before a new one is launched; if it has already ended, the
    // first call does nothing.
    finishCalc();
    StartSlipCalc();
  });
}

FStampaSchede::~FStampaSchede() {
  // The starter holds this window's pointer, so it must be removed before the window goes, or a
  // later setup would call into a destroyed object.
  SetSlipCalcStarter(nullptr);
  finishCalc();
}

void FStampaSchede::buildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* menus = new QMenuBar(this);
  root->setMenuBar(menus);
  // Menu entries and toolbar buttons both end in command with a text key, so the two share one
  // handling. The caller decides whether the action also joins commands_, the set that
  // EnableSlipCommands switches.
  auto addAction = [this](QMenu* menu, const QString& name, const QString& text, const QString& key) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, key] { command(key); });
    return a;
  };
  QMenu* file = menus->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  commands_.push_back(addAction(file, QStringLiteral("FilePrintSetup"), QStringLiteral("&Imposta Stampante..."),
                                QStringLiteral("Setup")));
  commands_.push_back(addAction(file, QStringLiteral("FilePrint"), QStringLiteral("&Stampa..."), QStringLiteral("Print")));
  commands_.push_back(addAction(file, QStringLiteral("FilePrintSpoglio"), QStringLiteral("Stampa su S&poglio"),
                                QStringLiteral("Spoglio")));
  file->addSeparator();
  // Left out of commands_, so leaving stays possible while a slip is being fetched.
  addAction(file, QStringLiteral("FileExit"), QStringLiteral("&Esci"), QStringLiteral("Close"));
  schedaMenu_ = menus->addMenu(QStringLiteral("&Scheda"));
  schedaMenu_->setObjectName(QStringLiteral("SchedaMenu"));
  addAction(schedaMenu_, QStringLiteral("PrevScheda"), QStringLiteral("&Precedente"), QStringLiteral("Prev"));
  addAction(schedaMenu_, QStringLiteral("NextScheda"), QStringLiteral("&Successiva"), QStringLiteral("Next"));
  addAction(schedaMenu_, QStringLiteral("FirstScheda"), QStringLiteral("P&rima"), QStringLiteral("First"));
  addAction(schedaMenu_, QStringLiteral("LastScheda"), QStringLiteral("&Ultima"), QStringLiteral("Last"));
  addAction(schedaMenu_, QStringLiteral("ChooseScheda"), QStringLiteral("S&eleziona..."), QStringLiteral("At"));

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("SSPanel1"));
  auto* bar = new QHBoxLayout(panel);
  bar->setContentsMargins(4, 2, 4, 2);
  combo1_ = new QComboBox(panel);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  for (int g = 1; g <= 6; ++g) combo1_->addItem(QString::number(g), g);
  combo1_->setToolTip(QStringLiteral("Colonne per scheda"));
  bar->addWidget(combo1_);
  auto* toolbar = new QToolBar(panel);
  toolbar->setObjectName(QStringLiteral("Toolbar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  struct Button {
    const char* key;
    QStyle::StandardPixmap icon;
    const char* tip;
  };
  const Button buttons[] = {{"Print", QStyle::SP_FileIcon, "Stampa Schede"},
                            {"Setup", QStyle::SP_FileDialogDetailedView, "Imposta Stampante"},
                            {"Spoglio", QStyle::SP_DialogSaveButton, "Stampa su Spoglio"},
                            {nullptr, QStyle::SP_CustomBase, nullptr},
                            {"Prev", QStyle::SP_ArrowLeft, "Scheda Precedente"},
                            {"Next", QStyle::SP_ArrowRight, "Prossima Scheda"},
                            {nullptr, QStyle::SP_CustomBase, nullptr},
                            {"First", QStyle::SP_MediaSkipBackward, "Prima Scheda"},
                            {"Last", QStyle::SP_MediaSkipForward, "Ultima Scheda"},
                            {nullptr, QStyle::SP_CustomBase, nullptr},
                            {"At", QStyle::SP_FileDialogContentsView, "Seleziona Scheda"}};
  // An entry without a key becomes a separator and takes no place in commands_.
  for (const Button& b : buttons) {
    if (!b.key) {
      toolbar->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(b.key);
    QIcon icon = style()->standardIcon(b.icon);
    if (key == QLatin1String("Print")) icon = ToolbarIcon(QStringLiteral("TBPrint"));
    if (key == QLatin1String("Setup")) icon = SetupIcon();
    QAction* a = toolbar->addAction(icon, QString::fromUtf8(b.tip));
    a->setObjectName(key);
    a->setToolTip(QString::fromUtf8(b.tip));
    connect(a, &QAction::triggered, this, [this, key] { command(key); });
    commands_.push_back(a);
  }
  // Index 5 is the toolbar's Spoglio button: the three menu actions hold 0 to 2, then come Print
  // at 3 and Setup at 4. Adding an action before it shifts this number.
  if (auto* spoglio = qobject_cast<QToolButton*>(toolbar->widgetForAction(commands_[5])))
    spoglio->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addWidget(toolbar);
  bar->addStretch();
  root->addWidget(panel);

  auto* area = new QWidget(this);
  area->setFixedSize(kTeamsLeft + 22 + 2 * kTeamWidth + 6, kPictureHeight + 6 * kLabelLine + 8);
  picture1_ = new QLabel(area);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setGeometry(0, 0, kPictureWidth, kPictureHeight);
  for (int i = 0; i < 2; ++i) {
    picture2_[i] = new QLabel(area);
    picture2_[i]->setObjectName(QStringLiteral("Picture2_%1").arg(i));
    picture2_[i]->setGeometry(66 + i * (kDigitWidth + 2), 8, kDigitWidth, kDigitHeight);
  }
  auto* matches = new QLabel(QStringLiteral("Partite"), area);
  matches->setGeometry(kPictureWidth, 0, area->width() - kPictureWidth, kPictureHeight);
  matches->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  matches->setContentsMargins(0, 6, 0, 0);
  matches->setStyleSheet(QStringLiteral("background: rgb(255, 250, 235); color: rgb(200, 40, 40);"));
  QFont teams(QStringLiteral("Arial"));
  teams.setPixelSize(9);
  // Thirty lines of 10 pixels end 8 above the picture's bottom edge, so the first starts at 333 -
  // 300 - 8 = 25.
  const int top = kPictureHeight - 30 * kTeamLine - 8;
  for (int m = 0; m < 30; ++m) {
    auto* number = new QLabel(QString::number(m + 1), area);
    number->setFont(teams);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setGeometry(kTeamsLeft, top + m * kTeamLine, 18, kTeamLine);
    for (int side = 0; side < 2; ++side) {
      auto* l = new QLabel(area);
      // Match m owns labels 2m and 2m + 1, the order ShowContest fills them in; match 4 has 8 and
      // 9.
      l->setObjectName(QStringLiteral("TeamName_%1").arg(2 * m + side));
      l->setFont(teams);
      l->setGeometry(kTeamsLeft + 22 + side * kTeamWidth, top + m * kTeamLine, kTeamWidth - 4, kTeamLine);
      teamName_.push_back(l);
    }
  }
  lData_ = new QLabel(area);
  lData_->setObjectName(QStringLiteral("LData"));
  lData_->setGeometry(kPictureWidth - 132, 8, 120, 20);
  lData_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(8.25);
  // Three labels for each of six columns. Column c owns 3c to 3c + 2, so column 2 has 6, 7 and 8,
  // and DrawSlipColumn counts on this order.
  for (int i = 0; i < 18; ++i) {
    auto* l = new QLabel(area);
    l->setObjectName(QStringLiteral("Label1_%1").arg(i));
    l->setFont(small);
    label1_.push_back(l);
  }
  // A column's three labels follow one another on a line of its own.
  for (int c = 0; c < 6; ++c)
    for (int part = 0; part < 3; ++part)
      label1_[size_t(3 * c + part)]->setGeometry(24 + part * 125, kPictureHeight + 4 + c * kLabelLine, 125, 14);
  root->addWidget(area);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  panelScheda_ = new QLabel(status);
  panelScheda_->setObjectName(QStringLiteral("Scheda"));
  panelPrinter_ = new QLabel(status);
  panelPrinter_->setObjectName(QStringLiteral("Printer"));
  panelOrient_ = new QLabel(status);
  panelOrient_->setObjectName(QStringLiteral("Orientamento"));
  status->addWidget(panelScheda_, 1);
  status->addWidget(panelPrinter_, 2);
  status->addWidget(panelOrient_, 1);
  root->addWidget(status);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // The timer is only prepared here; init starts it when the window is going to be shown.
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &FStampaSchede::timerTick);
  connect(combo1_, &QComboBox::activated, this, &FStampaSchede::combo1Clicked);
  picture_ = BlankSlip();
  picture1_->setPixmap(QPixmap::fromImage(picture_));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Keeps the count within the six columns a slip has room for: 0 becomes 1 and 9 becomes 6.
int FStampaSchede::groups() const { return std::clamp<int>(SlipConfig().col4group, 1, 6); }

void FStampaSchede::init() {
  // While this is false, combo1Clicked below counts the slips but loads none. The first load
  // belongs to firstActivation.
  activated_ = false;
  {
    ui::ScopedPointer hourglass(ui::Pointer::Hourglass);
    // The start can fail after the launch, when there are no columns, and the calculation must
    // then still be ended. If the launch itself failed, finishCalc does nothing.
    if (!StartSlipCalc()) {
      finishCalc();
      return;
    }
    // The value held by the system replaces the one in the printer configuration, and must do so
    // before groups() is read below.
    SlipConfig().col4group = int16_t(std::clamp<int>(CurrentSystem().col4group, 1, 6));
    combo1_->setCurrentIndex(groups() - 1);
    // setCurrentIndex does not send the activated signal, so the handler is called by hand to save
    // the choice and work out the slip count.
    combo1Clicked(groups() - 1);
    ShowContest();
    bPrintOnFile = false;
  }
  const int16_t mode = PrintMode();
  if (mode == 1) {
    shell::PlaceForm(1, this);
    timer1_->start();
    ui::prompts().execDialog(*this);
  } else if (mode == 0) {
    StampaSchede();
    UpdateSlipStatus();
  } else if (mode == 3) {
    rangeText.clear();
    storeSpoglio();
    UpdateSlipStatus();
  }
  // The three modes meet here, after their dialogs have closed, so the calculation lasts as long
  // as the work that reads its columns.
  timer1_->stop();
  finishCalc();
}

bool FStampaSchede::StartSlipCalc() {
  uint32_t flags = kCalcSaveResults;
  if (LaunchCalc(flags, 0, SharedTestColumn(), CurrentSystem().pronPath) != 1) return false;
  // Set directly after the launch, so that the failure return below still leaves finishCalc
  // something to end.
  calcActive_ = true;
  if (resultColumns().initColLoop() == kColNoSet) {
    shell::ShowError(10);
    return false;
  }
  return true;
}

void FStampaSchede::finishCalc() {
  // Once: a second end would store figures the engine no longer has.
  if (!calcActive_) return;
  // Cleared before the call, so a nested call made while FinishCalc runs returns at once.
  calcActive_ = false;
  FinishCalc();
}

void FStampaSchede::ShowContest() {
  const shell::ConcorsoRec& c = AppSettings().concorso;
  ShowConcorsoDigits(c.numero);
  lData_->setText(shell::BytesToString(c.del));
  for (int m = 0; m < 30; ++m) {
    teamName_[size_t(2 * m)]->setText(shell::BytesToString(c.squadre[m].a));
    teamName_[size_t(2 * m + 1)]->setText(shell::BytesToString(c.squadre[m].b));
  }
}

// A negative tens digit means there is none, and its box is hidden. The units digit ignores the
// sign: 37 shows 7 and -5 shows 5.
void FStampaSchede::ShowConcorsoDigits(int number) {
  const int tens = ContestTensDigit(number);
  picture2_[0]->setVisible(tens >= 0);
  if (tens >= 0) picture2_[0]->setPixmap(ImgNumbers()[size_t(tens)]);
  picture2_[1]->setPixmap(ImgNumbers()[size_t(std::abs(number) % 10)]);
}

// Puts back the blank picture and empties the labels. DrawSlipColumn adds marks to what is there,
// so a new slip has to start from here.
void FStampaSchede::ClearSlip() {
  picture_ = BlankSlip();
  picture1_->setPixmap(QPixmap::fromImage(picture_));
  for (QLabel* l : label1_) l->clear();
}

// Adds the marks of column c, 0 to 5, and leaves the columns drawn before it in place. The painter
// has a block of its own so that it is finished before the image is turned into a pixmap.
void FStampaSchede::DrawSlipColumn(int c, const uint8_t (&numbers)[16]) {
  {
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int r = px(kSlipMarkRadius);
    for (const QPoint& centre : SlipMarkCentres(c, numbers)) p.drawEllipse(QPoint(px(centre.x()), px(centre.y())), r, r);
  }
  picture1_->setPixmap(QPixmap::fromImage(picture_));
  const QStringList texts = SlipColumnLabels(c, numbers);
  for (int k = 0; k < 3; ++k) label1_[size_t(3 * c + k)]->setText(texts[k]);
}

// Draws one slip and tells whether at least one column was found; curSched moves only in that
// case. With four columns to a slip, slip 2 asks for columns 8 to 11. If 10 cannot be fetched, 8
// and 9 stay drawn and the slip counts as loaded. On failure the picture has already been cleared,
// so callers that want the old slip back must load it again.
bool FStampaSchede::LoadSched(int32_t scheda) {
  cancel_ = false;
  EnableSlipCommands(false);
  ClearSlip();
  const int g = groups();
  int drawn = 0;
  {
    ui::ScopedPointer hourglass(ui::Pointer::Hourglass);
    // A negative slip number skips the loop, which leaves a blank slip and a false result.
    for (int i = 0; i < g && scheda >= 0; ++i) {
      QCoreApplication::processEvents();
      uint8_t numbers[16] = {};
      // While this is set, a close is put off by deferWhileFetching, which sets cancel_; the fetch
      // polls that through the function it is given.
      fetching_ = true;
      const bool got = FetchSlipColumn(
          resultColumns(), int32_t(int64_t(scheda) * g + i), numbers, [this] { return cancel_; }, WaitForColumn);
      fetching_ = false;
      if (!got) break;
      DrawSlipColumn(i, numbers);
      ++drawn;
    }
  }
  if (drawn > 0) curSched = scheda;
  EnableSlipCommands(true);
  UpdateSlipStatus();
  return drawn > 0;
}

void FStampaSchede::UpdateSlipStatus() {
  panelScheda_->setText(SlipStatusText(curSched, slipCount_));
  const shell::StampanteRec& r = SlipConfig().current();
  panelPrinter_->setText(SlipDeviceName(r));
  // Any value but 1 is shown as horizontal, including a stored one that is neither orientation.
  panelOrient_->setText(r.orientamento == 1 ? QStringLiteral("Verticale") : QStringLiteral("Orizzontale"));
}

void FStampaSchede::EnableSlipCommands(bool enable) {
  for (QAction* a : commands_) a->setEnabled(enable);
  // The slip menu is switched as a whole because its actions are not in commands_.
  schedaMenu_->setEnabled(enable);
  combo1_->setEnabled(enable);
}

void FStampaSchede::combo1Clicked(int index) {
  const int g = combo1_->itemData(index).toInt();
  // An index without data converts to 0 and is ignored here.
  if (g < 1) return;
  SlipConfig().col4group = int16_t(g);
  CurrentSystem().col4group = int16_t(g);
  SaveSlipPrinterConfig();
  uint32_t words[9] = {};
  if (Quintcore().getCalcInfo(words) == 1) {
    // The engine fills plain words, and copying the bytes avoids reading them through a pointer of
    // another type. CalcInfoRec must not be larger than the nine words, 36 bytes.
    CalcInfoRec info;
    std::memcpy(&info, words, sizeof info);
    slipCount_ = SlipCount(info.finalCount, g);
  }
  // Another column count changes what each slip holds, so the view returns to the first. Slip 3
  // starts at column 6 with two columns to a slip, but at column 12 with four.
  if (activated_) LoadSched(0);
}

// Runs once a second while the window is open. The status bar is rewritten only when the count has
// changed.
void FStampaSchede::timerTick() {
  QuintcoreApi& engine = Quintcore();
  uint32_t words[9] = {};
  if (engine.getCalcInfo(words) == 1) {
    CalcInfoRec info;
    std::memcpy(&info, words, sizeof info);
    const int32_t n = SlipCount(info.finalCount, groups());
    if (n != slipCount_) {
      slipCount_ = n;
      UpdateSlipStatus();
    }
  }
  uint32_t errors = 0;
  if (engine.getCalcError(&errors) == 1 && errors != 0) {
    // Stopped before the error is shown, or later ticks would report the same error again while
    // the message is open.
    timer1_->stop();
    ShowCalcError(errors);
  }
}

void FStampaSchede::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A zero timer puts the first load off until the event loop runs again, since loading may have
  // to wait for the calculation.
  QTimer::singleShot(0, this, &FStampaSchede::firstActivation);
}

void FStampaSchede::firstActivation() {
  // A window can be shown more than once, so the flag limits the first load to one run. A window
  // hidden in the meantime is left alone.
  if (activated_ || !isVisible()) return;
  activated_ = true;
  combo1_->raise();
  LoadSched(0);
  // A close asked for during this load was refused by closeEvent and is carried out now.
  if (unloadRequested_) close();
}

void FStampaSchede::ChooseScheda() {
  QDialog ask(this);
  ask.setObjectName(QStringLiteral("FAskSched"));
  ask.setWindowTitle(QStringLiteral("Selezione Scheda"));
  auto* root = new QVBoxLayout(&ask);
  // The number is shown counting from 1. The leading space passes the validator, which allows one,
  // and is trimmed before the text is read.
  auto* text = new QLineEdit(QStringLiteral(" ") + QString::number(int64_t(curSched) + 1), &ask);
  text->setObjectName(QStringLiteral("IScheda"));
  text->setMaxLength(8);
  text->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" ?[0-9]*")), text));
  root->addWidget(text);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &ask);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Annulla"), &ask);
  cancel->setObjectName(QStringLiteral("AnnullButton"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  auto tell = [&](const QString& message) {
    ui::Message m;
    m.text = message;
    m.icon = ui::Icon::Exclamation;
    ui::prompts().message(m, &ask);
    text->setFocus();
  };
  connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
  connect(ok, &QPushButton::clicked, &ask, [&] {
    const QString digits = text->text().trimmed();
    bool number = true;
    // The empty text counts as 0.
    const int64_t n = (digits.isEmpty() ? 0 : digits.toLongLong(&number)) - 1;
    // Eight characters allow at most 99999999, which fits in 32 bits, so the range test is a
    // second barrier behind the field's length limit.
    if (!number || n > INT32_MAX) {
      tell(QStringLiteral("Valore non valido."));
    } else if (n < 0) {
      tell(QStringLiteral("Inserire un numero maggiore di zero"));
    } else if (LoadSched(int32_t(n))) {
      ask.accept();
    } else {
      tell(QStringLiteral("Scheda ") + QString::number(n + 1) + QStringLiteral(" non esistente."));
      // The failed attempt has cleared the picture, and curSched still names the slip shown
      // before, so that one is drawn again behind the dialog.
      LoadSched(curSched);
    }
  });
  ui::prompts().execDialog(ask);
}

bool FStampaSchede::AskPrintOptions() {
  // When printing without a preview this window is hidden, so the dialog gets the window's parent
  // instead.
  FPrintOptions options(curSched, [this] { PrintSetup(); }, isVisible() ? this : parentWidget());
  ui::prompts().execDialog(options);
  // A dialog left without confirming keeps the earlier range and target.
  if (!options.confirmed) return false;
  bPrintOnFile = options.bPrintOnFile;
  rangeText = options.rangeText;
  return true;
}

void FStampaSchede::StampaSchede() {
  if (!AskPrintOptions()) return;
  if (bPrintOnFile)
    storeSpoglio();
  else
    StampaDiretta();
}

void FStampaSchede::StampaDiretta() {
  FPrintingDlg printing(rangeText, isVisible() ? this : parentWidget());
  ui::prompts().execDialog(printing);
}

void FStampaSchede::PrintSetup() {
  // The calculation ends before the setup opens, because confirming the setup launches a new one
  // through the starter.
  finishCalc();
  if (print::printers().names().isEmpty()) {
    ui::msgBox(QStringLiteral("Nessuna stampante installata."), 48, QString(), this);
    return;
  }
  if (SetupHandler()) SetupHandler()(isVisible() ? this : parentWidget(), true);
}

void FStampaSchede::storeSpoglio() {
  const shell::ConcorsoRec& c = AppSettings().concorso;
  // The length is bounded by the array, since a date that fills it completely may have no
  // terminating zero.
  WriteSystemToSpoglio(QString::fromLatin1(c.del, int(strnlen(c.del, sizeof c.del))));
}

void FStampaSchede::command(const QString& key) {
  if (key == QLatin1String("First")) {
    LoadSched(0);
  } else if (key == QLatin1String("Prev")) {
    if (curSched > 0) LoadSched(curSched - 1);
  } else if (key == QLatin1String("Next")) {
    // There is no test for the last slip: the next one is simply tried, and if it has no columns
    // the current one is drawn again.
    if (!LoadSched(curSched + 1)) LoadSched(curSched);
  } else if (key == QLatin1String("Last")) {
    ui::ScopedPointer hourglass(ui::Pointer::Hourglass);
    // The last slip is known only when the calculation has stopped, so this waits for the final
    // count unless cancel_ is set. A count of 0 asks for slip -1, which LoadSched answers with a
    // blank slip.
    QuintcoreApi& engine = Quintcore();
    while (engine.runningCalc() == 1 && !cancel_) WaitForColumn();
    uint32_t words[9] = {};
    if (!cancel_ && engine.getCalcInfo(words) == 1) {
      CalcInfoRec info;
      std::memcpy(&info, words, sizeof info);
      slipCount_ = SlipCount(info.finalCount, groups());
      LoadSched(slipCount_ - 1);
    }
  } else if (key == QLatin1String("At")) {
    ChooseScheda();
  } else if (key == QLatin1String("Print")) {
    StampaSchede();
  } else if (key == QLatin1String("Setup")) {
    PrintSetup();
  } else if (key == QLatin1String("Spoglio")) {
    storeSpoglio();
  } else if (key == QLatin1String("Close")) {
    close();
    // Returns at once, so the steps below do not touch the status bar or ask for a second close.
    return;
  }
  UpdateSlipStatus();
  // Carries out a close that was put off while the command was fetching a slip.
  if (unloadRequested_) close();
}

// Returns true when a fetch is running and the close has to wait. It cancels the fetch and leaves
// unloadRequested_ for command or firstActivation to act on once the load has returned.
bool FStampaSchede::deferWhileFetching() {
  if (!fetching_) return false;
  // The running fetch stops first; the window closes after it.
  timer1_->stop();
  cancel_ = true;
  unloadRequested_ = true;
  activated_ = false;
  return true;
}

void FStampaSchede::closeEvent(QCloseEvent* event) {
  if (deferWhileFetching()) {
    event->ignore();
    return;
  }
  timer1_->stop();
  // Not QDialog's own close handling: it asks reject(), which would close
  // again from inside this close and be refused.
  event->accept();
  done(QDialog::Rejected);
}

// Escape reaches the dialog here without passing through closeEvent, so the same wait for a
// running fetch is needed.
void FStampaSchede::reject() {
  if (deferWhileFetching()) return;
  timer1_->stop();
  QDialog::reject();
}

}  // namespace quintor::printing
