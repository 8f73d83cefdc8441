/*
 * Edits a pronostico of 30 matches, each of which is out, in play, in section 1, in section 2 or
 * integral. codes_ holds that one role per match. ShowPronostico fills it from a record, and
 * afterwards each change goes through setCode, which keeps the labels, the count inPlay_ and the
 * section boxes in step. The numbers in the section boxes have no copy elsewhere: boxes reads a
 * whole row from the widgets and showBoxes writes it back. Clicks and keys arrive through
 * eventFilter, and Update compiles everything into a record with BuildPronostico and passes it on
 * with the state first loaded.
 */
#include "quintor/fpronost.h"

#include "quintor/flistview.h"
#include "quintor/fridbrowser.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/scaling.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {
namespace {

constexpr int kNarrow = 4380;  // twips: the matches only
constexpr int kWide = 8100;    // with the sections panel
constexpr int kListHeight = 6050;
constexpr int kEnabledHeight = 4600;
constexpr int kTeamBoxMinimum = 60;  // pixels

// Matches are counted from 0 but shown from 1 with two digits, so 0 gives 01 and 9 gives 10.
QString two(int m) { return QString::number(m + 1).rightJustified(2, QLatin1Char('0')); }

// What a match's box shows: its two teams of the contest.
QString teamPair(const shell::ConcorsoRec* concorso, int m) {
  // Four blanks are what two empty names would give with their two separators of two blanks each.
  if (concorso == nullptr) return QStringLiteral("    ");
  return shell::BytesToString(concorso->squadre[size_t(m)].a) + QStringLiteral("  ") +
         shell::BytesToString(concorso->squadre[size_t(m)].b) + QStringLiteral("  ");
}

// The width a line edit needs to show textWidth pixels of text whole, as its
// own size hint reckons its frame and margins.
int lineEditWidthFor(const QLineEdit* box, int textWidth) {
  // QLineEdit keeps its own filling of this option protected, so it is done by hand here.
  QStyleOptionFrame opt;
  opt.initFrom(box);
  opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  const QMargins tm = box->textMargins();
  constexpr int kLineEditMargin = 2;  // QLineEdit's own, each side
  const QSize text(textWidth + 2 * kLineEditMargin + tm.left() + tm.right() + 1, box->sizeHint().height());
  // The style adds the frame and its padding to the size of the contents, which is why the frame
  // width goes into the option and not into the sum above.
  return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, box).width();
}

QLabel* roleLabel(QWidget* parent, const char* name, int m) {
  auto* l = new QLabel(two(m), parent);
  l->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(m));
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumWidth(18);
  return l;
}

void paintLabel(QLabel* l, bool selected, bool enabled, const QColor& selectedColour) {
  l->setEnabled(enabled);
  QFont f = l->font();
  f.setBold(enabled);
  l->setFont(f);
  // A colour in a style sheet overrides the palette, so the grey of a disabled label has to be
  // looked up and written out. The selected colour wins over both others, and bold type marks the
  // labels that can be clicked.
  const QColor text = selected ? selectedColour : enabled ? QColor(Qt::black) : l->palette().color(QPalette::Disabled, QPalette::WindowText);
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: white; }").arg(text.name()));
}

}  // namespace

// Number 0 stands for no contest and gives three underscores; other numbers are padded to three
// places, so 7 is followed by two blanks. A date that does not read as day, month and year is
// shown as it came.
QString FormatContestHeader(int number, const QString& date) {
  const QString n = number == 0 ? QStringLiteral("___") : QString::number(number).leftJustified(3, QLatin1Char(' '));
  const QDate d = QDate::fromString(date, QStringLiteral("dd-MM-yyyy"));
  const QString shown = d.isValid() ? QLocale().toString(d, QStringLiteral("dd-MMM-yy")) : date;
  return QStringLiteral("Concorso n. ") + n + QStringLiteral(" del ") + shown;
}

