/*
 * Edits a condition built from other elements, in two variants, link and Tra, told apart by the
 * kind code. Reading fills the stored_ baseline, and showRecord spreads it over the member list,
 * the candidate list and the range widget. readControls gathers the controls into the edit_
 * copies, and sameRecord, checkRecord and writeRecord work on those copies, so it has to run
 * before them. Buttons, drops and the insert key all end in move, which keeps the member count and
 * the caption in step with the list.
 */
#include "quintor/conditions/fcomposite.h"

#include "quintor/conditions/composite.h"
#include "quintor/conditions/ftoolrec.h"
#include "quintor/conditions/grid.h"
#include "quintor/conditions/movelists.h"
#include "quintor/conditions/rangelistwidget.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor::conditions {
namespace {

QTreeWidget* makeList(const QString& name, QWidget* parent) {
  auto* list = MakeMoveList(name, {QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Modificata")}, parent);
  list->setSortingEnabled(false);
  list->setMinimumSize(330, 160);
  // The tag says which kind a list takes in: "-1" admits every kind, another value is matched with
  // the slot of the item. ListView2 keeps "-1", while fillCandidates gives ListView1 the slot
  // being shown.
  list->setProperty("Tag", QStringLiteral("-1"));
  return list;
}

// Enabled and not statistical.
bool active(const QTreeWidgetItem* item) { return ItemState(item) == 1; }

}  // namespace

// Any code other than kKindLink takes the editor name of Tra.
FComposite::FComposite(int kindCode, QWidget* owner)
    : RecordEditor(kindCode, QLatin1String(rec::EditorOfKind(kindCode == rec::kKindLink ? rec::kKindLink : rec::kKindTra)), owner) {
  // Qt deletes the object once a close is accepted, so a pointer to this window must not be used
  // after that.
  setAttribute(Qt::WA_DeleteOnClose, true);
  LVName1 = new QComboBox(this);
  LVName1->setObjectName(QStringLiteral("LVName1"));
  shell::FillKindCombo(LVName1, false);
  // The recovery sums are never members.
  for (int i = LVName1->count() - 1; i >= 0; --i) {
    // The loop runs from the last entry down because removeItem shifts the later ones: after
    // removing entry 2, the old entry 3 sits at 2 and a rising index would skip it. An entry
    // without a kind row gets code 0.
    const shell::ElementKindRec* row = shell::KindRow(LVName1->itemData(i).toInt());
    const int code = row != nullptr ? row->kindCode : 0;
    if (code == rec::kKindRecuperi || code == rec::kKindXLink) LVName1->removeItem(i);
  }
  ListView1 = makeList(QStringLiteral("ListView1"), this);
  auto* include = new QPushButton(QStringLiteral(">>"), this);
  include->setObjectName(QStringLiteral("ButtonInclude"));
  auto* exclude = new QPushButton(QStringLiteral("<<"), this);
  exclude->setObjectName(QStringLiteral("ButtonExclude"));
  ButtonInclude = include;
  ButtonExclude = exclude;
  auto* head = new QHBoxLayout;
  LVName2 = new QLabel(link() ? QStringLiteral("Link") : QStringLiteral("Tra"), this);
  LVName2->setObjectName(QStringLiteral("LVName2"));
  LNumCond = new QLabel(QStringLiteral("(0)"), this);
  LNumCond->setObjectName(QStringLiteral("LNumCond"));
  head->addWidget(LVName2);
  head->addWidget(LNumCond);
  head->addStretch(1);
  ListView2 = makeList(QStringLiteral("ListView2"), this);
  body()->addLayout(LayMoveLists(LVName1, ListView1, include, exclude, head, ListView2), 1);

  ranges_ = new RangeListWidget(true, this);
  ranges_->FramePunt->setTitle(QStringLiteral("Punteggi (min - max)"));
  body()->addWidget(ranges_);

  Mfr->setText(link() ? QStringLiteral("Recuperi link") : QStringLiteral("Recuperi"));
  Mtool->setTitle(QStringLiteral("Strumenti"));
  setWindowTitle(link() ? QStringLiteral("Link") : QStringLiteral("Tra"));
  NewButton->setEnabled(false);

  // After the common step: a composite without an active member has no
  // statistics over the archive.
  connect(Mtool, &QMenu::aboutToShow, this, [this] {
    // One active member is enough, so the scan stops at the first. The handler only disables the
    // entry, so enabling it again is left to the common step.
    bool anyActive = false;
    for (int i = 0; i < ListView2->topLevelItemCount() && !anyActive; ++i) anyActive = active(ListView2->topLevelItem(i));
    if (!anyActive) Mss->setEnabled(false);
  });
  connect(LVName1, &QComboBox::activated, this, [this] { fillCandidates(); });
  // A new element follows even when the edit could not be saved.
  NewButton->disconnect();
  // The disconnect above has to stay ahead of this connect, since it drops every connection made
  // from the button so far and would take this one with it.
  connect(NewButton, &QPushButton::clicked, this, [this] {
    // A range text that cannot be committed stops here, before the record is saved or replaced.
    // Otherwise Fill with empty strings starts over, keeping the same origin list and calling
    // form.
    if (!CommitRangeText()) return;
    Update(false);
    Fill(QString(), QString(), currLview, callingForm);
  });
  for (QTreeWidget* l : {ListView1, ListView2})
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l](QTreeWidgetItem* item) {
      // The editor is handed the list the row was clicked in; l is captured by value so that each
      // list passes itself.
      ShowElementEditor(ItemKey(item), item->text(0), KindOfPath(ItemKey(item)), l, this);
    });
  for (QTreeWidget* l : {ListView1, ListView2}) RenameOnLabelEdit(l);
  // Only Tra moves members by dragging them across.
  if (!link()) {
    MoveOnDrops(ListView2, ListView1, [this] { Include(); });
    MoveOnDrops(ListView1, ListView2, [this] { Exclude(); });
  }
  connect(include, &QPushButton::clicked, this, &FComposite::Include);
  connect(exclude, &QPushButton::clicked, this, &FComposite::Exclude);
  ListView1->installEventFilter(this);
  ListView2->installEventFilter(this);
  resize(sizeHint());
}

