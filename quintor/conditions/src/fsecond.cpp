/*
 * Edits three kinds of condition that share one score grid: Pari, Gruppi Condizionati and, as the
 * default branch of each switch, Punto di Attrazione. buildOwn makes the controls peculiar to the
 * kind, while grid_ holds the scores and per-score rows that gridWidget_ displays. There is a
 * stored and an edit record for each kind, of which the object uses the pair of its own kind.
 * readRecord fills the stored side and showRecord puts it on screen; readControls builds the edit
 * side, which must exist before sameRecord, checkRecord or writeRecord is called.
 */
#include "quintor/conditions/fsecond.h"

#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/scoregridwidget.h"
#include "shell/messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {
namespace {

// Any other kind is Punto di Attrazione.
const char* classOf(int kindCode) {
  const bool own = kindCode == rec::kKindPari || kindCode == rec::kKindGruppiCondizionati;
  return rec::EditorOfKind(own ? kindCode : rec::kKindPuntoAttrazione);
}

}  // namespace

FSecondLevelEditor::FSecondLevelEditor(int kindCode, QWidget* owner)
    : ElementEditor(kindCode, QLatin1String(classOf(kindCode)), owner) {
  // The grid is set up for the kind before the widget is built on it. Full rows and the widget's
  // second argument are opposites: Punto di Attrazione has the first, the other two kinds the
  // second.
  grid_.setFullRows(kind() == rec::kKindPuntoAttrazione);
  // The kind's own controls enter the layout before the grid and so come ahead of it.
  buildOwn();
  gridWidget_ = new ScoreGridWidget(grid_, kind() != rec::kKindPuntoAttrazione, this);
  body()->addWidget(gridWidget_);
  if (kind() == rec::kKindPuntoAttrazione)
    if (auto* punti = gridWidget_->findChild<QLabel*>(QStringLiteral("LabelPunti")))
      punti->setText(QStringLiteral("Punto di attrazione"));
  switch (kind()) {
    case rec::kKindPari:
      setWindowTitle(QStringLiteral("Pari Dispari"));
      break;
    case rec::kKindGruppiCondizionati:
      setWindowTitle(QStringLiteral("Gruppo condizionato"));
      MCalc->setObjectName(QStringLiteral("Mcalc"));
      break;
    default:
      setWindowTitle(QStringLiteral("Punti di attrazione"));
      Mtool->setTitle(QStringLiteral("Strumenti"));
      break;
  }
  setFixedSize(sizeHint());
}