FPronost::FPronost(QWidget* parent) : PronEditorWindow(parent) {
  setObjectName(QStringLiteral("FPronost"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Pronostico"));
  build();
}

FPronost::~FPronost() = default;

void FPronost::build() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  PronostPanel = new QGroupBox(QStringLiteral("Partite:"), this);
  PronostPanel->setObjectName(QStringLiteral("PronostPanel"));
  auto* left = new QVBoxLayout(PronostPanel);
  left->setSpacing(2);
  LPronHeader = new QLabel(PronostPanel);
  LPronHeader->setObjectName(QStringLiteral("LPronHeader"));
  left->addWidget(LPronHeader);
  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  for (int m = 0; m < 30; ++m) {
    LPronChk[size_t(m)] = roleLabel(PronostPanel, "LPronChk", m);
    TPron[size_t(m)] = new QLineEdit(PronostPanel);
    TPron[size_t(m)]->setObjectName(QStringLiteral("TPron(%1)").arg(m));
    TPron[size_t(m)]->setReadOnly(true);
    TPron[size_t(m)]->setMinimumWidth(kTeamBoxMinimum);
    // The matches stand in two blocks of 15, each two grid columns wide. Match index 17 goes to
    // row 17 % 15 = 2 and column (17 / 15) * 2 = 2.
    const int row = m % 15, col = (m / 15) * 2;
    grid->addWidget(LPronChk[size_t(m)], row, col);
    grid->addWidget(TPron[size_t(m)], row, col + 1);
    LPronChk[size_t(m)]->installEventFilter(this);
    TPron[size_t(m)]->installEventFilter(this);
  }
  left->addLayout(grid);
  auto* dev = new QHBoxLayout;
  auto* devCaption = new QLabel(QStringLiteral("Sviluppo a"), PronostPanel);
  LenCombo = new QComboBox(PronostPanel);
  LenCombo->setObjectName(QStringLiteral("LenCombo"));
  // Entry i - 1 holds the number i. ShowPronostico therefore selects dev - 1, while
  // BuildPronostico reads the text and needs no correction.
  for (int i = 1; i <= 8; ++i) LenCombo->addItem(QString::number(i));
  LNpartite = new QLabel(PronostPanel);
  LNpartite->setObjectName(QStringLiteral("LNpartite"));
  AllButton = new QPushButton(QStringLiteral("Abilita tutte"), PronostPanel);
  AllButton->setObjectName(QStringLiteral("AllButton"));
  Command1 = new QPushButton(QStringLiteral("Sezioni..."), PronostPanel);
  Command1->setObjectName(QStringLiteral("Command1"));
  dev->addWidget(new QLabel(QStringLiteral("Partite:"), PronostPanel));
  dev->addWidget(LNpartite);
  dev->addWidget(devCaption);
  dev->addWidget(LenCombo);
  dev->addStretch();
  left->addLayout(dev);
  auto* buttons1 = new QHBoxLayout;
  buttons1->addWidget(AllButton);
  buttons1->addWidget(Command1);
  left->addLayout(buttons1);
  buildNameAndButtons(left, PronostPanel, QStringLiteral("Nome:"), QStringLiteral("Nuovo"));
  outer->addWidget(PronostPanel);

  SezPanel = new QGroupBox(QStringLiteral("Sezioni"), this);
  SezPanel->setObjectName(QStringLiteral("SezPanel"));
  auto* right = new QVBoxLayout(SezPanel);
  right->setSpacing(2);
  auto* sg = new QGridLayout;
  sg->setSpacing(1);
  const QString heads[5] = {QStringLiteral("Integrale"), QStringLiteral(" Sezione Ridotta 1"), QString(),
                            QStringLiteral(" Sezione Ridotta 2"), QString()};
  // Each block of 15 matches takes five columns here: the integral label, then a label and a box
  // for each section. Row 0 holds the captions, so match index 17 lands in row 1 + 2 = 3 from
  // column 5 on.
  for (int half = 0; half < 2; ++half) {
    sg->addWidget(new QLabel(QStringLiteral("Int."), SezPanel), 0, half * 5);
    sg->addWidget(new QLabel(QStringLiteral("Sez. 1"), SezPanel), 0, half * 5 + 1, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("Sez. 2"), SezPanel), 0, half * 5 + 3, 1, 2);
  }
  (void)heads;
  for (int m = 0; m < 30; ++m) {
    const size_t i = size_t(m);
    IntLabel[i] = roleLabel(SezPanel, "IntLabel", m);
    IntLabel[i]->setToolTip(QStringLiteral("Integrale"));
    Sez1Label[i] = roleLabel(SezPanel, "Sez1Label", m);
    Sez1Label[i]->setToolTip(QStringLiteral(" Sezione Ridotta 1"));
    Sez2Label[i] = roleLabel(SezPanel, "Sez2Label", m);
    Sez2Label[i]->setToolTip(QStringLiteral(" Sezione Ridotta 2"));
    TAdat[i] = new QLineEdit(SezPanel);
    TAdat[i]->setObjectName(QStringLiteral("TAdat(%1)").arg(m));
    TAdat2[i] = new QLineEdit(SezPanel);
    TAdat2[i]->setObjectName(QStringLiteral("TAdat2(%1)").arg(m));
    for (QLineEdit* b : {TAdat[i], TAdat2[i]}) {
      // Positions go up to 30, so two characters are enough. The setSelection(0, 2) calls further
      // down count on this to select the whole text.
      b->setMaxLength(2);
      b->setFixedWidth(26);
      b->installEventFilter(this);
    }
    for (QLabel* l : {IntLabel[i], Sez1Label[i], Sez2Label[i]}) l->installEventFilter(this);
    const int row = 1 + m % 15, col = (m / 15) * 5;
    sg->addWidget(IntLabel[i], row, col);
    sg->addWidget(Sez1Label[i], row, col + 1);
    sg->addWidget(TAdat[i], row, col + 2);
    sg->addWidget(Sez2Label[i], row, col + 3);
    sg->addWidget(TAdat2[i], row, col + 4);
  }
  right->addLayout(sg);
  auto* rg = new QGridLayout;
  rg->addWidget(new QLabel(QStringLiteral("Descrizione"), SezPanel), 0, 1);
  rg->addWidget(new QLabel(QStringLiteral("Col."), SezPanel), 0, 2);
  rg->addWidget(new QLabel(QStringLiteral("S."), SezPanel), 0, 3);
  RiduttButton = new QPushButton(QStringLiteral("Sfoglia..."), SezPanel);
  RiduttButton->setObjectName(QStringLiteral("RiduttButton"));
  RiduttButton2 = new QPushButton(QStringLiteral("Sfoglia..."), SezPanel);
  RiduttButton2->setObjectName(QStringLiteral("RiduttButton2"));
  for (int s = 0; s < 2; ++s) {
    TRid[size_t(s)] = new QLineEdit(SezPanel);
    TRid[size_t(s)]->setObjectName(QStringLiteral("TRid(%1)").arg(s));
    TRid[size_t(s)]->setMaxLength(31);
    LCol[size_t(s)] = new QLabel(SezPanel);
    LCol[size_t(s)]->setObjectName(QStringLiteral("LCol(%1)").arg(s));
    LSvil[size_t(s)] = new QLabel(SezPanel);
    LSvil[size_t(s)]->setObjectName(QStringLiteral("LSvil(%1)").arg(s));
    rg->addWidget(new QLabel(QStringLiteral("Rid. %1").arg(s + 1), SezPanel), s + 1, 0);
    rg->addWidget(TRid[size_t(s)], s + 1, 1);
    rg->addWidget(LCol[size_t(s)], s + 1, 2);
    rg->addWidget(LSvil[size_t(s)], s + 1, 3);
    rg->addWidget(s == 0 ? RiduttButton : RiduttButton2, s + 1, 4);
  }
  right->addLayout(rg);
  CloseSezButton = new QPushButton(QStringLiteral("Chiudi"), SezPanel);
  CloseSezButton->setObjectName(QStringLiteral("CloseSezButton"));
  right->addWidget(CloseSezButton, 0, Qt::AlignRight);
  outer->addWidget(SezPanel);
  SezPanel->hide();

  buildToolMenu();

  connect(AllButton, &QPushButton::clicked, this, [this] {
    // Only matches that are out are put in play. Those in a section or integral keep their role,
    // and with it their numbers.
    for (int m = 0; m < 30; ++m)
      if (LPronChk[size_t(m)]->isEnabled() && codes_[size_t(m)] == kCodeOut) setCode(m, kCodeInPlay);
  });
  connect(Command1, &QPushButton::clicked, this, [this] { showSections(true); });
  connect(CloseSezButton, &QPushButton::clicked, this, [this] { showSections(false); });
  connect(RiduttButton, &QPushButton::clicked, this, [this] { ChooseReducer(0); });
  connect(RiduttButton2, &QPushButton::clicked, this, [this] { ChooseReducer(1); });
}

