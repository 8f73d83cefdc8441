/*
 * Edits two kinds of condition, sums and distances, that share a type choice, eight action boxes
 * and a list of score ranges; somme() selects the branch in nearly each step. Sums add thirty
 * values, a choice of odds to fill them from, and a caption with the lowest and highest possible
 * score. Each kind has its own stored and edited record, while the ranges are kept beside them as
 * a separate list. readControls gathers the form for comparing, checking and writing, and also for
 * the caption, which is recomputed while the user types or clicks.
 */
#include "quintor/conditions/frange.h"

#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/rangelistwidget.h"
#include "quintor/conditions/scoregridwidget.h"
#include "quintor/globals.h"
#include "quintor/oddskeys.h"
#include "quintor/quote.h"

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
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {
namespace {

// The ranges lie outside the record, so equal records are not enough. The member function of the
// same name hides this one inside the class, which is why it is called as conditions::sameRecord.
template <class R>
bool sameRecord(const R& a, const R& b, const std::vector<RangeItem>& ra, const std::vector<RangeItem>& rb) {
  return rec::Encode(a) == rec::Encode(b) && ra == rb;
}

}  // namespace

// A code other than that of sums gets the editor name of distances. The order of the build calls
// is the order of the frames in the body layout.
FRangeEditor::FRangeEditor(int kindCode, QWidget* owner)
    : ElementEditor(kindCode, QLatin1String(rec::EditorOfKind(kindCode == rec::kKindSomme ? rec::kKindSomme : rec::kKindDistanze)),
                    owner) {
  buildType();
  buildAzione();
  ranges_ = new RangeListWidget(false, this);
  body()->addWidget(ranges_);
  // For sums the 0-0 is a placeholder until refreshCaption puts in computed limits; for distances
  // refreshCaption returns at once and the title stays as set here.
  ranges_->FramePunt->setTitle(somme() ? QStringLiteral("Punteggi (0-0) e recuperi")
                                       : QStringLiteral("Punteggi (min-max) e recuperi"));
  if (somme()) buildValues();
  setWindowTitle(somme() ? QStringLiteral("Somma") : QStringLiteral("Distanza"));
  Mtool->setTitle(QStringLiteral("Strumenti"));
  setFixedSize(sizeHint());
}

void FRangeEditor::buildType() {
  auto* frame = new QGroupBox(QStringLiteral("Tipo"), this);
  frame->setObjectName(QStringLiteral("FrameTipo"));
  auto* row = new QHBoxLayout(frame);
  options_ = new QButtonGroup(this);
  const QStringList names = somme() ? QStringList{QStringLiteral("Numeri"), QStringLiteral("Quotazioni")}
                                    : QStringList{QStringLiteral("Minima"), QStringLiteral("Massima"),
                                                  QStringLiteral("Posizioni")};
  for (int i = 0; i < names.size(); ++i) {
    auto* o = new QRadioButton(names[i], frame);
    o->setObjectName(IndexedName("Option1", i));
    // The id doubles as the stored type, so the order of the names is part of the record format;
    // enableValues tests for 1, "Quotazioni".
    options_->addButton(o, i);
    Option1.push_back(o);
    row->addWidget(o);
  }
  row->addStretch(1);
  body()->addWidget(frame);
  // Distances have neither value boxes nor computed limits to update. idClicked reports clicks and
  // not buttons checked by code, so showRecord has to make both calls itself.
  if (somme())
    connect(options_, &QButtonGroup::idClicked, this, [this] {
      enableValues();
      refreshCaption();
    });
}

void FRangeEditor::buildAzione() {
  auto* frame = new QGroupBox(QStringLiteral("Azione"), this);
  frame->setObjectName(QStringLiteral("FrameAzione"));
  auto* g = new QGridLayout(frame);
  for (int i = 0; i < 8; ++i) {
    check1label.push_back(MakeGridLabel(IndexedName("check1label", i), QString::number(i + 1), frame));
    Check1.push_back(new QCheckBox(frame));
    Check1.back()->setObjectName(IndexedName("Check1", i));
    Check1.back()->installEventFilter(this);
    g->addWidget(check1label.back(), 0, i, Qt::AlignCenter);
    g->addWidget(Check1.back(), 1, i, Qt::AlignCenter);
    // clicked is not emitted by setChecked, so loading a record does not come through here; the
    // click() made for Enter in eventFilter does.
    connect(Check1.back(), &QCheckBox::clicked, this, [this] { refreshCaption(); });
  }
  body()->addWidget(frame);
}

// Called for sums alone. For distances Text2 stays empty, so the search in eventFilter finds
// nothing there, and Combo1 has to be tested before use.
void FRangeEditor::buildValues() {
  FrameQuote = new QGroupBox(QStringLiteral("Quotazioni"), this);
  FrameQuote->setObjectName(QStringLiteral("FrameQuote"));
  auto* g = new QGridLayout(FrameQuote);
  for (int i = 0; i < 30; ++i) {
    Label7.push_back(MakeGridLabel(IndexedName("Label7", i), QString::number(i + 1), FrameQuote));
    auto* box = new QLineEdit(FrameQuote);
    box->setObjectName(IndexedName("Text2", i));
    // Two characters keep the value within 0 to 99, the range readControls clamps to.
    box->setMaxLength(2);
    box->setFixedWidth(28);
    box->setAlignment(Qt::AlignRight);
    box->setFrame(false);
    box->installEventFilter(this);
    Text2.push_back(box);
    // Three blocks of ten, each with a row of labels above a row of boxes: i = 13 puts the label
    // in row 2, column 3 and the box in row 3.
    const int row = (i / 10) * 2, col = i % 10;
    g->addWidget(Label7.back(), row, col);
    g->addWidget(box, row + 1, col);
    // textChanged also fires when code sets the text, so showRecord blocks the caption with
    // showing_ while it fills the boxes.
    connect(box, &QLineEdit::textChanged, this, [this] { refreshCaption(); });
  }
  body()->addWidget(FrameQuote);

  FrameCombo = new QGroupBox(this);
  FrameCombo->setObjectName(QStringLiteral("FrameCombo"));
  auto* row = new QHBoxLayout(FrameCombo);
  auto* label = new QLabel(QStringLiteral("Scegli quotazioni"), FrameCombo);
  label->setObjectName(QStringLiteral("Label3"));
  Combo1 = new QComboBox(FrameCombo);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  row->addWidget(label);
  row->addWidget(Combo1, 1);
  // Stays hidden: it holds the names of the sources behind the lines of Combo1, from which
  // loadOdds takes the element to read.
  List1 = new QListWidget(FrameCombo);
  List1->setObjectName(QStringLiteral("List1"));
  List1->hide();
  body()->addWidget(FrameCombo);
  connect(Combo1, &QComboBox::activated, this, &FRangeEditor::loadOdds);
}

bool FRangeEditor::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find(Check1.begin(), Check1.end(), watched);
  if (at != Check1.end()) {
    const size_t i = size_t(at - Check1.begin());
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // click() instead of setChecked, so that the caption is recomputed. The focus then moves
        // to the next box, from the eighth back to the first.
        Check1[i]->click();
        Check1[(i + 1) % 8]->setFocus(Qt::TabFocusReason);
        return true;
      }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      // The number above the box is underlined while the box has the focus, and the event itself
      // still goes on to the box.
      QFont f = check1label[i]->font();
      f.setUnderline(event->type() == QEvent::FocusIn);
      check1label[i]->setFont(f);
    }
    return false;
  }
  const auto box = std::find(Text2.begin(), Text2.end(), watched);
  if (box != Text2.end() && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Moving between boxes is tried first; a key it does not use goes on to the character test.
    if (moveInValues(int(box - Text2.begin()), k)) return true;
    const QString t = k->text();
    // Keys that do not produce exactly one character, such as the arrows, and the editing and
    // window keys are left to the box.
    if (t.size() != 1 || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Escape ||
        k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
      return false;
    // isDigit() also accepts digits of other scripts, hence the extra limit to codes below 128.
    const QChar c = t[0];
    // Digits and the control codes 1 and 2 only.
    return !(c.isDigit() && c.unicode() < 128) && c != QChar(1) && c != QChar(2);
  }
  return ElementEditor::eventFilter(watched, event);
}

