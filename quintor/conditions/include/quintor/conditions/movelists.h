// Two lists between which an editor moves its chosen items (members,
// letters): the selected items go from one to the other, walked from the
// last, so they arrive reversed.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QEvent;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

namespace quintor::conditions {

// A list of several selections with the headers given.
QTreeWidget* MakeMoveList(const QString& name, const QStringList& headers, QWidget* parent);
// The two lists under their heads, with the buttons between them.
QHBoxLayout* LayMoveLists(QWidget* leftHead, QTreeWidget* left, QPushButton* include, QPushButton* exclude,
                          QLayout* rightHead, QTreeWidget* right);

// accept: whether the target takes a copy; the item leaves the source in
// any case. The item after the last moved one (else the source's last)
// becomes the source's selection. False when nothing was selected.
bool MoveSelectedItems(QTreeWidget* from, QTreeWidget* to,
                       const std::function<bool(const QTreeWidgetItem*)>& accept = {});

// A drag from partner dropped on list runs onDrop (the move of partner's
// selection); the dragged items stay where they are until it moves them.
// Both lists become drag sources.
void MoveOnDrops(QTreeWidget* list, QTreeWidget* partner, const std::function<void()>& onDrop);

// A label edit of an element's name renames the element itself.
void RenameOnLabelEdit(QTreeWidget* list);

// The Insert key in either list moves its selection to the other list.
bool InsertKeyMoves(QObject* watched, QEvent* event, QTreeWidget* left, QTreeWidget* right,
                    const std::function<void()>& include, const std::function<void()>& exclude);

}  // namespace quintor::conditions