// Only the width follows the panel; the height stays as it is.
void FPronost::showSections(bool on) {
  SezPanel->setVisible(on);
  resize(ui::TwipsToPixelsX(on ? kWide : kNarrow), height());
}

// The button that opens the sections is inside this panel, so disabling the panel also keeps
// SezPanel from being opened. Fill hides SezPanel itself in read-only use.
void FPronost::Enable(bool flag) { PronostPanel->setEnabled(flag); }

// The match boxes are as wide as the widest pair of teams of the contest,
// so that the window is placed for the width it will have.
void FPronost::fitTeamBoxes() {
  shell::ConcorsoRec concorso{};
  // The contest is read at each Fill, so the boxes follow a change of teams. Without a contest the
  // blanks are measured, and kTeamBoxMinimum is the least width in either case.
  const bool haveContest = shell::ReadConcorso(concorso);
  int widest = 0;
  for (int m = 0; m < 30; ++m)
    widest = std::max(widest, TPron[size_t(m)]->fontMetrics().horizontalAdvance(teamPair(haveContest ? &concorso : nullptr, m)));
  for (QLineEdit* box : TPron) box->setMinimumWidth(std::max(kTeamBoxMinimum, lineEditWidthFor(box, widest)));
}

// Opens the editor for an element. A null lview means read-only use, where the window is brought
// to its fixed measures each time; an editing window already on screen keeps its size and an open
// sections panel.
void FPronost::Fill(const QString& itemKey, const QString& itemName, QWidget* lview, QWidget* caller) {
  EnablePronCaller(caller, false);
  fitTeamBoxes();
  shell::EditorPlacement& place = shell::editorPlacement();
  const bool wasVisible = isVisible();
  readOnlyMode_ = lview == nullptr;
  if (!wasVisible && readOnlyMode_) resize(ui::TwipsToPixelsX(kNarrow), height());
  PlacePronEditor(this, readOnlyMode_, wasVisible);
  if (readOnlyMode_) {
    setWindowTitle(QStringLiteral("Pronostico abilitato"));
    resize(ui::TwipsToPixelsX(kNarrow), ui::TwipsToPixelsY(kEnabledHeight));
    SezPanel->hide();
    Enable(false);
    place.pronEditor = this;
  } else {
    place.currentEditor = this;
    setWindowTitle(QStringLiteral("Pronostico"));
    if (!wasVisible) {
      SezPanel->hide();
      resize(ui::TwipsToPixelsX(kNarrow), ui::TwipsToPixelsY(kListHeight));
    }
    Enable(true);
  }
  // The steps from here on depend on their order: st_ receives the key first, the default record
  // is built for that key, and stored items are read over it. An empty key leaves the defaults
  // standing.
  ResetEditorState(st_, shell::kKindPronostici, itemKey, itemName, lview, caller);
  currLview = lview;
  callingForm = caller;
  loaded_ = EmptyPronostico(st_.itemKey, CurrentSystem().pronPath);
  // Forgets the reducers picked for the element shown before, so that they are not passed on when
  // this one is saved.
  chosen_ = {};
  if (!st_.itemKey.isEmpty()) ReadPronosticoItems(CurrentSystem().sisHandle, st_.itemKey, loaded_);
  ShowPronostico(loaded_);
  if (!wasVisible) show();
}

