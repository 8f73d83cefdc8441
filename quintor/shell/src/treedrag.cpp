/*
 * Lets elements be dragged out of the tree or an element list and copied into another sistema of
 * the tree. The drag carries only a short record (system path, origin, slot, keys); the elements
 * themselves are read from the current document at the drop. treeEvent turns mouse and drag events
 * into a drag start, a highlight, an edge scroll or a drop, while a timer goes on scrolling
 * between moves. Nodes are remembered by key and looked up again, and StopDragScroll resets the
 * shared scroll and highlight state when a drag ends.
 */
#include "quintor/treedrag.h"

#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/programsettings.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "ui/scaling.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace quintor {

namespace {

enum DragSource : qint32 { kFromTree = 0, kFromList = 1 };

struct DragContent {
  // Ties the drag to the system it began on; DropAllowed compares it with the current one.
  QString sisPath;
  qint32 source = kFromTree;
  qint32 slot = 0;         // the dragged node's, or the list's selected item's
  QStringList keys;        // the node key, or the selected elements
};

QMimeData* dragData(const DragContent& c) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The order and types here must match the reads in readDragData, since the stream carries no
  // field names.
  out << c.sisPath << c.source << c.slot << c.keys;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kDragMime), bytes);
  return data;
}

bool readDragData(const QMimeData* data, DragContent& c) {
  if (data == nullptr || !data->hasFormat(QString::fromLatin1(kDragMime))) return false;
  QDataStream in(data->data(QString::fromLatin1(kDragMime)));
  in >> c.sisPath >> c.source >> c.slot >> c.keys;
  // Truncated data shows in the stream status; c may be half filled by then, so callers use it
  // only after true.
  return in.status() == QDataStream::Ok && (c.source == kFromTree || c.source == kFromList);
}

}  // namespace

QMimeData* MakeTreeDragData(const QTreeWidgetItem* node) {
  DragContent c;
  c.sisPath = CurrentSystem().sisPath;
  c.source = kFromTree;
  c.slot = NodeSlot(node);
  c.keys = QStringList{NodeKey(node)};
  return dragData(c);
}

QMimeData* MakeListDragData(QTreeWidget* list) {
  DragContent c;
  c.sisPath = CurrentSystem().sisPath;
  c.source = kFromList;
  c.slot = ItemSlot(SelectedListItem(list));
  for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) c.keys << ItemKey(list->topLevelItem(i));
  return dragData(c);
}

TreeDrag::TreeDrag(QTreeWidget* tree, std::function<const SystemDocument&()> document, QObject* parent)
    : QObject(parent), tree_(tree), document_(std::move(document)) {
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TimerScroll"));
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { scrollTick(); });
}

void TreeDrag::scrollTick() {
  if (scrollBusy_) return;
  scrollBusy_ = true;
  if (scrollList_ != nullptr) {
    // One row towards the edge the drag is held at.
    scrollList_->verticalScrollBar()->triggerAction(scrollUp_ ? QAbstractSlider::SliderSingleStepSub
                                                              : QAbstractSlider::SliderSingleStepAdd);
  } else if (QTreeWidgetItem* node = FindNodeByKey(tree_, scrollNodeKey_)) {
    QTreeWidgetItem* next = scrollUp_ ? tree_->itemAbove(node) : tree_->itemBelow(node);
    if (next != nullptr) {
      const int before = tree_->verticalScrollBar()->value();
      tree_->scrollToItem(next);
      // The remembered node advances only when the scroll bar really moved, and the highlight goes
      // with it after the same test a drag move makes.
      if (tree_->verticalScrollBar()->value() != before) {
        scrollNodeKey_ = NodeKey(next);
        setDropHighlight(dragData_ != nullptr && DropAllowed(dragData_, next) ? next : nullptr);
      }
    }
  }
  // Cleared on every way out, so a tick never holds back the next drag.
  scrollBusy_ = false;
}