// Builds the controls for one kind and leaves those of the others unmade: their button groups are
// not created here and their vectors stay empty. Code that uses them must therefore branch on
// kind() or cope with an empty vector.
void FSecondLevelEditor::buildOwn() {
  if (kind() == rec::kKindPari) {
    auto* frame = new QGroupBox(QStringLiteral("Tipo"), this);
    frame->setObjectName(QStringLiteral("FrameTipo"));
    auto* row = new QHBoxLayout(frame);
    type_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
      auto* o = new QRadioButton(i == 0 ? QStringLiteral("Pari") : QStringLiteral("Dispari"), frame);
      o->setObjectName(IndexedName("Option1", i));
      // The button id is the value stored as the type, so 0 is Pari and 1 is Dispari; reordering
      // the buttons would change what records mean.
      type_->addButton(o, i);
      Option1.push_back(o);
      row->addWidget(o);
    }
    row->addStretch(1);
    body()->addWidget(frame);
    return;
  }
  if (kind() == rec::kKindGruppiCondizionati) {
    auto* frame = new QGroupBox(QStringLiteral("Gruppo"), this);
    frame->setObjectName(QStringLiteral("FrameGruppo"));
    auto* g = new QGridLayout(frame);
    // Labels count from 1 and indexes from 0, ten boxes to a row. Index 14 is labelled 15 and sits
    // in row 1, column 4.
    for (int n = 0; n < 30; ++n) {
      auto* c = new QCheckBox(QString::number(n + 1), frame);
      c->setObjectName(IndexedName("GrpCheck", n));
      c->installEventFilter(this);
      GrpCheck.push_back(c);
      g->addWidget(c, n / 10, n % 10);
    }
    body()->addWidget(frame);
    return;
  }
  auto* row = new QHBoxLayout;
  auto* inizio = new QGroupBox(QStringLiteral("Inizio"), this);
  inizio->setObjectName(QStringLiteral("FrameInizio"));
  auto* ir = new QHBoxLayout(inizio);
  start_ = new QButtonGroup(this);
  // The id is the stored start position, one less than the label: the button showing 4 stands for
  // startPos 3.
  for (int i = 0; i < 8; ++i) {
    auto* o = new QRadioButton(QString::number(i + 1), inizio);
    o->setObjectName(IndexedName("OptInizio", i));
    o->installEventFilter(this);
    start_->addButton(o, i);
    OptInizio.push_back(o);
    ir->addWidget(o);
  }
  auto* punto = new QGroupBox(QStringLiteral("Punto di Attrazione"), this);
  punto->setObjectName(QStringLiteral("FramePunto"));
  auto* pr = new QHBoxLayout(punto);
  direction_ = new QButtonGroup(this);
  // These ids are not the stored values. Diretto has id 0 and is stored as -1, Inverso has id 1
  // and is stored as 0; showRecord and readControls translate between them.
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(i == 0 ? QStringLiteral("Diretto") : QStringLiteral("Inverso"), punto);
    o->setObjectName(IndexedName("Option2", i));
    direction_->addButton(o, i);
    Option2.push_back(o);
    pr->addWidget(o);
  }
  row->addWidget(inizio, 1);
  row->addWidget(punto);
  body()->addLayout(row);
}

// Makes Enter work through a row of boxes or start buttons: it sets the focused one and passes the
// focus to the next. The key is then consumed, so it does not reach the base class or the control
// itself.
bool FSecondLevelEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // For the kinds without group boxes the vector is empty and the search simply finds nothing,
      // so the modulo below is not reached with a size of 0.
      const auto g = std::find(GrpCheck.begin(), GrpCheck.end(), watched);
      if (g != GrpCheck.end()) {
        const size_t i = size_t(g - GrpCheck.begin());
        GrpCheck[i]->toggle();
        // The focus wraps round: from box 30, index 29, (29 + 1) % 30 leads back to index 0.
        GrpCheck[(i + 1) % GrpCheck.size()]->setFocus(Qt::TabFocusReason);
        return true;
      }
      const auto o = std::find(OptInizio.begin(), OptInizio.end(), watched);
      if (o != OptInizio.end()) {
        const size_t i = size_t(o - OptInizio.begin());
        // A start button is set rather than toggled, since Enter on the one already chosen must
        // leave it chosen.
        OptInizio[i]->setChecked(true);
        OptInizio[(i + 1) % OptInizio.size()]->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  return ElementEditor::eventFilter(watched, event);
}

int16_t FSecondLevelEditor::storedState() const {
  switch (kind()) {
    case rec::kKindPari:
      return storedPari_.state;
    case rec::kKindGruppiCondizionati:
      return storedGruppi_.state;
    default:
      return storedPunto_.state;
  }
}

void FSecondLevelEditor::setStoredState(int16_t state) {
  // All three records get the state, so no branch on the kind is needed; storedState reads back
  // the one that counts.
  storedPari_.state = storedGruppi_.state = storedPunto_.state = state;
}

void FSecondLevelEditor::resetRecord() {
  storedPari_ = rec::PariRec{};
  storedGruppi_ = rec::GruppiCondRec{};
  storedPunto_ = rec::PuntoAttrazioneRec{};
  storedRows_.clear();
}