// Puts a record into the widgets and into codes_. The codes are assigned directly and not through
// setCode, so the count, the labels and the section boxes are all rebuilt here.
void FPronost::ShowPronostico(const PronosticoRec& rec) {
  ChkEnabled->setChecked(rec.enabled == 1);
  // The box is locked while ticked: the pronostico can be enabled here but not disabled.
  ChkEnabled->setEnabled(rec.enabled != 1);
  shell::ConcorsoRec concorso{};
  const bool haveContest = shell::ReadConcorso(concorso);
  LPronHeader->setText(FormatContestHeader(haveContest ? concorso.numero : 0,
                                           haveContest ? shell::BytesToString(concorso.del) : QString()));
  inPlay_ = 0;
  for (int m = 0; m < 30; ++m) {
    const size_t i = size_t(m);
    TPron[i]->setText(teamPair(haveContest ? &concorso : nullptr, m));
    // A code above the highest role is taken as out, so the rest of the class only meets known
    // roles.
    codes_[i] = rec.pron.codes[i] <= kCodeIntegral ? rec.pron.codes[i] : kCodeOut;
    if (codes_[i] == kCodeInPlay) ++inPlay_;
    drawLabels(m);
  }
  // A damaged development is shown as the default rather than out of range.
  const int dev = rec.pron.development >= 1 && rec.pron.development <= 8 ? rec.pron.development : 8;
  LenCombo->setCurrentIndex(dev - 1);
  for (int s = 0; s < 2; ++s) {
    // A section without matches gets empty texts, which also wipes those of the element shown
    // before.
    const bool used = rec.sectionUsed[s];
    TRid[size_t(s)]->setText(used ? rec.rid[s].name : QString());
    LCol[size_t(s)]->setText(used ? QString::number(rec.rid[s].columns) : QString());
    LSvil[size_t(s)]->setText(used ? QString::number(rec.rid[s].development) : QString());
    AdatBoxes bx;
    for (int m = 0; m < 30; ++m) {
      // A position counts only if the match really is in this section, whose code is s + 1. For
      // section 1, a match with code 1 and position 5 shows 5; with a position over 30 its box is
      // open but blank; with another code the box is closed, whatever the position says.
      const uint8_t p = rec.adat[s][size_t(m)];
      bx.enabled[size_t(m)] = p != kNoPosition && codes_[size_t(m)] == uint8_t(s + 1);
      bx.number[size_t(m)] = bx.enabled[size_t(m)] && p <= 30 ? p : 0;
      // A member whose box holds nothing still shows an enabled empty box.
      if (codes_[size_t(m)] == uint8_t(s + 1)) bx.enabled[size_t(m)] = true;
    }
    showBoxes(s, bx);
  }
  TCondName->setText(st_.name);
  LNpartite->setText(QString::number(inPlay_));
}