int16_t FRangeEditor::storedState() const { return somme() ? storedSum_.state : storedDist_.state; }

// Sets both records, so it works without asking for the kind; the unused one does no harm, since
// storedState reads the one that matters.
void FRangeEditor::setStoredState(int16_t state) {
  storedSum_.state = state;
  storedDist_.state = state;
}

int FRangeEditor::DistanzeMinScore(const rec::DistanzeRec& r) const {
  // Qualified because the member of the same name would be found first.
  return conditions::DistanzeMinScore(r, pronCodes().data(), development());
}

int FRangeEditor::DistanzeMaxScore(const rec::DistanzeRec& r) const {
  return conditions::DistanzeMaxScore(r, pronCodes().data(), development());
}

bool FRangeEditor::CommitRangeText() { return ranges_->commitText(); }

void FRangeEditor::resetRecord() {
  storedDist_ = rec::DistanzeRec{};
  storedSum_ = rec::SommeRec{};
  storedRanges_.clear();
  // The sources are listed anew at each reset, so they match the system that is current then.
  // Combo1 exists for sums only.
  if (Combo1 != nullptr) FillQuoteSources(Combo1, List1, CurrentSystem().sisHandle);
}

void FRangeEditor::loadOdds(int line) {
  OddsBytes odds;
  if (line > 0 && line - 1 < List1->count() && ReadQuoteElement(CurrentSystem().sisHandle, List1->item(line - 1)->text(), odds))
    for (int i = 0; i < kMatches; ++i) Text2[size_t(i)]->setText(GridBoxText(odds[size_t(i)]));
  // Done in either case, so after choosing a source the user can go on typing in the first box.
  Text2.front()->setFocus();
}

