/*
 * Builds and runs one editor for several kinds of condition that share a grid of score cells and
 * differ in a parameter list, a row of action cells or a typed pattern. The GridKind found for the
 * kind code decides which controls exist, and a static table supplies their texts. Data goes from
 * the file into stored_, through showRecord into grid_ and the controls, and back through
 * readControls into edit_. Comparing, checking and writing work on edit_, so readControls has to
 * run before them. A read or write that fails leaves stored_ as it was, which keeps it usable as
 * the reference for the comparison.
 */
#include "quintor/conditions/fgrid.h"

#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/scoregridwidget.h"
#include "shell/text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace quintor::conditions {
namespace {

// The position of a line in values is what the record keeps as param, not the text itself: for
// "Resti" the line "2" is stored as 0 and "9" as 7. Reordering or inserting lines would change the
// meaning of stored records.
struct KindTexts {
  int kindCode;
  const char* caption;
  const char* paramLabel;  // the list's label, or the options' frame
  QStringList values;      // the options or the list lines
};

// Both ends are included: numbers(2, 9) gives eight lines, "2" to "9". A start above the end gives
// an empty list.
QStringList numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

// Built on the first call and kept for the whole run, so references handed out by textsOf stay
// valid. Cadenza has to stay in front, because textsOf falls back to the first entry and kindOf
// falls back to Cadenza; title and behaviour would otherwise disagree.
const std::vector<KindTexts>& kindTexts() {
  static const std::vector<KindTexts> texts = {
      {rec::kKindCadenza, "Cadenza somma", "", {}},
      {rec::kKindInterruzioni, "Interruzioni", "Tipo", {"Naturali", "Pari/Dispari"}},
      {rec::kKindResti, "Resti", "Resto a", numbers(2, 9)},
      {rec::kKindSequele, "Sequele", "Passo", QStringList{"N"} + numbers(1, 7)},
      {rec::kKindSimmetrie, "Simmetrie", "Tipo", {"Simmetrie", "Paralleli"}},
      {rec::kKindPresenzaDistanze, "Presenza distanze", "Distanza", numbers(1, 23)},
  };
  return texts;
}

const KindTexts& textsOf(int kindCode) {
  for (const KindTexts& t : kindTexts())
    if (t.kindCode == kindCode) return t;
  return kindTexts().front();
}

// An unknown code is treated as Cadenza. The result is a reference, so the grid kinds must contain
// an entry for Cadenza.
const GridKind& kindOf(int kindCode) {
  const GridKind* k = FindGridKind(kindCode);
  return k != nullptr ? *k : *FindGridKind(rec::kKindCadenza);
}

// What the pattern box lets through.
bool patternKey(const QKeyEvent* k) {
  // Backspace carries a control character as its text and would fail the test against the set
  // below, so it is let through first.
  if (k->key() == Qt::Key_Backspace) return true;
  const QString t = k->text();
  if (t.size() != 1) return false;
  const QChar c = t[0];
  return QStringLiteral("PpDd*").contains(c) || c == QChar(1) || c == QChar(2);
}

}  // namespace

// Returns an empty string for a code without a grid kind, so a caller can tell it apart; the
// constructor would turn the same code into Cadenza.
QString GridEditorClass(int kindCode) {
  if (FindGridKind(kindCode) == nullptr) return QString();
  return QLatin1String(rec::EditorOfKind(kindCode));
}