// Both lists have this filter installed by the constructor. An event that InsertKeyMoves handles
// is consumed here, the rest goes on to the base class.
bool FComposite::eventFilter(QObject* watched, QEvent* event) {
  if (InsertKeyMoves(watched, event, ListView1, ListView2, [this] { Include(); }, [this] { Exclude(); })) return true;
  return ElementEditor::eventFilter(watched, event);
}

bool FComposite::CommitRangeText() { return ranges_->commitText(); }

void FComposite::changeEvent(QEvent* e) {
  ElementEditor::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The element's own item is the one selected in the list it came from.
  auto* list = qobject_cast<QTreeWidget*>(currLview.data());
  // A new element has no item to select yet, and an origin list that is gone or is not a tree
  // gives null; in both cases the selection stays as it is.
  if (QTreeWidgetItem* own = list != nullptr && isNewCond == 0 ? FindListItem(list, itemPath()) : nullptr) {
    list->clearSelection();
    list->setCurrentItem(own);
    own->setSelected(true);
  }
  // The members may have changed while another window was active.
  if (focusWidget() == ListView2) refreshCaption();
}

void FComposite::resetRecord() {
  stored_ = rec::LinkTraRec{};
  storedMembers_.clear();
  storedRanges_.clear();
}

// A failure among the members is reported but does not fail the read. The count is then set to
// what was really read: a record announcing 5 members of which 3 were read goes on with 3, so
// later comparisons match the list.
bool FComposite::readRecord(uint32_t file, const QString& path) {
  ReadRecordItem(file, path, rec::kItemData, stored_);
  ReadRanges(file, path, stored_.rangeCount, storedRanges_);
  if (!ReadCompositeMembers(file, path, kindCode(), stored_.memberCount, storedMembers_)) {
    // The members read so far are shown.
    shell::ShowError(5);
    if (!link()) shell::ShowError(5, false, {itemName()});
  }
  stored_.memberCount = int16_t(storedMembers_.size());
  return true;
}

void FComposite::showRecord() {
  const uint32_t file = CurrentSystem().sisHandle;
  ranges_->load(storedRanges_);
  ListView2->clear();
  QStringList kept;
  for (const QString& path : storedMembers_) {
    InfoItemRec info;
    // A member deleted since is left out; the next real change drops it.
    if (!ReadInfoItem(file, path, info)) continue;
    SetElementListItem(ListView2, path, false, info, ReadElementState(file, KindOfPath(path), path),
                       FormatItemDate(file, path + QStringLiteral("\\info")));
    kept << path;
  }
  // The baseline shrinks together with the list. With 4 stored members of which one is gone, both
  // hold 3, so merely opening the element does not count as an edit.
  storedMembers_ = kept;
  stored_.memberCount = int16_t(kept.size());
  showCount();
  // Without a choice the last kind is taken. If the combo is empty the index stays -1, and
  // fillCandidates then works with slot -1.
  if (LVName1->currentIndex() < 0) LVName1->setCurrentIndex(LVName1->count() - 1);
  // FillElementList is given ListView2, so the members must already be in it at this point.
  fillCandidates();
  auto* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr;
  if (callingForm != nullptr && callingForm == main) NewButton->setEnabled(true);
  refreshCaption();
}

// Rebuilds ListView1 for the kind chosen in the combo, then removes what this composite may not
// contain: whatever CompositeAccepts refuses and the element itself, compared without regard to
// case. A new element has no path of its own, so self is empty and that comparison is skipped.
void FComposite::fillCandidates() {
  const int slot = LVName1->currentIndex() >= 0 ? LVName1->currentData().toInt() : -1;
  ListView1->setProperty("Tag", QString::number(slot));
  FillElementList(ListView1, slot, ListView2);
  const uint32_t file = CurrentSystem().sisHandle;
  const QString self = isNewCond != 0 ? QString() : itemPath();
  // Goes backwards because rows are removed on the way. takeTopLevelItem gives up ownership of the
  // item, hence the delete.
  for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    const QString key = ItemKey(item);
    const int row = ItemSlot(item);
    // The kind comes from the slot's row if there is one, otherwise from the path.
    const int code = shell::KindRow(row) != nullptr ? shell::KindRow(row)->kindCode : KindOfPath(key);
    if (!CompositeAccepts(file, self, key, code) || (!self.isEmpty() && key.compare(self, Qt::CaseInsensitive) == 0))
      delete ListView1->takeTopLevelItem(i);
  }
}

