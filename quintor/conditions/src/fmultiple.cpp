/*
 * Edits a condition made of a score grid, per-score rows and a column file with its counts and
 * note. The fixed part and the rows are separate items in the file, tied together by pconsCount.
 * They are read into stored_ and storedRows_, shown in the grid and the panel, and gathered by
 * readControls into edit_ and editRows_ for comparing, checking and writing. The labels with the
 * two counts are more than display: readControls takes the numbers back from their text. The
 * panel's controls are shared with columnFile_, which also resolves the path when the record is
 * checked.
 */
#include "quintor/conditions/fmultiple.h"

#include "quintor/conditions/columnfilebox.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/itemio.h"
#include "quintor/conditions/kinds.h"
#include "quintor/conditions/scoregridwidget.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "shell/messages.h"
#include "shell/text.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quintor::conditions {
namespace {

// Zero is shown as an empty label, and countOf turns an empty label back into 0, so the value
// survives the round trip.
QString countText(int32_t value) { return value == 0 ? QString() : QString::number(value); }

// Goes through a double and rounds to the nearest whole number: "12.6" gives 13. Text that is not
// a number gives 0.
int32_t countOf(const QLabel* label) {
  bool ok = false;
  const double v = shell::TrimBlanks(label->text()).toDouble(&ok);
  return ok ? int32_t(std::lround(v)) : 0;
}

}  // namespace

FCCMultiple::FCCMultiple(QWidget* owner) : RecordEditor(rec::kKindGrupCondMultipli, QLatin1String(rec::EditorOfKind(rec::kKindGrupCondMultipli)), owner) {
  setWindowTitle(QStringLiteral("Gruppi Condizionati Multipli"));
  // These parts of the base editor are hidden before the window size is fixed at the end, since a
  // Qt layout leaves hidden widgets out of its size hint.
  ChkStatist->hide();
  Mss->setVisible(false);
  Mstat->setVisible(false);
  Mtool->setTitle(QStringLiteral("Strumenti"));
  // Called before the grid widget is added, so the file panel precedes the grid in the body
  // layout.
  buildPanel();
  gridWidget_ = new ScoreGridWidget(grid_, true, this);
  body()->addWidget(gridWidget_);
  setFixedSize(sizeHint());
}

void FCCMultiple::buildPanel() {
  ColonnPanel = new QGroupBox(QStringLiteral("File colonnare"), this);
  ColonnPanel->setObjectName(QStringLiteral("ColonnPanel"));
  auto* col = new QGridLayout(ColonnPanel);
  auto* label = new QLabel(QStringLiteral("File"), ColonnPanel);
  label->setObjectName(QStringLiteral("Label6"));
  TColonnare = new QLineEdit(ColonnPanel);
  TColonnare->setObjectName(QStringLiteral("TColonnare"));
  // The stored field keeps a terminator.
  TColonnare->setMaxLength(int(rec::GrupCondMultRec::kPathLength));
  TColonnare->setMinimumWidth(260);
  BrowseButton = new QPushButton(QStringLiteral("Sfoglia..."), ColonnPanel);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  // In a dialog an auto-default button could be pressed by Enter typed in another field; the same
  // holds for EditButton below.
  BrowseButton->setAutoDefault(false);
  col->addWidget(label, 0, 0);
  col->addWidget(TColonnare, 0, 1);
  col->addWidget(BrowseButton, 0, 2);

  auto* info = new QGroupBox(QStringLiteral("Info"), ColonnPanel);
  info->setObjectName(QStringLiteral("Frame2"));
  auto* row = new QHBoxLayout(info);
  TColNum = new QLabel(info);
  TColNum->setObjectName(QStringLiteral("TColNum"));
  TSviluppo = new QLabel(info);
  TSviluppo->setObjectName(QStringLiteral("TSviluppo"));
  LblSviluppo = new QLabel(QStringLiteral("svil."), info);
  LblSviluppo->setObjectName(QStringLiteral("LblSviluppo"));
  for (QLabel* l : {TColNum, TSviluppo}) {
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(56);
  }
  TColDescr = new QLineEdit(info);
  TColDescr->setObjectName(QStringLiteral("TColDescr"));
  TColDescr->setMaxLength(32);
  // The user cannot type here, yet the text counts: showRecord fills it from the record and
  // readControls stores it again.
  TColDescr->setEnabled(false);
  row->addWidget(new QLabel(QStringLiteral("col."), info));
  row->addWidget(TColNum);
  row->addWidget(LblSviluppo);
  row->addWidget(TSviluppo);
  row->addWidget(new QLabel(QStringLiteral("note"), info));
  row->addWidget(TColDescr, 1);
  // Both stay hidden here, but TSviluppo still carries the development count between showRecord
  // and readControls, so it must be filled even while invisible.
  LblSviluppo->hide();
  TSviluppo->hide();
  EditButton = new QPushButton(QStringLiteral("Apri"), ColonnPanel);
  EditButton->setObjectName(QStringLiteral("EditButton"));
  EditButton->setEnabled(false);
  EditButton->setAutoDefault(false);
  col->addWidget(info, 1, 0, 1, 2);
  col->addWidget(EditButton, 1, 2, Qt::AlignBottom);
  body()->addWidget(ColonnPanel);
  // Receives the control pointers themselves, so it can be created only once the whole panel
  // exists.
  columnFile_ = new ColumnFileBox({TColonnare, BrowseButton, TColNum, TSviluppo, TColDescr}, this);
}