// grid_ takes its size from kind_, so kind_ must be declared before grid_ in the class: members
// are initialised in the order of declaration. The base class still receives the code as passed,
// while kind_ and the editor name use the fallback.
FGridEditor::FGridEditor(int kindCode, QWidget* owner)
    : RecordEditor(kindCode, QLatin1String(rec::EditorOfKind(kindOf(kindCode).kindCode)), owner),
      kind_(kindOf(kindCode)),
      grid_(kind_.cells, 0, false) {
  // The parameter goes in before the grid, which sets their order in the body layout and lets the
  // test of CmodT below see the finished combo.
  buildParameter();
  gridWidget_ = new ScoreGridWidget(grid_, kind_.azione, this);
  body()->addWidget(gridWidget_);
  stored_ = GridLogic::Defaults(kind_);
  setWindowTitle(QLatin1String(textsOf(kindCode).caption));
  if (CmodT != nullptr && kind_.kindCode == rec::kKindResti)
    connect(CmodT, &QComboBox::activated, this, [this](int k) { gridWidget_->setActiveCells(k + 2); });
  // Comes last, because the size hint must already count the widgets added above.
  setFixedSize(sizeHint());
}

// Creates radio buttons, a combo, a combo with a pattern box, or nothing. Later methods test
// options_, CmodT and Seq for null to find out which of them this editor has.
void FGridEditor::buildParameter() {
  const KindTexts& t = textsOf(kind_.kindCode);
  if (kind_.param == GridKind::Param::Options) {
    auto* frame = new QGroupBox(QLatin1String(t.paramLabel), this);
    frame->setObjectName(QStringLiteral("FrameTipo"));
    auto* row = new QHBoxLayout(frame);
    options_ = new QButtonGroup(this);
    for (int i = 0; i < t.values.size(); ++i) {
      auto* o = new QRadioButton(t.values[i], frame);
      o->setObjectName(QStringLiteral("Option1_%1").arg(i));
      // The button's id is its index in values, so checkedId() gives the number to store without
      // conversion.
      options_->addButton(o, i);
      Option1.push_back(o);
      row->addWidget(o);
    }
    row->addStretch(1);
    body()->addWidget(frame);
    return;
  }
  if (kind_.param != GridKind::Param::Combo) return;
  auto* row = new QHBoxLayout;
  auto* combo = new QComboBox(this);
  combo->addItems(t.values);
  combo->setCurrentIndex(0);
  auto* label = new QLabel(QLatin1String(t.paramLabel), this);
  if (kind_.pattern) {
    Cpasso = combo;
    Cpasso->setObjectName(QStringLiteral("Cpasso"));
    label->setObjectName(QStringLiteral("Label4"));
    auto* seqLabel = new QLabel(QStringLiteral("Sequela"), this);
    seqLabel->setObjectName(QStringLiteral("Label1"));
    Seq = new QLineEdit(this);
    Seq->setObjectName(QStringLiteral("Seq"));
    // The same limit of 8 is used when readControls copies the text into the record's pattern
    // field; the two must change together.
    Seq->setMaxLength(8);
    Seq->installEventFilter(this);
    row->addWidget(seqLabel);
    row->addWidget(Seq, 1);
  } else {
    CmodT = combo;
    CmodT->setObjectName(QStringLiteral("CmodT"));
    label->setObjectName(QStringLiteral("Label1"));
  }
  row->addWidget(label);
  row->addWidget(combo);
  // With a pattern the Seq box takes the spare width through its stretch factor; a lone combo
  // needs an empty stretch to stay at the left.
  if (!kind_.pattern) row->addStretch(1);
  body()->addLayout(row);
}

// Returning true swallows a key before the pattern box sees it. Keys without text, such as the
// arrows, pass on, and so do Escape, Enter and Tab, which belong to the window.
bool FGridEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Seq && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Editing and moving keys work as usual; characters only from the set.
    if (!k->text().isEmpty() && k->key() != Qt::Key_Escape && k->key() != Qt::Key_Return &&
        k->key() != Qt::Key_Enter && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
      return !patternKey(k);
    return false;
  }
  return ElementEditor::eventFilter(watched, event);
}

bool FGridEditor::sezCondiz(uint32_t file, const QString& element, int kindCode, int slen) {
  return SezCondiz(file, element, kindCode, slen);
}