void FComposite::move(QTreeWidget* from, QTreeWidget* to) {
  const QString tag = to->property("Tag").toString();
  // With ListView1 tagged "3", a member of slot 3 may return to it and one of slot 5 may not.
  // Moves into ListView2 pass for every slot because its tag is "-1".
  const bool moved = MoveSelectedItems(from, to, [&tag](const QTreeWidgetItem* item) {
    // A list showing one kind takes back only the members of that kind.
    return tag == QLatin1String("-1") || tag == QString::number(ItemSlot(item));
  });
  if (!moved) return;
  refreshCaption();
  showCount();
}

void FComposite::Include() { move(ListView1, ListView2); }
void FComposite::Exclude() { move(ListView2, ListView1); }

void FComposite::showCount() { LNumCond->setText(QStringLiteral("(%1)").arg(ListView2->topLevelItemCount())); }

QStringList FComposite::memberPaths() const {
  QStringList out;
  for (int i = 0; i < ListView2->topLevelItemCount(); ++i) out << ItemKey(ListView2->topLevelItem(i));
  return out;
}

// Tra adds up the score bounds of its active members: bounds 0 to 3 and 1 to 2 give 1 to 5. Link
// only counts the active members. Inactive ones are skipped, so the caption can cover fewer
// members than the count shown by showCount.
void FComposite::refreshCaption() {
  const uint32_t file = CurrentSystem().sisHandle;
  int n = 0;
  int64_t low = 0, high = 0;
  for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListView2->topLevelItem(i);
    if (!active(item)) continue;
    ++n;
    if (!link()) {
      int64_t l = 0, h = 0;
      ScoreBounds(file, ItemKey(item), KindOfPath(ItemKey(item)), l, h);
      low += l;
      high += h;
    }
  }
  ranges_->FramePunt->setTitle(link() ? LinkCaption(n) : TraCaption(low, high));
}

void FComposite::readControls() {
  // Starting from the stored record keeps the fields that have no control here; only the two
  // counts are replaced.
  edit_ = stored_;
  editRanges_ = ranges_->ranges();
  editMembers_ = memberPaths();
  edit_.rangeCount = int16_t(editRanges_.size());
  edit_.memberCount = int16_t(editMembers_.size());
}

// Expects the edit copies to be current. Once the counts are equal, finding each stored member in
// the edited list is enough, provided the stored list has no duplicates: A, B equals B, A but
// differs from A, C. The state is not compared here.
bool FComposite::sameRecord() const {
  if (edit_.memberCount != stored_.memberCount || edit_.rangeCount != stored_.rangeCount ||
      editRanges_ != storedRanges_)
    return false;
  // The order of the members does not count.
  return std::all_of(storedMembers_.begin(), storedMembers_.end(),
                     [this](const QString& p) { return editMembers_.contains(p, Qt::CaseInsensitive); });
}

// Stops at the first problem and reports it. The loop test applies to existing elements only,
// since a new one has no path yet that a member could lead to. If A contains B, adding A while
// editing B is refused because A reaches B. The ranges are checked last.
bool FComposite::checkRecord() {
  if (editMembers_.isEmpty()) {
    shell::ShowError(17);
    return false;
  }
  const uint32_t file = CurrentSystem().sisHandle;
  for (const QString& p : editMembers_) {
    if (!MemberPathFits(p)) {
      shell::ShowError(3, false, {p});
      return false;
    }
    // Never itself, nor a composite that leads back to it.
    if (isNewCond == 0 && CompositeReaches(file, p, itemPath())) {
      shell::ShowError(17);
      return false;
    }
  }
  return CheckRanges(editRanges_);
}

// The baseline moves forward only after all three writes succeed, so after a failure sameRecord
// still compares with the previous values.
bool FComposite::writeRecord(uint32_t file, const QString& path, int16_t state) {
  edit_.state = state;
  if (!WriteRecordItem(file, path, rec::kItemData, edit_) || !WriteRanges(file, path, editRanges_) ||
      !WriteCompositeMembers(file, path, kindCode(), editMembers_))
    return false;
  stored_ = edit_;
  storedRanges_ = editRanges_;
  storedMembers_ = editMembers_;
  return true;
}

void FComposite::fillRecoveryCombo() {
  QStringList letters;
  // The range widget gets just the first character of each line.
  for (const QString& line : RecoveryComboLines(link())) letters << line.left(1);
  ranges_->setRecoveryLines(letters);
}

}  // namespace quintor::conditions