// Returns true when the key was used up by moving to another box. The caret matters because some
// keys may first have to travel through the text of the box itself.
bool FRangeEditor::moveInValues(int index, QKeyEvent* key) {
  const GridKey which = OddsGridKey(key->key());
  if (which == GridKey::Other) return false;
  QLineEdit* box = Text2[size_t(index)];
  // A selection counts from its start, as the caret stood there.
  const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
  const int target = NavigateQuoteTarget(index, which, caret, int(box->text().size()));
  // No target: the key is left to the box, where it moves the caret as usual.
  if (target < 0) return false;
  QLineEdit* next = Text2[size_t(target)];
  if (!next->isEnabled()) next = Text2.front();
  next->setFocus(Qt::OtherFocusReason);
  // With the whole text selected, typing a digit replaces the old value.
  next->selectAll();
  return true;
}

bool FRangeEditor::readRecord(uint32_t file, const QString& path) {
  if (somme()) {
    rec::SommeRec r = storedSum_;
    if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
    storedSum_ = r;
    // The number of ranges comes from the record just read, so the record has to be read before
    // them.
    ReadRanges(file, path, r.rangeCount, storedRanges_);
  } else {
    rec::DistanzeRec r = storedDist_;
    if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
    storedDist_ = r;
    ReadRanges(file, path, r.rangeCount, storedRanges_);
  }
  return true;
}

void FRangeEditor::showType(int16_t type) { CheckOption(options_, type); }

int16_t FRangeEditor::readType(int16_t stored) const {
  // checkedId() is -1 with nothing checked; an unknown stored type then survives a save unchanged.
  return options_->checkedId() >= 0 ? int16_t(options_->checkedId()) : stored;
}

void FRangeEditor::enableValues() {
  if (!somme()) return;
  // The values are open to input for type 1 alone. Disabling a frame disables the boxes in it but
  // keeps their text, which readControls still reads, so switching the type to and fro loses no
  // values.
  const bool odds = options_->checkedId() == 1;
  FrameQuote->setEnabled(odds);
  FrameCombo->setEnabled(odds);
}

