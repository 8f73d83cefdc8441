// A label edit in a list window as the user makes it, for window tests.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qtest {

// F2 on the item, the text typed over the old one, Return; the edit is
// committed from the event loop.
inline void EditLabel(QWidget* window, QTreeWidget* list, QTreeWidgetItem* item, const QString& text) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  list->setFocus();
  list->setCurrentItem(item);
  QTest::keyClick(list, Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(line, nullptr) << "no label edit";
  line->selectAll();
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
}

}  // namespace qtest
