/*
 * Edits one record of recovery letters, in an ordinary and an X-Link variant that share all the
 * code and differ by the kind code. The free letters of the system's table stand in ListView1, the
 * chosen ones in ListView2, and the score ranges in ranges_. A record travels from readRecord into
 * the stored_ copies and from there to the controls in showRecord. On the way back readControls
 * builds edit_ and editRanges_, which sameRecord, checkRecord and writeRecord work on, so it has
 * to run before them. Moves between the lists end in refreshCaption, which shows the score bounds
 * of the letters chosen at that moment.
 */
#include "quintor/conditions/frecovery.h"

#include "quintor/conditions/movelists.h"
#include "quintor/conditions/rangelistwidget.h"
#include "quintor/conditions/recovery.h"
#include "quintor/globals.h"
#include "shell/messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace quintor::conditions {
namespace {

QTreeWidget* makeList(const QString& name, QWidget* parent) {
  auto* list = MakeMoveList(name, {QStringLiteral("Tipo"), QStringLiteral("Descrizione")}, parent);
  // The chosen order is the stored one: a list is sorted only when its
  // header is clicked.
  list->setSortingEnabled(false);
  // Switching sorting off also makes the header deaf to clicks, so this has to come after it for
  // sectionClicked to fire.
  list->header()->setSectionsClickable(true);
  QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                   [list](int column) { list->sortItems(column, Qt::AscendingOrder); });
  list->setColumnWidth(0, 50);
  list->setMinimumSize(250, 220);
  return list;
}

void addLetter(QTreeWidget* list, const QString& letter, const QString& description) {
  auto* item = new QTreeWidgetItem({letter, description});
  list->addTopLevelItem(item);
}

}  // namespace

// Builds the frame title from the score bounds. With bounds 2 and 9 a closed range gives "Punteggi
// (2 - 9)" and an open one "Punteggi (2 - 9+)", or "Punteggi (2 - 9 + )" for X-Link. An open
// X-Link range whose highest is 0 shows no plus sign.
QString RecoveryCaption(bool xlink, int64_t lowest, int64_t highest, bool closed) {
  QString text = QStringLiteral("Punteggi (%1 - %2").arg(lowest).arg(highest);
  if (closed) return text + QStringLiteral(")");
  if (!xlink) return text + QStringLiteral("+)");
  return text + (highest > 0 ? QStringLiteral(" + )") : QStringLiteral(")"));
}

