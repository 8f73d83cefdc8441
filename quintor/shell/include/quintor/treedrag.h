// Copying elements between the open systems by dragging: a node of the tree
// (a system or a kind folder) or the selected elements of a list window,
// dropped on a node of another open system. While a drag is held near an
// edge of the tree or of a list, it scrolls them a row at a time.
#pragma once

#include "quintor/systemdoc.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QMimeData;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quintor {

// What a drag of elements carries: the current system's path and either a
// tree node (system or kind folder) or the selected elements of a list.
inline constexpr char kDragMime[] = "application/x-quintor-elements";
QMimeData* MakeTreeDragData(const QTreeWidgetItem* node);
QMimeData* MakeListDragData(QTreeWidget* list);

class TreeDrag : public QObject {
 public:
  // document: the system the drags copy from, as the main window holds it.
  TreeDrag(QTreeWidget* tree, std::function<const SystemDocument&()> document, QObject* parent);

  bool DropAllowed(const QMimeData* data, QTreeWidgetItem* node) const;
  // Copies what the drag carries into the node's system; true when all of
  // it was copied.
  bool DropOnTree(const QMimeData* data, QTreeWidgetItem* node);
  void StartListDrag(QTreeWidget* list);
  void ListDragMove(QTreeWidget* list, int y);
  // Every drag end and drop: no scrolling goes on, none is held back.
  void StopDragScroll();
  bool scrollBusy() const { return scrollBusy_; }
  QTimer* scrollTimer() const { return timer_; }

  // The mouse and drag events of the tree's viewport; true when the drag
  // took the event.
  bool treeEvent(QEvent* e);

 private:
  void startDrag(QWidget* source, QMimeData* data);
  void treeDragMove(const QMimeData* data, int y);
  void setDropHighlight(QTreeWidgetItem* node);
  QTreeWidgetItem* nodeAtHeight(int y) const;
  void scrollTick();

  QPointer<QTreeWidget> tree_;
  std::function<const SystemDocument&()> document_;
  QTimer* timer_ = nullptr;

  bool canDragTree_ = false;
  bool dragStarting_ = false;
  QPoint pressAt_;
  const QMimeData* dragData_ = nullptr;  // of the drag over the tree
  QString dropKey_;                      // the highlighted node
  QString scrollNodeKey_;                // the node to scroll from, or
  QTreeWidget* scrollList_ = nullptr;    // the list to scroll
  bool scrollUp_ = false;
  bool scrollBusy_ = false;
};

}  // namespace quintor