// Kinds with keepParam carry the parameter of the previous record into the new one. It must be
// saved first, since Defaults replaces the whole record.
void FGridEditor::resetRecord() {
  const int16_t kept = stored_.param;
  stored_ = GridLogic::Defaults(kind_);
  if (kind_.keepParam) stored_.param = kept;
}

bool FGridEditor::readRecord(uint32_t file, const QString& path) {
  // Reading goes into a copy, so a failure halfway cannot leave a mixed record in stored_.
  GridRecord read = stored_;
  if (!GridLogic::Read(kind_, file, path, read)) return false;
  stored_ = read;
  return true;
}

// A value with no matching list line shows as no selection, and readParam then returns the stored
// value. A record with an unknown parameter is thus not altered by being opened and saved: with 23
// lines, 0 to 22 are selected and 23 becomes -1.
void FGridEditor::showParam(int16_t value) {
  if (options_ != nullptr) CheckOption(options_, value);
  if (QComboBox* c = paramCombo()) c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1);
}

int16_t FGridEditor::readParam() const {
  // Nothing selected keeps the stored value.
  if (options_ != nullptr) return options_->checkedId() >= 0 ? int16_t(options_->checkedId()) : stored_.param;
  if (QComboBox* c = paramCombo()) return c->currentIndex() >= 0 ? int16_t(c->currentIndex()) : stored_.param;
  return stored_.param;
}

void FGridEditor::showRecord() {
  showParam(stored_.param);
  if (kind_.kindCode == rec::kKindResti) {
    // Values 0 to 7 are the remainders 2 to 9, so 3 activates five cells. With an unknown value
    // the full set of cells stays active.
    const bool known = stored_.param >= 0 && stored_.param <= 7;
    gridWidget_->setActiveCells(known ? stored_.param + 2 : kind_.cells);
  }
  grid_.setCodes(stored_.scores, kind_.cells);
  grid_.setAzioneRow(stored_.azione);
  if (Seq != nullptr) Seq->setText(QString::fromLatin1(rec::FieldText(stored_.pattern).c_str()));
  gridWidget_->refresh();
  gridWidget_->setRedScoresAbove(GridLogic::RedAbove(kind_, development()));
  gridWidget_->setDevelopment(development());
}

void FGridEditor::readControls() {
  // Starting from the stored record keeps fields that have no control here, and the action row of
  // kinds without one.
  edit_ = stored_;
  const std::vector<uint8_t> codes = grid_.codes();
  // Cleared first because the grid may have fewer cells than the record has scores; the rest must
  // be 0 and not an old code.
  std::fill(std::begin(edit_.scores), std::end(edit_.scores), 0);
  std::copy_n(codes.begin(), std::min<size_t>(codes.size(), std::size(edit_.scores)), edit_.scores);
  if (kind_.azione) {
    const auto azione = grid_.azioneRow();
    std::copy(azione.begin(), azione.end(), edit_.azione);
  }
  edit_.param = readParam();
  if (Seq != nullptr) {
    // Without this a shorter pattern would be followed by the tail of the longer one it replaces.
    std::memset(edit_.pattern, 0, sizeof edit_.pattern);
    rec::SetFieldText(edit_.pattern, Seq->text().toLatin1().toStdString(), 8);
  }
}

bool FGridEditor::sameRecord() const { return GridLogic::Same(kind_, edit_, stored_); }

bool FGridEditor::checkRecord() { return GridLogic::Validate(kind_, edit_); }

// stored_ takes over the edited record after a successful write, so after a failed one the
// comparison still sees the user's changes.
bool FGridEditor::writeRecord(uint32_t file, const QString& path, int16_t state) {
  edit_.state = state;
  if (!GridLogic::Write(kind_, file, path, edit_)) return false;
  stored_ = edit_;
  return true;
}

void FGridEditor::fillRecoveryCombo() { gridWidget_->setRecoveryLines(RecoveryComboLines(false)); }

}  // namespace quintor::conditions