// Compiles the record from codes_ and the widgets. Whether a section is used is not kept anywhere
// but follows from at least one match having its code, and only a used section gets its reducer
// texts; an unused one keeps the defaults of the record.
PronosticoRec FPronost::BuildPronostico() const {
  PronosticoRec r;
  r.enabled = ChkEnabled->isChecked() ? 1 : 0;
  for (int m = 0; m < 30; ++m) {
    r.pron.codes[m] = codes_[size_t(m)];
    if (codes_[size_t(m)] == kCodeSection1) r.sectionUsed[0] = true;
    if (codes_[size_t(m)] == kCodeSection2) r.sectionUsed[1] = true;
  }
  r.pron.development = uint8_t(LenCombo->currentText().toInt());
  for (int s = 0; s < 2; ++s) {
    const AdatBoxes b = boxes(s);
    // An open but blank box is stored as 0 and a closed one as kNoPosition, which keeps a member
    // without a number apart from a match outside the section. The value is clamped before it is
    // narrowed to a byte, so that it cannot wrap around.
    for (int m = 0; m < 30; ++m)
      r.adat[s][size_t(m)] = b.enabled[size_t(m)] ? uint8_t(std::clamp(b.number[size_t(m)], 0, 255)) : kNoPosition;
    if (r.sectionUsed[s]) {
      r.rid[s].name = shell::TrimBlanks(TRid[size_t(s)]->text());
      r.rid[s].columns = LCol[size_t(s)]->text().toInt();
      r.rid[s].development = TextToByte(LSvil[size_t(s)]->text());
    }
  }
  return r;
}

