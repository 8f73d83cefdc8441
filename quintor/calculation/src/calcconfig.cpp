/*
 * Runs the dialog that edits how a system is calculated: the kind of development, the reduction
 * type, the statistics with their historical range, and the keeping of results. Fill reads the
 * stored records, replaces an unusable list of types and shows a working copy. Level, type and
 * number edits go into the current working type at once, while the other widgets are read only by
 * ReadCalcDialog. confirm writes the range, and the configuration if it differs from the stored
 * one, then closes the dialog or launches the calculation.
 */
#include "calculation/calcconfig.h"

#include "calculation/calcprogress.h"
#include "quintor/globals.h"
#include "shell/messages.h"
#include "shell/placement.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace quintor::calculation {

namespace {

// These two are values of the stored configuration's mode. The run takes separate flags, which
// ReadCalcDialog builds beside the mode.
constexpr uint32_t kModeGrouped = 16;
constexpr uint32_t kModeReduced = 96;
// Bits in the flags of a reduction type, which hold the level bits as well; kTypeFlags clears the
// type and leaves the level alone.
constexpr uint32_t kOptimised = 0x800, kOrthogonal = 0x1000, kIncremental = 0x2000;
constexpr uint32_t kTypeFlags = kOptimised | kOrthogonal | kIncremental;
// Values of resultPlace in the stored configuration.
constexpr int32_t kCacheMemory = 4, kCacheFile = 2;

QRadioButton* Radio(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QLineEdit* Box(const QString& name, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // The length also bounds the numbers: two digits for a contest and four for a year fit the
  // 16-bit fields of the range.
  e->setMaxLength(maxLength);
  e->setAlignment(Qt::AlignCenter);
  e->setMaximumWidth(maxLength <= 2 ? 36 : 52);
  return e;
}

QGroupBox* Frame(const QString& name, const QString& caption, QWidget* parent) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(name);
  return f;
}

// Unticks every button of a set, which a plain exclusive set refuses.
void ClearChoice(QButtonGroup* group) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

// Gives 0 for an empty box or text that is not a number, which both callers refuse as too small.
int NumberOf(const QLineEdit* box) { return box->text().trimmed().toInt(); }

bool SameType(const CalcRidConfigRec& a, const CalcRidConfigRec& b) {
  // Compares the whole name array, so bytes after the end of the name count as a difference too.
  return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.limit == b.limit && a.delta == b.delta &&
         a.vincite == b.vincite && a.flags == b.flags;
}

bool SameCalcConfig(const SisConfigRec& a, const SisConfigRec& b, const CalcRidConfigs& saved,
                    const CalcRidConfigs& work) {
  // The sizes are compared here because the loop below indexes both lists by the length of the
  // first.
  if (a.mode != b.mode || a.saveStatistics != b.saveStatistics || a.saveResults != b.saveResults ||
      a.resultPlace != b.resultPlace || a.ridIndex != b.ridIndex || a.ridCount != b.ridCount ||
      a.groupIndex != b.groupIndex || saved.size() != work.size())
    return false;
  for (size_t i = 0; i < saved.size(); ++i)
    if (!SameType(saved[i], work[i])) return false;
  return true;
}

}  // namespace

// Builds the historical range from the four boxes, with the earlier end first. A contest counts
// only together with its year; when one of the pair is empty, both fields of that end keep the
// record's defaults.
StoricoRangeRec OrderedRange(const QString& fromContest, const QString& fromYear, const QString& toContest,
                             const QString& toYear, bool partial) {
  StoricoRangeRec r;
  r.partial = partial ? -1 : 0;
  if (!fromContest.isEmpty() && !fromYear.isEmpty()) {
    r.fromContest = int16_t(fromContest.toInt());
    r.fromYear = int16_t(fromYear.toInt());
  }
  if (!toContest.isEmpty() && !toYear.isEmpty()) {
    r.toContest = int16_t(toContest.toInt());
    r.toYear = int16_t(toYear.toInt());
  }
  // Ends are compared only when both years are given. From 12/2005 to 3/2001 becomes 3/2001 to
  // 12/2005; from 20/2003 to 5/2003 only the contests change places.
  if (r.fromYear > 0 && r.toYear > 0 && r.fromYear >= r.toYear) {
    if (r.toYear < r.fromYear) {
      std::swap(r.fromContest, r.toContest);
      std::swap(r.fromYear, r.toYear);
    } else if (r.fromContest > 0 && r.toContest > 0 && r.toContest < r.fromContest) {
      std::swap(r.fromContest, r.toContest);
    }
  }
  return r;
}