// Each branch reads into a copy of the stored record and takes it over on success, so a failed
// read changes nothing. The count found in the record then says how many per-score rows to expect.
bool FSecondLevelEditor::readRecord(uint32_t file, const QString& path) {
  int16_t count = -1;
  // A record without its last byte is one of per-score rows: Pari and
  // Gruppi read over Particolare 0, Punto di Attrazione over its 1.
  switch (kind()) {
    case rec::kKindPari: {
      rec::PariRec r = storedPari_;
      // Set beforehand because a record that lacks this last byte leaves the field at whatever it
      // held before the read.
      r.particolare = 0;
      if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
      storedPari_ = r;
      count = r.pconsCount;
      break;
    }
    case rec::kKindGruppiCondizionati: {
      rec::GruppiCondRec r = storedGruppi_;
      r.particolare = 0;
      if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
      storedGruppi_ = r;
      count = r.pconsCount;
      break;
    }
    default: {
      rec::PuntoAttrazioneRec r = storedPunto_;
      if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
      storedPunto_ = r;
      count = r.pconsCount;
      break;
    }
  }
  // Rows that cannot be read are reported and dropped, yet the record itself still opens.
  if (!ReadArrayItem(file, path, rec::kItemPCons, count, storedRows_)) {
    storedRows_.clear();
    shell::ShowError(5);
  }
  return true;
}

// Puts the stored record on screen. The branches set the kind's own controls and pick out scores
// and particolare, which then go to the grid in one common call.
void FSecondLevelEditor::showRecord() {
  const uint8_t* scores = nullptr;
  uint8_t particolare = 1;
  switch (kind()) {
    case rec::kKindPari:
      scores = storedPari_.scores;
      particolare = storedPari_.particolare;
      grid_.setAzioneRow(storedPari_.azione);
      CheckOption(type_, storedPari_.type);
      break;
    case rec::kKindGruppiCondizionati:
      scores = storedGruppi_.scores;
      particolare = storedGruppi_.particolare;
      grid_.setAzioneRow(storedGruppi_.azione);
      for (int n = 0; n < 30; ++n) {
        GrpCheck[size_t(n)]->setChecked(storedGruppi_.group[n] != 0);
        // The box's colour comes from the code of the same index in pronCodes(): 3 makes it blue,
        // another non-zero code red, and 0 leaves the colour alone.
        const uint8_t code = pronCodes()[size_t(n)];
        if (code == 3)
          SetTextColour(GrpCheck[size_t(n)], QColor(0, 0, 255));
        else if (code != 0)
          SetTextColour(GrpCheck[size_t(n)], QColor(255, 0, 0));
      }
      break;
    default:
      scores = storedPunto_.scores;
      particolare = storedPunto_.particolare;
      CheckOption(start_, storedPunto_.startPos);
      // Starts beyond the development are marked red but can still be chosen. With a development
      // of 6, indexes 6 and 7, labelled 7 and 8, are red.
      for (int i = 0; i < 8; ++i)
        SetTextColour(OptInizio[size_t(i)], i >= development() ? QColor(255, 0, 0) : WindowTextColour());
      // Stored -1 checks Diretto (id 0) and stored 0 checks Inverso (id 1). Another value is
      // passed on as -1, which is the id of neither button.
      CheckOption(direction_, storedPunto_.direction == -1 ? 0 : storedPunto_.direction == 0 ? 1 : -1);
      break;
  }
  grid_.show(scores, kGridScores, particolare, storedRows_);
  // The widget is refreshed after grid_ has taken the new scores and rows, as it displays what the
  // grid holds.
  gridWidget_->refresh();
  gridWidget_->setDevelopment(development());
}