// A match that is out has all four labels enabled, since it may take any role. Once it has a role
// only that label stays enabled, and the others cannot be clicked until the role is given up. Tag
// carries the selection as 1 or 0.
void FPronost::drawLabels(int m) {
  const size_t i = size_t(m);
  const uint8_t code = codes_[i];
  const std::pair<QLabel*, uint8_t> labels[4] = {
      {LPronChk[i], kCodeInPlay}, {Sez1Label[i], kCodeSection1}, {Sez2Label[i], kCodeSection2}, {IntLabel[i], kCodeIntegral}};
  for (const auto& [label, role] : labels) {
    const bool selected = code == role;
    label->setProperty("Tag", selected ? 1 : 0);
    paintLabel(label, selected, code == kCodeOut || selected, role == kCodeInPlay ? QColor(Qt::blue) : QColor(Qt::red));
  }
}

// Changes the role of one match and everything that hangs on it. Asking for the role it already
// has does nothing, so the count cannot drift through repeated calls.
void FPronost::setCode(int m, uint8_t code) {
  const size_t i = size_t(m);
  const uint8_t old = codes_[i];
  if (old == code) return;
  if (old == kCodeInPlay) --inPlay_;
  if (code == kCodeInPlay) ++inPlay_;
  // Leaving and joining are handled per section, so a direct change from section 1 to section 2
  // would close the box in the first pass and open a blank one in the second. Each time the row is
  // read from the widgets first, which keeps the numbers typed for other matches.
  for (int s = 0; s < 2; ++s) {
    const uint8_t sc = uint8_t(s + 1);
    if (old == sc) {
      AdatBoxes b = boxes(s);
      DisableAdatBox(b, m);
      showBoxes(s, b);
    } else if (code == sc) {
      AdatBoxes b = boxes(s);
      b.enabled[i] = true;
      b.number[i] = 0;
      showBoxes(s, b);
    }
  }
  // drawLabels reads codes_, so the new code has to be stored before it is called.
  codes_[i] = code;
  drawLabels(m);
  LNpartite->setText(QString::number(inPlay_));
}

// Roles are not swapped directly. For a match in section 1, asking for integral does nothing;
// asking for section 1 again puts it out, and only then can it become integral.
void FPronost::toggleRole(int m, uint8_t role) {
  const uint8_t code = codes_[size_t(m)];
  if (code == role)
    setCode(m, kCodeOut);
  else if (code == kCodeOut)
    setCode(m, role);
}

