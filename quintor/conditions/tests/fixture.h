// A fresh shell with a new system on disk, scripted prompts and a tree,
// for the condition editors' tests.
#pragma once

#include "qcrecords/layout.h"
#include "quintor/globals.h"
#include "seam_doubles.h"
#include "ui/prompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quintor {
class FListView;
class FMainMDI;
}

namespace ctest {

// A record's stored bytes.
template <class R>
QByteArray Bytes(const R& r) {
  const auto b = quintcore::records::Encode(r);
  return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

using Column = std::vector<uint8_t>;

// The k-subsets of pool, in the engine's order of columns.
std::vector<Column> Combinations(const std::vector<uint8_t>& pool, size_t k);
// The sum of a column's numbers, and its breaks (neighbours not in a row).
int Sum(const Column& c);
int Breaks(const Column& c);

class ConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The window that holds the tree: a plain one, or the program's main
  // window (with its list windows and the condition editors) when asked.
  virtual bool withMainWindow() const { return false; }

  quintor::SystemDocument& sis() { return quintor::CurrentSystem(); }
  uint32_t doc() { return sis().sisHandle; }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Texts of the message boxes shown so far; cleared by takeMessages.
  QStringList messages() const;
  QStringList takeMessages();
  // The item as stored.
  QByteArray item(const QString& path);
  bool exists(const QString& path);
  // An element folder with its "info" (slot of the kind) and "data".
  QString addElement(int kindCode, int number, const QString& name, const QByteArray& data);
  // A grid prognosis developing the numbers given, made the enabled one.
  QString addPrognosis(const std::vector<int>& numbers, int development = 8);
  // The document goes to the engine (libquintcore.so beside the tests),
  // which calculates the system with the prognosis of addPrognosis.
  void calculate(std::vector<Column>& columns);

  QTemporaryDir dir_;
  ui::ScriptedPrompts prompts_;
  std::unique_ptr<ui::ScopedPrompts> scoped_;
  std::unique_ptr<QWidget> main_;
  quintor::FMainMDI* mdi_ = nullptr;
  // The other rooms and, without a main window, the shell's windows.
  std::unique_ptr<qtest::SeamsDouble> seams_;
  QTreeWidget* tree_ = nullptr;
  size_t seen_ = 0;
};

// An editor window opened from a list window of the main window, driven
// through its named controls.
class EditorWindowTest : public ConditionsTest {
 protected:
  bool withMainWindow() const override { return true; }
  void SetUp() override;
  QWidget* window();
  void openNew(int kindCode);
  template <class W = QWidget>
  W* control(const QString& name) {
    auto* w = window() != nullptr ? window()->findChild<W*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void click(const QString& name);
  // Typed into the range box, the window active.
  void range(const QString& text);
  QString caption();
  // The texts of a column of a list, in the order shown.
  QStringList texts(const QString& listName, int column = 0);
  // The selection of one list dragged onto the middle of another, as a
  // drag would deliver it; whether the target took the drop.
  bool dragDrop(const QString& fromList, const QString& toList);
  // A label edit of the list's item at row: typed, then Enter.
  void renameItem(const QString& listName, int row, const QString& name);
  void save() { click(QStringLiteral("OkButton")); }
  void close() { click(QStringLiteral("AnnullButton")); }

  quintor::FListView* list = nullptr;
};

}  // namespace ctest