// A kind code other than kKindXLink gets the editor name of Recuperi. The object names of the
// buttons differ between the variants too, so a lookup by name must know which one it has.
FRecovery::FRecovery(int kindCode, QWidget* owner)
    : RecordEditor(kindCode, QLatin1String(rec::EditorOfKind(kindCode == rec::kKindXLink ? rec::kKindXLink : rec::kKindRecuperi)),
                    owner) {
  Label1 = new QLabel(xlink() ? QStringLiteral("Recuperi Link") : QStringLiteral("Recuperi"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  ListView1 = makeList(QStringLiteral("ListView1"), this);
  IncludeButton = new QPushButton(xlink() ? QStringLiteral(">") : QStringLiteral(">>"), this);
  IncludeButton->setObjectName(xlink() ? QStringLiteral("Blr") : QStringLiteral("ButtonInclude"));
  ExcludeButton = new QPushButton(xlink() ? QStringLiteral("<") : QStringLiteral("<<"), this);
  ExcludeButton->setObjectName(xlink() ? QStringLiteral("Command2") : QStringLiteral("ButtonExclude"));
  for (QPushButton* b : {IncludeButton, ExcludeButton}) {
    QFont f = b->font();
    f.setBold(xlink());
    b->setFont(f);
  }
  auto* head = new QVBoxLayout;
  Label2 = new QLabel(xlink() ? QStringLiteral("Somma Recuperi Link") : QStringLiteral("Somma Recuperi"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  head->addWidget(Label2);
  ListView2 = makeList(QStringLiteral("ListView2"), this);
  body()->addLayout(LayMoveLists(Label1, ListView1, IncludeButton, ExcludeButton, head, ListView2), 1);

  ranges_ = new RangeListWidget(xlink(), this);
  // Only the range texts are typed here.
  ranges_->TscoreType->hide();
  ranges_->CrecT->hide();
  if (auto* l = ranges_->findChild<QLabel*>(QStringLiteral("Label3"))) l->hide();
  body()->addWidget(ranges_);

  Mss->setVisible(false);
  Mtool->setTitle(QStringLiteral("Strumenti"));
  setWindowTitle(xlink() ? QStringLiteral("X Link") : QStringLiteral("Recuperi"));
  // Drops run the same Include and Exclude as the buttons, so the caption follows either way of
  // moving.
  MoveOnDrops(ListView2, ListView1, [this] { Include(); });
  MoveOnDrops(ListView1, ListView2, [this] { Exclude(); });
  connect(IncludeButton, &QPushButton::clicked, this, &FRecovery::Include);
  connect(ExcludeButton, &QPushButton::clicked, this, &FRecovery::Exclude);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double-click does not add a letter that is already chosen; the letters in column 0 are
    // compared exactly.
    if (!ListView2->findItems(item->text(0), Qt::MatchExactly).isEmpty()) return;
    moveToTop(ListView1, ListView2, item);
  });
  connect(ListView2, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { moveToTop(ListView2, ListView1, item); });
  ListView1->installEventFilter(this);
  ListView2->installEventFilter(this);
  // Fixed last, because the size hint depends on the controls added and hidden above.
  setFixedSize(sizeHint());
}

uint8_t FRecovery::base() const { return xlink() ? kBaseLink : kBaseOrdinary; }

bool FRecovery::eventFilter(QObject* watched, QEvent* event) {
  if (InsertKeyMoves(watched, event, ListView1, ListView2, [this] { Include(); }, [this] { Exclude(); })) return true;
  return ElementEditor::eventFilter(watched, event);
}

bool FRecovery::CommitRangeText() { return ranges_->commitText(); }

void FRecovery::resetRecord() {
  stored_ = rec::RecuperiRec{};
  storedRanges_.clear();
}

// The record is read into a local, so a failed read leaves stored_ as it was. Ranges that cannot
// be read are reported, but the record still counts as read.
bool FRecovery::readRecord(uint32_t file, const QString& path) {
  rec::RecuperiRec r;
  if (!ReadRecordItem(file, path, rec::kItemData, r)) return false;
  stored_ = r;
  if (!ReadRanges(file, path, r.rangeCount, storedRanges_)) shell::ShowError(5, false, {itemName()});
  return true;
}

void FRecovery::showRecord() {
  const uint32_t file = CurrentSystem().sisHandle;
  // The table starts from the built-in defaults for this variant before the system's own is read
  // over it.
  RecoveryTable table = DefaultRecuperiTable(!xlink());
  ReadRecuperiTable(file, table, xlink() ? QLatin1String(kItemTabRecuperiLink) : QLatin1String(kItemTabellaRecuperi));
  ListView1->clear();
  ListView2->clear();
  // Entry 0 is not offered, and the first empty letter ends the table: with letters in entries 1
  // to 3 and none in 4, three rows appear.
  for (int i = 1; i < kRecoveryEntries && !table[size_t(i)].letter.isEmpty(); ++i)
    addLetter(ListView1, table[size_t(i)].letter, table[size_t(i)].description);
  // Chosen letters keep their stored order. Each one leaves the free list, and its description has
  // to be copied before the delete, which also takes the row out of ListView1.
  for (char c : rec::RecuperiLetters(stored_)) {
    const QString letter = QString(QLatin1Char(c));
    QString description;
    const QList<QTreeWidgetItem*> free = ListView1->findItems(letter, Qt::MatchExactly);
    if (!free.isEmpty()) {
      description = free.front()->text(1);
      delete free.front();
    }
    // A letter the table no longer lists stays chosen, so a save keeps it.
    addLetter(ListView2, letter, description);
  }
  ranges_->load(storedRanges_);
  // The masks for this base have to be there before refreshCaption asks for the score bounds.
  if (!HasRecMasks(base())) RefreshRecMasks(file, base());
  refreshCaption();
}

void FRecovery::move(QTreeWidget* from, QTreeWidget* to) {
  if (MoveSelectedItems(from, to)) refreshCaption();
}

// Moves one row to the head of the other list. An item belongs to one tree at a time, so it is
// taken out before it is inserted, and it is deselected so that the next button move does not
// carry it along. An item that is not in the source list is ignored.
void FRecovery::moveToTop(QTreeWidget* from, QTreeWidget* to, QTreeWidgetItem* item) {
  const int at = from->indexOfTopLevelItem(item);
  if (at < 0) return;
  QTreeWidgetItem* taken = from->takeTopLevelItem(at);
  taken->setSelected(false);
  to->insertTopLevelItem(0, taken);
  refreshCaption();
}

void FRecovery::Include() { move(ListView1, ListView2); }
void FRecovery::Exclude() { move(ListView2, ListView1); }

// Recomputes the title from the first Latin-1 character of each chosen row; rows without a letter
// are skipped.
void FRecovery::refreshCaption() {
  std::vector<uint8_t> codes;
  for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
    const QByteArray letter = ListView2->topLevelItem(i)->text(0).toLatin1();
    if (!letter.isEmpty()) codes.push_back(uint8_t(letter[0]));
  }
  int64_t lowest = 0, highest = 0;
  bool closed = true;
  RecoveryScoreBounds(MaskOfCodes(codes.data(), codes.size(), base()), base(), lowest, highest, closed);
  ranges_->FramePunt->setTitle(RecoveryCaption(xlink(), lowest, highest, closed));
}

void FRecovery::readControls() {
  // Starting from the stored record keeps the fields that have no control here.
  edit_ = stored_;
  std::string letters;
  // The letters are joined from top to bottom, so rows B and A are stored as "BA".
  for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
    letters += ListView2->topLevelItem(i)->text(0).toLatin1().left(1).toStdString();
  // At most the letters a table holds; more cannot be stored whole.
  if (!rec::SetRecuperiLetters(edit_, letters)) rec::SetRecuperiLetters(edit_, letters.substr(0, 27));
  editRanges_ = ranges_->ranges();
  // The count in the record is taken from the same list that writeRecord stores, so the two agree.
  edit_.rangeCount = int16_t(editRanges_.size());
}

// Compares the whole letter array in order, so the same letters in another order count as a
// change. The state is left out of the comparison.
bool FRecovery::sameRecord() const {
  return std::memcmp(edit_.letters, stored_.letters, sizeof edit_.letters) == 0 &&
         edit_.rangeCount == stored_.rangeCount && editRanges_ == storedRanges_;
}

// At least one letter must be chosen; after that CheckRanges decides.
bool FRecovery::checkRecord() {
  if (rec::RecuperiLetters(edit_).empty()) {
    shell::ShowError(1);
    return false;
  }
  return CheckRanges(editRanges_);
}

// Writes the record first and its ranges second. The stored copies follow when both have
// succeeded, so after a failure sameRecord still measures against the last full save.
bool FRecovery::writeRecord(uint32_t file, const QString& path, int16_t state) {
  edit_.state = state;
  if (!WriteRecordItem(file, path, rec::kItemData, edit_)) return false;
  if (!WriteRanges(file, path, editRanges_)) {
    // X-Link leaves it at the range writer's own message.
    writeFailureShown_ = xlink();
    return false;
  }
  stored_ = edit_;
  storedRanges_ = editRanges_;
  return true;
}

void FRecovery::closeEvent(QCloseEvent* e) {
  // The base class may refuse the close, so the masks are dropped after it has decided.
  ElementEditor::closeEvent(e);
  // Built anew from the system at the next fill.
  if (e->isAccepted()) ClearRecMasks(base());
}

}  // namespace quintor::conditions