// Builds the edit record of the current kind from the controls. Each branch starts from the stored
// record, so fields without a control survive a save.
void FSecondLevelEditor::readControls() {
  const std::vector<uint8_t> codes = grid_.codes();
  int16_t count = -1;
  // Yields both the rows and the count that goes into the record, so the two belong together and
  // must come from the same call.
  grid_.buildPCons(count, editRows_);
  const auto azione = grid_.azioneRow();
  switch (kind()) {
    case rec::kKindPari:
      editPari_ = storedPari_;
      // Copies exactly kGridScores codes, so grid_.codes() must hold at least that many.
      std::copy_n(codes.begin(), kGridScores, editPari_.scores);
      std::copy(azione.begin(), azione.end(), editPari_.azione);
      editPari_.pconsCount = count;
      editPari_.particolare = grid_.consType();
      if (type_->checkedId() >= 0) editPari_.type = int16_t(type_->checkedId());
      break;
    case rec::kKindGruppiCondizionati:
      editGruppi_ = storedGruppi_;
      std::copy_n(codes.begin(), kGridScores, editGruppi_.scores);
      std::copy(azione.begin(), azione.end(), editGruppi_.azione);
      editGruppi_.pconsCount = count;
      editGruppi_.particolare = grid_.consType();
      for (int n = 0; n < 30; ++n) editGruppi_.group[n] = GrpCheck[size_t(n)]->isChecked() ? 1 : 0;
      break;
    default:
      editPunto_ = storedPunto_;
      std::copy_n(codes.begin(), kGridScores, editPunto_.scores);
      editPunto_.pconsCount = count;
      editPunto_.particolare = grid_.consType();
      // Nothing checked (a damaged record) keeps the stored values.
      if (start_->checkedId() >= 0) editPunto_.startPos = int16_t(start_->checkedId());
      // Reverses the mapping in showRecord: id 0 becomes -1 and id 1 becomes 0.
      if (direction_->checkedId() >= 0) editPunto_.direction = direction_->checkedId() == 0 ? -1 : 0;
      break;
  }
}

// Compares the encoded records and then the per-score rows, which are kept outside the record and
// need a comparison of their own.
bool FSecondLevelEditor::sameRecord() const {
  bool same = false;
  switch (kind()) {
    case rec::kKindPari:
      same = rec::Encode(editPari_) == rec::Encode(storedPari_);
      break;
    case rec::kKindGruppiCondizionati:
      same = rec::Encode(editGruppi_) == rec::Encode(storedGruppi_);
      break;
    default:
      same = rec::Encode(editPunto_) == rec::Encode(storedPunto_);
      break;
  }
  return same && PConsEqual(0, 0, 0, 0, editRows_, storedRows_);
}

// Each kind needs at least one score. Pari also needs an entry in azione, and Gruppi Condizionati
// both that and at least one group. Whatever is absent, the user gets the same message.
bool FSecondLevelEditor::checkRecord() {
  bool ok = false;
  switch (kind()) {
    case rec::kKindPari:
      ok = AnySet(editPari_.scores) && AnySet(editPari_.azione);
      break;
    case rec::kKindGruppiCondizionati:
      ok = AnySet(editGruppi_.scores) && AnySet(editGruppi_.group) && AnySet(editGruppi_.azione);
      break;
    default:
      ok = AnySet(editPunto_.scores);
      break;
  }
  if (!ok) shell::ShowError(1);
  return ok;
}

// Writes the record and then its rows; a failure of either returns before the stored side is
// touched, so the edits still count as unsaved.
bool FSecondLevelEditor::writeRecord(uint32_t file, const QString& path, int16_t state) {
  bool ok = false;
  switch (kind()) {
    case rec::kKindPari:
      editPari_.state = state;
      ok = WriteRecordItem(file, path, rec::kItemData, editPari_);
      break;
    case rec::kKindGruppiCondizionati:
      editGruppi_.state = state;
      ok = WriteRecordItem(file, path, rec::kItemData, editGruppi_);
      break;
    default:
      editPunto_.state = state;
      ok = WriteRecordItem(file, path, rec::kItemData, editPunto_);
      break;
  }
  // "pcons" only when there are rows; readers go by the count.
  if (!ok || (!editRows_.empty() && !WriteArrayItem(file, path, rec::kItemPCons, editRows_))) return false;
  // The pairs of the two other kinds are copied as well; the switches do not look at them, so this
  // needs no branch.
  storedPari_ = editPari_;
  storedGruppi_ = editGruppi_;
  storedPunto_ = editPunto_;
  storedRows_ = editRows_;
  return true;
}

// The lines come from the table held by the ordinary recovery tool window, which is created if it
// does not exist yet.
void FSecondLevelEditor::fillRecoveryCombo() { gridWidget_->setRecoveryLines(RecoveryComboLines(false)); }

}  // namespace quintor::conditions
