#include "quintor/conditions/movelists.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

namespace quintor::conditions {

QTreeWidget* MakeMoveList(const QString& name, const QStringList& headers, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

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
  for (QPushButton* b : {include, exclude}) b->setAutoDefault(false);
  auto* r = new QVBoxLayout;
  r->addLayout(rightHead);
  r->addWidget(right, 1);
  lists->addLayout(l, 1);
  lists->addLayout(middle);
  lists->addLayout(r, 1);
  return lists;
}

bool MoveSelectedItems(QTreeWidget* from, QTreeWidget* to, const std::function<bool(const QTreeWidgetItem*)>& accept) {
  bool moved = false;
  QTreeWidgetItem* next = nullptr;
  for (int i = from->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = from->topLevelItem(i);
    if (!item->isSelected()) continue;
    if (!moved && i + 1 < from->topLevelItemCount()) next = from->topLevelItem(i + 1);
    moved = true;
    QTreeWidgetItem* taken = from->takeTopLevelItem(i);
    if (!accept || accept(taken)) {
      taken->setSelected(false);
      to->addTopLevelItem(taken);
    } else {
      delete taken;
    }
  }
  if (!moved) return false;
  if (next == nullptr && from->topLevelItemCount() > 0) next = from->topLevelItem(from->topLevelItemCount() - 1);
  if (next != nullptr) {
    from->setFocus();
    from->clearSelection();
    from->setCurrentItem(next);
    next->setSelected(true);
  }
  return true;
}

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