void FCCMultiple::resetRecord() {
  stored_ = rec::GrupCondMultRec{};
  // The rows belong to the count in the record just cleared and have to go with it.
  storedRows_.clear();
}

bool FCCMultiple::readRecord(uint32_t file, const QString& path) {
  // Read into a copy: if the main item fails, stored_ and storedRows_ both keep the previous
  // record.
  rec::GrupCondMultRec r = stored_;
  // A record without its last bytes is one of per-score rows.
  r.particolare = 0;
  if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
  stored_ = r;
  // The count from the main item tells how many rows to expect, which is why that item is read
  // first. If the rows fail, the record still opens: the rows are emptied, a message appears and
  // the method returns true.
  if (!ReadArrayItem(file, path, rec::kItemPCons, r.pconsCount, storedRows_)) {
    storedRows_.clear();
    shell::ShowError(5);
  }
  return true;
}

void FCCMultiple::showRecord() {
  EditButton->setEnabled(false);
  grid_.setAzioneRow(stored_.azione);
  // The grid needs scores, particolare and rows together, since particolare tells how the rows are
  // to be understood. The widget is refreshed after the grid has its new content.
  grid_.show(stored_.scores, kGridScores, stored_.particolare, storedRows_);
  gridWidget_->refresh();
  gridWidget_->setDevelopment(development());
  TColonnare->setText(shell::TrimBlanks(shell::BytesToString(stored_.columnFile)));
  TColNum->setText(countText(stored_.columns));
  TSviluppo->setText(countText(stored_.development));
  TColDescr->setText(shell::BytesToString(stored_.note));
  // Must follow the lines above, as the path, the counts and the note have to be in their fields
  // by then.
  columnFile_->takeAsChecked();
}

void FCCMultiple::readControls() {
  const std::vector<uint8_t> codes = grid_.codes();
  int16_t count = -1;
  // Fills both arguments: the number of rows for the record and the rows themselves, which are
  // written as their own item.
  grid_.buildPCons(count, editRows_);
  const auto azione = grid_.azioneRow();
  // The stored record is the starting point, so a field without a control, such as state, keeps
  // its value and does not show up as a change.
  edit_ = stored_;
  std::copy_n(codes.begin(), kGridScores, edit_.scores);
  std::copy(azione.begin(), azione.end(), edit_.azione);
  edit_.pconsCount = count;
  edit_.particolare = grid_.consType();
  // The whole field is cleared because sameRecord compares encoded records: bytes left behind a
  // shorter path would look like a change. Copying at most kPathLength characters leaves room for
  // the terminator.
  std::fill(std::begin(edit_.columnFile), std::end(edit_.columnFile), '\0');
  shell::StringToBytes(TColonnare->text(), edit_.columnFile, rec::GrupCondMultRec::kPathLength);
  // Taken from the labels and not from stored_, so that numbers columnFile_ puts there for a newly
  // chosen file reach the record.
  edit_.columns = countOf(TColNum);
  edit_.development = countOf(TSviluppo);
  shell::StringToBytes(TColDescr->text(), edit_.note);
}

// The rows are not part of the encoded record, so they need a comparison of their own.
bool FCCMultiple::sameRecord() const {
  return rec::Encode(edit_) == rec::Encode(stored_) && PConsEqual(0, 0, 0, 0, editRows_, storedRows_);
}

bool FCCMultiple::checkRecord() {
  // At least one score and one action cell must be set. When either is missing the method stops
  // here, before the column file is looked up.
  if (!AnySet(edit_.scores) || !AnySet(edit_.azione)) {
    shell::ShowError(1);
    return false;
  }
  ColonnareHeaderRec header;
  // An empty result means refusal. Message 31 is shown here for an empty path field; for a path
  // that is filled in but not resolved this method adds no message of its own.
  const QString full = columnFile_->resolve(shell::BytesToString(edit_.columnFile), header);
  // An empty path is refused like a missing file.
  if (full.isEmpty() && edit_.columnFile[0] == '\0') shell::ShowError(31);
  return !full.isEmpty();
}

bool FCCMultiple::writeRecord(uint32_t file, const QString& path, int16_t state) {
  // The record knows two states: a value other than 0, for example 2, is stored as 1.
  edit_.state = state == 0 ? 0 : 1;
  // "pcons" only when there are rows; readers go by the count.
  if (!WriteRecordItem(file, path, rec::kItemData, edit_) ||
      (!editRows_.empty() && !WriteArrayItem(file, path, rec::kItemPCons, editRows_)))
    return false;
  // Record and rows are taken over together once both items are written, so after a failure
  // sameRecord still compares with the earlier pair.
  stored_ = edit_;
  storedRows_ = editRows_;
  return true;
}

void FCCMultiple::fillRecoveryCombo() { gridWidget_->setRecoveryLines(RecoveryComboLines(false)); }

}  // namespace quintor::conditions
