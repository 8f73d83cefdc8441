/*
 * Builds a pair of tree lists whose selected rows pass from one to the other by drag or by the
 * Insert key. MakeMoveList makes lists that stamp their own identity into the drag data, and
 * MoveOnDrops installs a filter that takes only drags stamped by the partner list. The drop filter
 * and InsertKeyMoves move nothing themselves: they run the caller's callbacks, while
 * MoveSelectedItems does the transfer of the items.
 */
#include "quintor/conditions/movelists.h"

#include "quintor/elements.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

namespace quintor::conditions {
namespace {

// Which list a drag left, so that a drop knows where its items are.
const QString kSourceFormat = QStringLiteral("application/x-quintor-movelist");

// The address serves only for comparison within this process and is not turned back into a
// pointer.
QByteArray listId(const QTreeWidget* list) { return QByteArray::number(quintptr(list)); }

class MoveList final : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  // The extra format goes last because the base model encodes the items under the first type.
  QStringList mimeTypes() const override { return QTreeWidget::mimeTypes() << kSourceFormat; }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    QMimeData* data = QTreeWidget::mimeData(items);
    if (data != nullptr) data->setData(kSourceFormat, listId(this));
    return data;
  }
};

// Sits on the viewport of list, which owns it as QObject parent, and answers drag events before
// the tree's own handling sees them.
class DropTaker final : public QObject {
 public:
  DropTaker(QTreeWidget* list, QTreeWidget* partner, std::function<void()> onDrop)
      : QObject(list), partner_(partner), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    // A drag that starts in list itself or anywhere else is refused. Returning true still keeps
    // the tree's built-in drop code from running.
    if (data == nullptr || data->data(kSourceFormat) != listId(partner_)) {
      drop->ignore();
      return true;
    }
    // A copy as far as the drag knows: the move takes the items itself.
    drop->setDropAction(Qt::CopyAction);
    // Plain accept() keeps the action set above; acceptProposedAction() would put the proposed one
    // back.
    drop->accept();
    if (t == QEvent::Drop) onDrop_();
    return true;
  }

 private:
  QTreeWidget* partner_;
  std::function<void()> onDrop_;
};

}  // namespace

QTreeWidget* MakeMoveList(const QString& name, const QStringList& headers, QWidget* parent) {
  auto* list = new MoveList(parent);
  list->setObjectName(name);
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// The returned layout has no parent yet, so the caller must install it. The two lists share the
// spare width equally and the button column keeps its own size.
QHBoxLayout* LayMoveLists(QWidget* leftHead, QTreeWidget* left, QPushButton* include, QPushButton* exclude,
                          QLayout* rightHead, QTreeWidget* right) {
  auto* lists = new QHBoxLayout;
  auto* l = new QVBoxLayout;
  l->addWidget(leftHead);
  l->addWidget(left, 1);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(include);
  middle->addStretch(1);
  middle->addWidget(exclude);
  middle->addStretch(1);
  // Push buttons in a dialog are auto-default, so Enter could otherwise press one of them.
  for (QPushButton* b : {include, exclude}) b->setAutoDefault(false);
  auto* r = new QVBoxLayout;
  r->addLayout(rightHead);
  r->addWidget(right, 1);
  lists->addLayout(l, 1);
  lists->addLayout(middle);
  lists->addLayout(r, 1);
  return lists;
}

// Takes each selected top-level item out of from. Items that accept approves, or all of them when
// accept is empty, go to to; the others are deleted. Returns true once an item has left from, even
// if it was deleted.
bool MoveSelectedItems(QTreeWidget* from, QTreeWidget* to, const std::function<bool(const QTreeWidgetItem*)>& accept) {
  bool moved = false;
  QTreeWidgetItem* next = nullptr;
  // Going from the bottom up keeps the indexes still to be visited valid after a row is taken.
  for (int i = from->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = from->topLevelItem(i);
    if (!item->isSelected()) continue;
    // The first hit is the lowest selected row, so the row below it is unselected and survives the
    // loop. With rows 1 and 3 of five selected, next is row 4.
    if (!moved && i + 1 < from->topLevelItemCount()) next = from->topLevelItem(i + 1);
    moved = true;
    QTreeWidgetItem* taken = from->takeTopLevelItem(i);
    if (!accept || accept(taken)) {
      taken->setSelected(false);
      to->addTopLevelItem(taken);
    } else {
      // takeTopLevelItem hands ownership to the caller, so a rejected item must be freed here.
      delete taken;
    }
  }
  if (!moved) return false;
  // Nothing stood below the lowest moved row, so the last remaining row becomes current. An
  // emptied list leaves next null and the focus where it was.
  if (next == nullptr && from->topLevelItemCount() > 0) next = from->topLevelItem(from->topLevelItemCount() - 1);
  if (next != nullptr) {
    from->setFocus();
    from->clearSelection();
    from->setCurrentItem(next);
    next->setSelected(true);
  }
  return true;
}

// Covers one direction only, from partner to list; the other needs a second call with the lists
// swapped. partner must come from MakeMoveList, or its drags lack the stamp and are refused.
void MoveOnDrops(QTreeWidget* list, QTreeWidget* partner, const std::function<void()>& onDrop) {
  for (QTreeWidget* l : {list, partner}) l->setDragEnabled(true);
  list->viewport()->setAcceptDrops(true);
  list->viewport()->installEventFilter(new DropTaker(list, partner, onDrop));
}

void RenameOnLabelEdit(QTreeWidget* list) {
  list->setItemDelegateForColumn(0, NewRenameDelegate(list));
  // Setting the triggers replaces the view's defaults, so a double click no longer starts an edit.
  list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

// Returns true when the key was used, so that a calling event filter can stop it there. The type
// test must come before the cast to QKeyEvent.
bool InsertKeyMoves(QObject* watched, QEvent* event, QTreeWidget* left, QTreeWidget* right,
                    const std::function<void()>& include, const std::function<void()>& exclude) {
  if ((watched != left && watched != right) || event->type() != QEvent::KeyPress ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_Insert)
    return false;
  if (watched == left)
    include();
  else
    exclude();
  return true;
}

}  // namespace quintor::conditions