// Whether a box is enabled tells whether the match belongs to the section. A closed box gives 0
// without its text being read, and so does a blank one.
AdatBoxes FPronost::boxes(int s) const {
  const auto& row = s == 0 ? TAdat : TAdat2;
  AdatBoxes b;
  for (size_t i = 0; i < 30; ++i) {
    b.enabled[i] = row[i]->isEnabled();
    b.number[i] = b.enabled[i] ? shell::TrimBlanks(row[i]->text()).toInt() : 0;
  }
  return b;
}

// Writes the whole row, with 0 shown as blank. setText drops the selection, so callers that want
// the number ready for overtyping select it again afterwards.
void FPronost::showBoxes(int s, const AdatBoxes& b) {
  auto& row = s == 0 ? TAdat : TAdat2;
  for (size_t i = 0; i < 30; ++i) {
    row[i]->setEnabled(b.enabled[i]);
    row[i]->setText(b.enabled[i] && b.number[i] > 0 ? QString::number(b.number[i]) : QString());
    row[i]->setStyleSheet(b.enabled[i] ? QString() : QStringLiteral("QLineEdit { background: white; }"));
  }
}

void FPronost::moveAdatFocus(int s, int m, int step) {
  auto& row = s == 0 ? TAdat : TAdat2;
  // Looks for the next open box in the given direction, wrapping at both ends. The step of 30
  // comes back to the start, so a single open box is selected again, and with no open box nothing
  // happens.
  for (int k = 1; k <= 30; ++k) {
    // The remainder of a negative number is negative in C++, hence the added 30: from box 0 one
    // step up gives -1, then 29.
    const int j = ((m + step * k) % 30 + 30) % 30;
    if (row[size_t(j)]->isEnabled()) {
      row[size_t(j)]->setFocus();
      row[size_t(j)]->setSelection(0, 2);
      return;
    }
  }
}

// Handles a key in a section box. eat starts as true, so a key without a branch of its own, such
// as a letter, is swallowed and never reaches the box.
void FPronost::adatKey(int s, int m, QKeyEvent* e, bool& eat) {
  auto& row = s == 0 ? TAdat : TAdat2;
  QLineEdit* box = row[size_t(m)];
  eat = true;
  const int key = e->key();
  auto cycle = [&] {
    AdatBoxes b = boxes(s);
    b.number[size_t(m)] = CycleAdaptation(b, m);
    showBoxes(s, b);
    box->setSelection(0, 2);
  };
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    QString out;
    const int selStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int selLength = box->hasSelectedText() ? int(box->selectedText().size()) : 0;
    // TypeAdatDigit works out the new text from the old one and the selection. When it returns
    // false the digit is dropped and the box keeps its text.
    if (TypeAdatDigit(box->text(), selStart, selLength, box->cursorPosition(), key - Qt::Key_0, out)) {
      box->setText(out);
      box->setCursorPosition(int(out.size()));
    }
  } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right) {
    // Deleting and moving within the text are left to the line edit itself.
    eat = false;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter moves on to the next open box after changing the number, while the space bar changes
    // it and stays.
    cycle();
    moveAdatFocus(s, m, 1);
  } else if (key == Qt::Key_Space) {
    cycle();
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    moveAdatFocus(s, m, key == Qt::Key_Up ? -1 : 1);
  }
}