bool TreeDrag::DropAllowed(const QMimeData* data, QTreeWidgetItem* node) const {
  DragContent c;
  if (node == nullptr || !readDragData(data, c)) return false;
  const SystemDocument& s = document_();
  // What is copied is read from the current system: a drag that began on
  // another one (or before a switch) has nothing to give.
  if (s.sisHandle == 0 || !SamePath(c.sisPath, s.sisPath)) return false;
  if (c.source == kFromTree) {
    const shell::ElementKindRec* dragged = shell::KindRow(c.slot);
    QTreeWidgetItem* from = FindNodeByKey(tree_, c.keys.value(0));
    // A dragged node must still be in the tree, under the current system, and be of type 2 or 3,
    // the two that DropOnTree can copy.
    if (dragged == nullptr || (dragged->nodeType != 2 && dragged->nodeType != 3) || from == nullptr ||
        SistemaNodeOf(from) != s.sisNode)
      return false;
  }
  const int slot = NodeSlot(node);
  const shell::ElementKindRec* k = shell::KindRow(slot);
  if (slot == 0 || k == nullptr || k->inUse == 0) return false;
  QTreeWidgetItem* sistema = SistemaNodeOf(node);
  if (sistema == nullptr || sistema == s.sisNode) return false;
  // A type 3 node takes only its own slot: slot 5 is refused on a type 3 node of slot 7, but
  // passes on a usable node of another type.
  return k->nodeType != 3 || c.slot == slot;
}

// Copies into the sistema that holds node, not into node itself. Returns false on a refused drop,
// a target that cannot be had, or a failed copy.
bool TreeDrag::DropOnTree(const QMimeData* data, QTreeWidgetItem* node) {
  StopDragScroll();
  DragContent c;
  if (!DropAllowed(data, node) || !readDragData(data, c)) return false;
  const QString path = NodeKey(SistemaNodeOf(node));
  uint32_t target = MemoryMode() ? FindMemFile(path) : OpenStorage(path);
  if (target == 0) {
    shell::ShowError(4, false, {path});
    return false;
  }
  const uint32_t source = document_().sisHandle;
  bool copied = true;
  int32_t count = 0;
  if (c.source == kFromList) {
    // The copy functions answer -1 for success. The first failure ends the loop, and elements
    // copied before it stay in the target.
    for (const QString& key : c.keys)
      if (CopyElementTo(source, target, key) != -1) {
        copied = false;
        break;
      }
  } else if (shell::KindRow(c.slot)->nodeType == 2) {
    copied = CopyConditions(source, target, count) == -1;
  } else {
    copied = CopyKindElements(source, target, c.slot, count) == -1;
  }
  // Marked even after a failure, since some elements may have been copied, and before the close,
  // while the handle is still held.
  MarkDocumentModified(target);
  if (!MemoryMode()) CloseStorage(target);
  return copied;
}

// Takes ownership of data: QDrag gets it, or it is deleted when a drag is already running.
void TreeDrag::startDrag(QWidget* source, QMimeData* data) {
  if (dragStarting_) {
    delete data;
    return;
  }
  dragStarting_ = true;
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  // exec returns only when the drag is over, and events handled meanwhile can reach treeEvent;
  // dragStarting_ keeps them from starting a second drag.
  drag->exec(Qt::CopyAction);
  dragStarting_ = false;
  StopDragScroll();
}

void TreeDrag::StartListDrag(QTreeWidget* list) {
  if (list != nullptr && !list->selectedItems().isEmpty()) startDrag(list, MakeListDragData(list));
}

void TreeDrag::StopDragScroll() {
  timer_->stop();
  scrollBusy_ = false;
  scrollList_ = nullptr;
  scrollNodeKey_.clear();
  // The mime data belongs to the drag, so the pointer must not outlive it.
  dragData_ = nullptr;
  setDropHighlight(nullptr);
}