// Builds the widgets once and leaves them in a neutral state; Fill loads the values each time. The
// ids given to the button groups are the indexes that modeClicked, typeClicked and levelClicked
// receive, so they must match the order of the arrays.
FCalc::FCalc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FCalc"));
  setWindowTitle(QStringLiteral("Configurazione calcolo"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr) setWindowIcon(main->windowIcon());

  // "Opzioni": the kind of development.
  QGroupBox* frame4 = Frame(QStringLiteral("Frame4"), QStringLiteral("Opzioni"), this);
  auto* modes = new QButtonGroup(frame4);
  auto* f4 = new QGridLayout(frame4);
  const char* modeNames[] = {"Normale", "Accorpato", "Ridotto"};
  for (int i = 0; i < 3; ++i) {
    optRid_[size_t(i)] = Radio(QStringLiteral("OptRid(%1)").arg(i), QString::fromLatin1(modeNames[i]), frame4);
    modes->addButton(optRid_[size_t(i)], i);
    f4->addWidget(optRid_[size_t(i)], i, 0);
  }
  comboAcc_ = new QComboBox(frame4);
  comboAcc_->setObjectName(QStringLiteral("ComboAcc"));
  comboAcc_->addItems({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
  f4->addWidget(comboAcc_, 1, 1);
  connect(modes, &QButtonGroup::idClicked, this, &FCalc::modeClicked);

  // "Tipo riduzione": the type, the level and the multiple wins.
  frame1_ = Frame(QStringLiteral("Frame1"), QStringLiteral("Tipo riduzione"), this);
  auto* f1 = new QGridLayout(frame1_);
  auto* types = new QButtonGroup(frame1_);
  const char* typeNames[] = {"Standard", "Ottimizzata", "Ortogonale", "Incrementale"};
  for (int i = 0; i < 4; ++i) {
    ridTypeOpt_[size_t(i)] = Radio(QStringLiteral("RidTypeOpt(%1)").arg(i), QString::fromLatin1(typeNames[i]), frame1_);
    types->addButton(ridTypeOpt_[size_t(i)], i);
    f1->addWidget(ridTypeOpt_[size_t(i)], i, 0);
  }
  // Hidden but still in the group: a stored type with these flags ticks its button in showType,
  // and ReadCalcDialog passes the flag on to the run.
  ridTypeOpt_[2]->hide();
  ridTypeOpt_[3]->hide();
  connect(types, &QButtonGroup::idClicked, this, &FCalc::typeClicked);
  QGroupBox* frame6 = Frame(QStringLiteral("Frame6"), QStringLiteral("Livello"), frame1_);
  auto* f6 = new QHBoxLayout(frame6);
  auto* levels = new QButtonGroup(frame6);
  const char* levelNames[] = {"n-1", "n-2", "n-3"};
  for (int i = 0; i < 3; ++i) {
    optLevel_[size_t(i)] = Radio(QStringLiteral("OptLevel(%1)").arg(i), QString::fromLatin1(levelNames[i]), frame6);
    levels->addButton(optLevel_[size_t(i)], i);
    f6->addWidget(optLevel_[size_t(i)]);
  }
  optLevel_[2]->hide();
  connect(levels, &QButtonGroup::idClicked, this, &FCalc::levelClicked);
  f1->addWidget(frame6, 0, 1, 2, 2);
  tVincite_ = Box(QStringLiteral("TVincite"), 2, frame1_);
  tVincite_->setText(QStringLiteral("1"));
  f1->addWidget(tVincite_, 2, 1);
  f1->addWidget(new QLabel(QStringLiteral("Vincite multiple"), frame1_), 2, 2);
  tRidType_ = new QListWidget(frame1_);
  tRidType_->setObjectName(QStringLiteral("TRidType"));
  // The list is not shown, yet its row count becomes ridCount when the dialog is read, so
  // showConfig has to fill it.
  tRidType_->hide();
  fRidParam_ = Frame(QStringLiteral("FRidParam"), QStringLiteral("Parametri riduzione"), frame1_);
  auto* fp = new QGridLayout(fRidParam_);
  tLimit_ = Box(QStringLiteral("TLimit"), 6, fRidParam_);
  tDelta_ = Box(QStringLiteral("TDelta"), 6, fRidParam_);
  fp->addWidget(new QLabel(QStringLiteral("Colonne esterne"), fRidParam_), 0, 0, 1, 2);
  fp->addWidget(new QLabel(QStringLiteral("Limit"), fRidParam_), 1, 0);
  fp->addWidget(tLimit_, 1, 1);
  fp->addWidget(new QLabel(QStringLiteral("Delta"), fRidParam_), 2, 0);
  fp->addWidget(tDelta_, 2, 1);
  fRidParam_->hide();

  // "Statistiche": what is saved and the historical range.
  QGroupBox* frame2 = Frame(QStringLiteral("Frame2"), QStringLiteral("Statistiche"), this);
  auto* f2 = new QVBoxLayout(frame2);
  chkStat_ = new QCheckBox(QStringLiteral("Salva statistiche"), frame2);
  chkStat_->setObjectName(QStringLiteral("ChkStat"));
  f2->addWidget(chkStat_);
  QGroupBox* frame5 = Frame(QStringLiteral("Frame5"), QStringLiteral("Statistiche storiche"), frame2);
  auto* f5 = new QGridLayout(frame5);
  auto* stor = new QButtonGroup(frame5);
  storOpt_[0] = Radio(QStringLiteral("StorOpt(0)"), QStringLiteral("Totali"), frame5);
  storOpt_[1] = Radio(QStringLiteral("StorOpt(1)"), QStringLiteral("Parziali"), frame5);
  stor->addButton(storOpt_[0], 0);
  stor->addButton(storOpt_[1], 1);
  f5->addWidget(storOpt_[0], 0, 0);
  f5->addWidget(storOpt_[1], 1, 0);
  selFrame_ = Frame(QStringLiteral("SelFrame"), QStringLiteral("Selezione"), frame5);
  auto* sel = new QGridLayout(selFrame_);
  daConc_ = Box(QStringLiteral("DaConcTxt"), 2, selFrame_);
  aConc_ = Box(QStringLiteral("AConcTxt"), 2, selFrame_);
  daAnno_ = Box(QStringLiteral("DaAnnoTxt"), 4, selFrame_);
  aAnno_ = Box(QStringLiteral("AAnnoTxt"), 4, selFrame_);
  sel->addWidget(new QLabel(QStringLiteral("Conc."), selFrame_), 0, 1);
  sel->addWidget(new QLabel(QStringLiteral("Anno"), selFrame_), 0, 2);
  sel->addWidget(new QLabel(QStringLiteral("Da"), selFrame_), 1, 0);
  sel->addWidget(daConc_, 1, 1);
  sel->addWidget(daAnno_, 1, 2);
  sel->addWidget(new QLabel(QStringLiteral("A"), selFrame_), 2, 0);
  sel->addWidget(aConc_, 2, 1);
  sel->addWidget(aAnno_, 2, 2);
  f5->addWidget(selFrame_, 0, 1, 2, 1);
  for (int i = 0; i < 2; ++i) {
    auto* exp = new QCheckBox(i == 0 ? QStringLiteral("Sestina") : QStringLiteral("Cinquina+N.C."), frame5);
    exp->setObjectName(QStringLiteral("ExpStorChk(%1)").arg(i));
    exp->setChecked(i == 0);
    exp->hide();
  }
  f2->addWidget(frame5);
  connect(stor, &QButtonGroup::idClicked, this, [this](int id) { selFrame_->setEnabled(id == 1); });

  // Results.
  QGroupBox* frame3 = Frame(QStringLiteral("Frame3"), QString(), this);
  auto* f3 = new QHBoxLayout(frame3);
  chkCache_ = new QCheckBox(QStringLiteral("Salva risultati"), frame3);
  chkCache_->setObjectName(QStringLiteral("ChkCache"));
  fCacheMode_ = Frame(QStringLiteral("FCacheMode"), QString(), frame3);
  auto* fc = new QHBoxLayout(fCacheMode_);
  optMem_ = Radio(QStringLiteral("OptMem"), QStringLiteral("memoria"), fCacheMode_);
  optFile_ = Radio(QStringLiteral("OptFile"), QStringLiteral("file"), fCacheMode_);
  optFile_->setEnabled(false);  // results are kept in memory only
  fc->addWidget(optMem_);
  fc->addWidget(optFile_);
  f3->addWidget(chkCache_);
  f3->addWidget(fCacheMode_);
  // Fires only when the tick changes, which is why showConfig sets the frame's state itself as
  // well.
  connect(chkCache_, &QCheckBox::toggled, fCacheMode_, &QWidget::setEnabled);

  okButton_ = new QPushButton(QStringLiteral("Ok"), this);
  okButton_->setObjectName(QStringLiteral("OkButton"));
  okButton_->setDefault(true);
  annullButton_ = new QPushButton(QStringLiteral("Annulla"), this);
  annullButton_->setObjectName(QStringLiteral("AnnullButton"));
  connect(okButton_, &QPushButton::clicked, this, &FCalc::confirm);
  connect(annullButton_, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(frame4, 0, 0);
  grid->addWidget(frame1_, 0, 1);
  grid->addWidget(frame2, 1, 0, 1, 2);
  grid->addWidget(frame3, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(annullButton_);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // The filter limits what can be typed and takes over the values on Enter or when the focus
  // leaves.
  for (QLineEdit* e : {tVincite_, tLimit_, tDelta_, daConc_, aConc_, daAnno_, aAnno_}) e->installEventFilter(this);
  optRid_[0]->setChecked(true);
  // idClicked reports clicks of the user, not setChecked, so the dependent widgets are set by hand
  // here and in showConfig.
  modeClicked(0);
  storOpt_[0]->setChecked(true);
  selFrame_->setEnabled(false);
}

// The working type being edited. Valid only once Fill has loaded workTypes_ and showConfig has set
// typeIndex_ to an index inside it.
CalcRidConfigRec& FCalc::work() { return workTypes_[size_t(typeIndex_)]; }

// Loads the current system into the dialog and runs it. Without an open system or a prognosis path
// a message is shown and nothing is loaded. runCalc decides the caption of the Ok button and what
// confirm does after writing.
void FCalc::Fill(int16_t runCalc) {
  const SystemDocument& s = CurrentSystem();
  if (s.sisHandle == 0) {
    shell::ShowError(6);
    return;
  }
  if (s.pronPath.isEmpty()) {
    shell::ShowError(13);
    return;
  }
  runCalc_ = runCalc;
  ReadCalcConfig(s.sisHandle, savedConfig_, savedTypes_);
  repaired_ = false;
  // The index must point into the list, since work() does not check it: index 4 with four types is
  // already outside. Only the types, their count and the index are replaced; mode, statistics and
  // results stay as stored.
  if (savedConfig_.ridCount <= 0 || savedTypes_.empty() || savedConfig_.ridIndex < 0 ||
      size_t(savedConfig_.ridIndex) >= savedTypes_.size()) {
    // Nothing to edit at the stored index: the default types, the first.
    SisConfigRec defaults;
    DefaultCalcConfig(defaults, savedTypes_);
    savedConfig_.ridCount = defaults.ridCount;
    savedConfig_.ridIndex = 0;
    // confirm compares against savedConfig_, which now holds the defaults and would look
    // unchanged; the flag makes it write them anyway.
    repaired_ = true;
  }
  StoricoRangeRec range;
  ReadStoricoRange(s.sisHandle, range);
  // Edits go to the copy, so savedTypes_ stays what confirm compares with, and cancelling leaves
  // the stored types as they were.
  workTypes_ = savedTypes_;
  showConfig(range);
  shell::PlaceForm(1, this);
  // A dialog already on the screen is only refilled, not executed a second time.
  if (!isVisible()) ui::prompts().execDialog(*this);
}

void FCalc::showConfig(const StoricoRangeRec& range) {
  okButton_->setText(runCalc_ != 0 ? QStringLiteral("Esegui") : QStringLiteral("Salva"));
  const uint32_t mode = savedConfig_.mode;
  int chosen = -1;
  // A single reduced bit is enough for "Ridotto", while "Accorpato" needs the exact value. A mode
  // that fits none of the three keeps the button ticked before.
  if (mode & kCalcReduced) chosen = 2;
  else if (mode == kModeGrouped) chosen = 1;
  else if (mode == 0) chosen = 0;
  if (chosen >= 0) {
    optRid_[size_t(chosen)]->setChecked(true);
  } else {
    for (int i = 0; i < 3; ++i)
      if (optRid_[size_t(i)]->isChecked()) chosen = i;
  }
  if (chosen >= 0) modeClicked(chosen);
  // An index outside the four entries shows an empty choice, which ReadCalcDialog then reads as
  // -1.
  comboAcc_->setCurrentIndex(savedConfig_.groupIndex >= 0 && savedConfig_.groupIndex < 4 ? savedConfig_.groupIndex : -1);

  tRidType_->clear();
  for (int i = 0; i < savedConfig_.ridCount && size_t(i) < workTypes_.size(); ++i)
    tRidType_->addItem(QString::fromLatin1(workTypes_[size_t(i)].name,
                                           qsizetype(strnlen(workTypes_[size_t(i)].name, sizeof workTypes_[0].name))));
  typeIndex_ = savedConfig_.ridIndex;
  tRidType_->setCurrentRow(typeIndex_);
  showType();

  chkStat_->setChecked(savedConfig_.saveStatistics != 0);
  optMem_->setChecked(savedConfig_.resultPlace == kCacheMemory);
  optFile_->setChecked(savedConfig_.resultPlace == kCacheFile);
  chkCache_->setChecked(savedConfig_.saveResults != 0);
  fCacheMode_->setEnabled(chkCache_->isChecked());
  // A configuration that keeps results in a file is shown with saving off and memory chosen,
  // because the file choice is disabled. Confirming it therefore stores the memory value.
  if (optFile_->isChecked()) {
    chkCache_->setChecked(false);
    fCacheMode_->setEnabled(false);
    optMem_->setChecked(true);
  }
  storOpt_[range.partial != 0 ? 1 : 0]->setChecked(true);
  selFrame_->setEnabled(range.partial != 0);
  // A range with one part missing is treated as none, and all four boxes are emptied.
  if (range.fromContest <= 0 || range.toContest <= 0 || range.toYear <= 0 || range.fromYear <= 0) {
    for (QLineEdit* e : {daConc_, aConc_, daAnno_, aAnno_}) e->clear();
  } else {
    daConc_->setText(QString::number(range.fromContest));
    daAnno_->setText(QString::number(range.fromYear));
    aConc_->setText(QString::number(range.toContest));
    aAnno_->setText(QString::number(range.toYear));
  }
}

// Shows the working type without changing it: setChecked does not emit idClicked, so levelClicked
// and typeClicked do not run.
void FCalc::showType() {
  const CalcRidConfigRec& t = work();
  tLimit_->setText(QString::number(t.limit));
  tDelta_->setText(QString::number(t.delta));
  tVincite_->setText(QString::number(t.vincite));
  const uint32_t flags = uint32_t(t.flags);
  // The set is emptied first because a type with neither level flag must show no level, not the
  // one of the type shown before.
  ClearChoice(optLevel_[0]->group());
  // The n-2 flag wins when both are set.
  if (flags & kCalcReducedN2) optLevel_[1]->setChecked(true);
  else if (flags & kCalcReducedN1) optLevel_[0]->setChecked(true);
  int type = 0;
  if (flags & kOptimised) type = 1;
  else if (flags & kOrthogonal) type = 2;
  else if (flags & kIncremental) type = 3;
  ridTypeOpt_[size_t(type)]->setChecked(true);
  tVincite_->setEnabled(type < 2);
}

void FCalc::modeClicked(int index) {
  frame1_->setEnabled(index == 2);
  comboAcc_->setEnabled(index == 1);
}

// Replaces the level in the working type's flags and keeps its type bits. The flags are changed
// through a reference, so no further step stores them.
void FCalc::levelClicked(int index) {
  int32_t& flags = work().flags;
  flags &= ~int32_t(kCalcReduced);
  if (index == 0) flags |= int32_t(kCalcReducedN1);
  if (index == 1) flags |= int32_t(kCalcReducedN2);
}

// The counterpart of levelClicked for the type bits. Index 0, the standard type, is the absence of
// all three, and the multiple wins can be edited only for the first two types.
void FCalc::typeClicked(int index) {
  int32_t& flags = work().flags;
  tVincite_->setEnabled(true);
  flags &= ~int32_t(kTypeFlags);
  if (index == 1) flags |= int32_t(kOptimised);
  if (index == 2) flags |= int32_t(kOrthogonal);
  if (index == 3) flags |= int32_t(kIncremental);
  if (index >= 2) tVincite_->setEnabled(false);
}

// Takes the multiple wins into the working type when they lie between 1 and 30; otherwise a
// message is shown and the box returns to the last accepted value.
void FCalc::vinciteDone() {
  static bool asking = false;  // the box takes the focus away again
  // The message takes the focus, and the FocusOut would come back here through eventFilter with
  // the refused text still in the box and ask again.
  if (asking) return;
  const int value = NumberOf(tVincite_);
  if (value < 1 || value > 30) {
    asking = true;
    ui::prompts().beep();
    ui::Message m;
    m.text = QStringLiteral("Vincite multiple non comprese tra 1 e 30.");
    m.icon = ui::Icon::Information;
    ui::prompts().message(m, this);
    tVincite_->setText(QString::number(work().vincite));
    asking = false;
    return;
  }
  work().vincite = value;
}

// A parameter that is not positive is refused: the box shows the default,
// the type keeps its value.
void FCalc::positiveDone(QLineEdit* box, int32_t& field, const QString& fallback) {
  const int value = NumberOf(box);
  if (value <= 0) {
    ui::prompts().beep();
    box->setText(fallback);
    return;
  }
  field = value;
}

void FCalc::limitDone() { positiveDone(tLimit_, work().limit, QStringLiteral("10")); }

void FCalc::deltaDone() { positiveDone(tDelta_, work().delta, QStringLiteral("1")); }

bool FCalc::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box == nullptr) return QDialog::eventFilter(watched, event);
  const bool rangeBox = box == daConc_ || box == aConc_ || box == daAnno_ || box == aAnno_;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter takes the value over and is swallowed, as it would otherwise reach the dialog and
    // press the default Ok button.
    if (!rangeBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      if (box == tVincite_) vinciteDone();
      if (box == tLimit_) limitDone();
      if (box == tDelta_) deltaDone();
      return true;
    }
    const QString text = key->text();
    // Keys without text, such as the arrows, go on to the box.
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return false;
    // True drops the key. Besides digits the range boxes let through only tab, backspace and
    // Ctrl+C; the other boxes let every control character below 32 pass.
    if (rangeBox) return !(c == QChar(9) || c == QChar(8) || c == QChar(3));
    return c.unicode() >= 32;
  }
  // The value is taken but the event is not swallowed, since the box has to handle the loss of
  // focus itself.
  if (event->type() == QEvent::FocusOut && !rangeBox) {
    if (box == tVincite_) vinciteDone();
    if (box == tLimit_) limitDone();
    if (box == tDelta_) deltaDone();
  }
  return false;
}

// Collects the record to store and the flags of the run side by side. A reduction is stored only
// as its mode, since its level and type live in the working type's flags; the run needs them as
// bits, so they are read from the buttons here.
CalcDialogValues FCalc::ReadCalcDialog() const {
  CalcDialogValues v;
  v.config = SisConfigRec{};
  v.config.resultPlace = 0;
  v.config.ridIndex = typeIndex_;
  v.config.ridCount = int16_t(tRidType_->count());
  v.config.groupIndex = int16_t(comboAcc_->currentIndex());
  if (optRid_[1]->isChecked()) {
    v.config.mode = kModeGrouped;
    v.flags = kCalcGrouped;
  } else if (optRid_[2]->isChecked()) {
    v.config.mode = kModeReduced;
    if (optLevel_[0]->isChecked()) v.flags |= kCalcReducedN1;
    if (optLevel_[1]->isChecked()) v.flags |= kCalcReducedN2;
    if (ridTypeOpt_[1]->isChecked()) v.flags |= kOptimised;
    if (ridTypeOpt_[2]->isChecked()) v.flags |= kOrthogonal;
    if (ridTypeOpt_[3]->isChecked()) v.flags |= kIncremental;
  }
  if (chkStat_->isChecked()) {
    v.flags |= kCalcStatistics;
    // Yes is stored as -1. SameCalcConfig compares the raw numbers, so a record holding another
    // non-zero value counts as changed.
    v.config.saveStatistics = -1;
  }
  if (chkCache_->isChecked()) {
    v.config.saveResults = -1;
    v.flags |= kCalcSaveResults;
  }
  v.config.resultPlace = optFile_->isChecked() ? kCacheFile : kCacheMemory;
  v.range = OrderedRange(daConc_->text(), daAnno_->text(), aConc_->text(), aAnno_->text(), storOpt_[1]->isChecked());
  return v;
}

void FCalc::confirm() {
  // A box left with Enter pressed elsewhere still takes its value.
  vinciteDone();
  const CalcDialogValues v = ReadCalcDialog();
  const uint32_t file = CurrentSystem().sisHandle;
  // The range is written on each confirmation, without a comparison; only the configuration below
  // is spared when nothing changed.
  WriteStoricoRange(file, v.range);
  if (repaired_ || !SameCalcConfig(savedConfig_, v.config, savedTypes_, workTypes_)) {
    repaired_ = false;
    WriteCalcConfig(file, v.config, workTypes_);
    // The saved copies follow what was written, because the dialog can stay open after a launch
    // and be confirmed again.
    savedConfig_ = v.config;
    savedTypes_ = workTypes_;
  }
  // Only -1 launches the calculation from here; with another value the dialog closes with its
  // settings stored.
  if (runCalc_ != -1) {
    accept();
    return;
  }
  uint32_t flags = v.flags;
  const uint8_t testColumn[8] = {};
  // A launch that gives 0 leaves the dialog open with the settings already written.
  if (LaunchCalc(flags, 0, testColumn, CurrentSystem().pronPath) == 0) return;
  const bool riduz = RiduzRequired(flags);
  // When set, showProgress takes the place of the progress window that is otherwise created here.
  if (showProgress) {
    showProgress(riduz, flags);
  } else {
    FCalcStop progress(this);
    progress.ShowUp(riduz, flags);
  }
}

}  // namespace quintor::calculation