bool FPronost::eventFilter(QObject* watched, QEvent* e) {
  // The filter serves all the labels and boxes, so the match is found by comparing the watched
  // object with those of each index in turn.
  for (int m = 0; m < 30; ++m) {
    const size_t i = size_t(m);
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if (watched == LPronChk[i] || watched == IntLabel[i] || watched == Sez1Label[i] || watched == Sez2Label[i]) {
      // A disabled label stands for a role the match cannot take at present, so a click on it is
      // ignored.
      if (release && static_cast<QWidget*>(watched)->isEnabled()) {
        const uint8_t role = watched == LPronChk[i]  ? kCodeInPlay
                             : watched == IntLabel[i] ? kCodeIntegral
                             : watched == Sez1Label[i] ? kCodeSection1
                                                       : kCodeSection2;
        toggleRole(m, role);
        if (role == kCodeInPlay) TPron[i]->setFocus();
      }
      return false;
    }
    if (watched == TPron[i]) {
      // A click on the teams acts like one on the match's own number, and likewise has no effect
      // while the match is in a section or integral.
      if (release && LPronChk[i]->isEnabled()) toggleRole(m, kCodeInPlay);
      if (e->type() == QEvent::FocusIn) TPron[i]->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; }"));
      if (e->type() == QEvent::FocusOut) TPron[i]->setStyleSheet(QString());
      if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F1) return false;
        // Starting from m means that a key without a direction leaves the focus where it is. Every
        // key but F1 is swallowed here, as the box is only a place to move from.
        int next = m;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          if (LPronChk[i]->isEnabled()) toggleRole(m, kCodeInPlay);
          next = (m + 1) % 30;
        } else if (key == Qt::Key_Down) {
          next = (m + 1) % 30;
        } else if (key == Qt::Key_Up) {
          // Adding 29 steps back by one without going below zero: match 0 leads to 29 and match 5
          // to 34 % 30 = 4.
          next = (m + 29) % 30;
        } else if (key == Qt::Key_Left && m >= 15) {
          // The other block is 15 matches away in the same row, so 17 goes left to 2, and 2 goes
          // right to 17.
          next = m - 15;
        } else if (key == Qt::Key_Right && m < 15) {
          next = m + 15;
        }
        TPron[size_t(next)]->setFocus();
        return true;
      }
      return false;
    }
    for (int s = 0; s < 2; ++s) {
      QLineEdit* box = (s == 0 ? TAdat : TAdat2)[i];
      if (watched != box) continue;
      if (e->type() == QEvent::FocusIn) box->setSelection(0, 2);
      // A click moves the number on, as the space bar does. showBoxes rewrites the row, so the
      // text is selected once more.
      if (release && box->isEnabled()) {
        AdatBoxes b = boxes(s);
        b.number[i] = CycleAdaptation(b, m);
        showBoxes(s, b);
        box->setSelection(0, 2);
      }
      if (e->type() == QEvent::KeyPress) {
        bool eat = true;
        adatKey(s, m, static_cast<QKeyEvent*>(e), eat);
        return eat;
      }
      return false;
    }
  }
  return PronEditor::eventFilter(watched, e);
}

// Picks a reducer for section s, counted from 0. At least two matches must be in the section, and
// their number is passed to the browser. An empty path means nothing was picked, and the section
// stays as it was.
void FPronost::ChooseReducer(int s) {
  const uint8_t code = uint8_t(s + 1);
  const int count = int(std::count(codes_.begin(), codes_.end(), code));
  if (count < 2) {
    shell::ShowError(25);
    return;
  }
  FRidBrowser browser(this);
  const QString path = browser.ShowUp(AppSettings().pathRiduttori, true, count);
  if (path.isEmpty()) return;
  // Kept in memory only; Update passes it on, and the next Fill discards it.
  chosen_[size_t(s)] = browser.Riduttore();
  TRid[size_t(s)]->setText(browser.Descrizione());
  LCol[size_t(s)]->setText(QString::number(browser.Colonne()));
  LSvil[size_t(s)]->setText(QString::number(browser.Sviluppo()));
  // A new reducer has the positions of this section renumbered, starting from what the boxes hold
  // now.
  AdatBoxes b = boxes(s);
  RenumberAdaptation(b);
  showBoxes(s, b);
}

// UpdatePronostico decides on the saving. It receives both the record as the widgets have it and
// the one loaded by Fill, together with the reducers picked since then.
bool FPronost::Update(int saveMode) {
  PronosticoRec built = BuildPronostico();
  const QString name = shell::TrimBlanks(TCondName->text());
  return UpdatePronostico(st_, built, name, loaded_, chosen_, saveMode);
}

}  // namespace quintor