void TreeDrag::ListDragMove(QTreeWidget* list, int y) {
  // 500 twips are about 33 pixels at 96 dpi. In a list 300 high, y below 33 scrolls up and y above
  // 267 scrolls down.
  const int zone = ui::TwipsToPixelsY(500);
  const int height = list->viewport()->height();
  if (y > height - zone || y < zone) {
    // The direction is fixed when the timer starts; leaving the edge zone stops it, so the next
    // entry sets it anew.
    if (!timer_->isActive()) {
      scrollList_ = list;
      scrollNodeKey_.clear();
      scrollUp_ = !(y > height - zone);
      scrollBusy_ = false;
      timer_->start();
    }
  } else {
    timer_->stop();
  }
}

void TreeDrag::setDropHighlight(QTreeWidgetItem* node) {
  if (QTreeWidgetItem* old = FindNodeByKey(tree_, dropKey_)) old->setBackground(0, QBrush());
  dropKey_.clear();
  if (node == nullptr) return;
  node->setBackground(0, tree_->window()->palette().brush(QPalette::Highlight).color().lighter(160));
  // An empty dropKey_ means no valid target; treeEvent reads it to accept or ignore a move and to
  // find the drop node.
  dropKey_ = NodeKey(node);
}

QTreeWidgetItem* TreeDrag::nodeAtHeight(int y) const {
  // From the left edge in steps of half an indentation, so that a node is
  // found at its height wherever its text begins.
  const int step = std::max(1, tree_->indentation() / 2);
  for (int x = 0; x < tree_->viewport()->width(); x += step)
    if (QTreeWidgetItem* node = tree_->itemAt(x, y)) return node;
  return nullptr;
}

void TreeDrag::treeDragMove(const QMimeData* data, int y) {
  dragData_ = data;
  if (QTreeWidgetItem* node = nodeAtHeight(y)) {
    setDropHighlight(DropAllowed(data, node) ? node : nullptr);
    // Two icon heights; the tree's own size is unset until someone sets it.
    const QSize icon = tree_->iconSize();
    const int zone = 2 * (icon.isValid() ? icon.height() : tree_->style()->pixelMetric(QStyle::PM_SmallIconSize));
    const int height = tree_->viewport()->height();
    if (!timer_->isActive() && (y > height - zone || y < zone)) {
      scrollList_ = nullptr;
      scrollNodeKey_ = NodeKey(node);
      scrollUp_ = !(y > height - zone);
      scrollBusy_ = false;
      timer_->start();
    } else if (y <= height - zone && y >= zone) {
      timer_->stop();
    }
  }
}

bool TreeDrag::treeEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      QTreeWidgetItem* node = tree_->itemAt(m->position().toPoint());
      canDragTree_ = m->button() == Qt::LeftButton && node != nullptr && NodeSlot(node) != 0;
      pressAt_ = m->position().toPoint();
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!canDragTree_ || dragStarting_ || !(m->buttons() & Qt::LeftButton) ||
          (m->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
      // Cleared first, so one press starts at most one drag; the node is taken at the press point,
      // since the pointer has already moved away.
      canDragTree_ = false;
      if (QTreeWidgetItem* node = tree_->itemAt(pressAt_)) startDrag(tree_.data(), MakeTreeDragData(node));
      return true;
    }
    case QEvent::MouseButtonDblClick:
      canDragTree_ = false;
      return false;
    case QEvent::MouseButtonRelease:
      StopDragScroll();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* d = static_cast<QDropEvent*>(e);
      if (!d->mimeData()->hasFormat(QString::fromLatin1(kDragMime))) return false;
      treeDragMove(d->mimeData(), d->position().toPoint().y());
      d->setDropAction(Qt::CopyAction);
      if (dropKey_.isEmpty())
        d->ignore();
      else
        d->accept();
      if (e->type() == QEvent::DragEnter) d->accept();  // the moves must come
      return true;
    }
    case QEvent::DragLeave:
      StopDragScroll();
      return true;
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      // The drop goes to the highlighted node, which must be looked up before DropOnTree clears
      // dropKey_.
      QTreeWidgetItem* node = FindNodeByKey(tree_, dropKey_);
      if (node != nullptr) DropOnTree(d->mimeData(), node);
      StopDragScroll();
      d->acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quintor