void FRangeEditor::showRecord() {
  // Without this flag, filling the boxes would run refreshCaption for each changed text and read a
  // half-filled form. One call at the end replaces them.
  showing_ = true;
  const uint8_t* azione = somme() ? storedSum_.azione : storedDist_.azione;
  for (int i = 0; i < 8; ++i) {
    Check1[size_t(i)]->setChecked(azione[i] != 0);
    // Actions beyond the development are marked red: i counts from 0, so a development of 6
    // colours the labels 7 and 8. The others get the normal colour back from an earlier record.
    SetTextColour(check1label[size_t(i)], i >= development() ? QColor(255, 0, 0) : WindowTextColour());
  }
  showType(somme() ? storedSum_.type : storedDist_.type);
  ranges_->load(storedRanges_);
  if (somme()) {
    for (int i = 0; i < 30; ++i) {
      const uint8_t v = storedSum_.values[i];
      // An empty box and a 0 are different values: kEmptyValue shows as nothing, 0 as "0".
      Text2[size_t(i)]->setText(v == rec::SommeRec::kEmptyValue ? QString() : QString::number(v));
      const uint8_t code = pronCodes()[size_t(i)];
      if (code == 3)
        SetTextColour(Label7[size_t(i)], QColor(0, 0, 255));
      else if (code != 0)
        SetTextColour(Label7[size_t(i)], QColor(255, 0, 0));
      else
        SetTextColour(Label7[size_t(i)], WindowTextColour());
    }
    // Must follow showType, because it looks at the option that is checked.
    enableValues();
  }
  showing_ = false;
  refreshCaption();
}

// Changes nothing but the edited copies, and has to stay that way, since refreshCaption calls it
// at each keystroke that alters a value.
void FRangeEditor::readControls() {
  editRanges_ = ranges_->ranges();
  const auto count = int16_t(editRanges_.size());
  if (somme()) {
    editSum_ = storedSum_;
    editSum_.rangeCount = count;
    editSum_.type = readType(storedSum_.type);
    for (int i = 0; i < 8; ++i) editSum_.azione[i] = Check1[size_t(i)]->isChecked() ? 1 : 0;
    for (int i = 0; i < 30; ++i) {
      const QString t = Text2[size_t(i)]->text();
      // An empty box is stored as kEmptyValue and not as 0. Other text is converted and limited:
      // "07" gives 7, and text that is not a number gives 0.
      editSum_.values[i] = t.isEmpty() ? rec::SommeRec::kEmptyValue : uint8_t(std::clamp(t.toInt(), 0, 99));
    }
  } else {
    editDist_ = storedDist_;
    editDist_.rangeCount = count;
    editDist_.type = readType(storedDist_.type);
    for (int i = 0; i < 8; ++i) editDist_.azione[i] = Check1[size_t(i)]->isChecked() ? 1 : 0;
  }
}

bool FRangeEditor::sameRecord() const {
  return somme() ? conditions::sameRecord(editSum_, storedSum_, editRanges_, storedRanges_)
                 : conditions::sameRecord(editDist_, storedDist_, editRanges_, storedRanges_);
}

bool FRangeEditor::checkRecord() {
  return somme() ? ValidateSomme(editSum_, editRanges_) : ValidateDistanze(editDist_, editRanges_);
}

bool FRangeEditor::writeRecord(uint32_t file, const QString& path, int16_t state) {
  // The ranges only after their count is stored.
  if (somme()) {
    editSum_.state = state;
    // The second write is not tried when the first fails. In both cases storedSum_ and
    // storedRanges_ stay at the earlier record, so the changes still count as unsaved.
    if (!WriteRecordItem(file, path, rec::kItemData, editSum_) || !WriteRanges(file, path, editRanges_)) return false;
    storedSum_ = editSum_;
  } else {
    editDist_.state = state;
    if (!WriteRecordItem(file, path, rec::kItemData, editDist_) || !WriteRanges(file, path, editRanges_)) return false;
    storedDist_ = editDist_;
  }
  storedRanges_ = editRanges_;
  return true;
}

void FRangeEditor::fillRecoveryCombo() { ranges_->setRecoveryLines(RecoveryComboLines(false)); }

void FRangeEditor::refreshCaption() {
  // Skipped while a record is being shown and for distances, whose title is fixed.
  if (!somme() || showing_) return;
  // The limits are meant for what is on the screen, saved or not, so the controls are read first.
  // This overwrites editSum_ and editRanges_ but leaves the stored record alone.
  readControls();
  int lowest = 0, highest = 0;
  SommeBounds(editSum_.type, editSum_.azione, editSum_.values, pronCodes().data(), development(), lowest, highest);
  ranges_->FramePunt->setTitle(QStringLiteral("Punteggi (%1-%2) e recuperi").arg(lowest).arg(highest));
}

}  // namespace quintor::conditions
