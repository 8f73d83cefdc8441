// What the shell's tests share: the engine double's controls, a fixture
// with a fresh shell, a temporary folder and scripted prompts, and direct
// access to documents on disk.
#pragma once

#include "engine_double.h"
#include "seam_doubles.h"
#include "quintor/globals.h"
#include "quintor/records.h"
#include "ui/binder.h"
#include "ui/prompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qtest {

class EngineDouble {
 public:
  static EngineDouble& get();

  void reset() { reset_(); }
  std::vector<DoubleCall> calls();
  // The routines called, in order.
  std::vector<std::string> routines();
  std::vector<DoubleCall> callsOf(const std::string& routine);
  void setAnswers(int32_t setCalc, int32_t startCalc, uint32_t errors) { answers_(setCalc, startCalc, errors); }
  void setInfo(const quintor::CalcInfoRec& info);
  void setRunning(bool running) { running_(running ? 1 : 0); }
  void setInfoAnswer(int32_t answer) { infoAnswer_(answer); }

 private:
  EngineDouble() = default;
  ui::Library library_{"libquintcore.so"};
  // Each control has the type engine_double.h declares.
  ui::Routine<decltype(::doubleCallCount)> count_{library_, "doubleCallCount", -1};
  ui::Routine<decltype(::doubleGetCall)> get_{library_, "doubleGetCall", 0};
  ui::Routine<decltype(::doubleReset)> reset_{library_, "doubleReset"};
  ui::Routine<decltype(::doubleSetAnswers)> answers_{library_, "doubleSetAnswers"};
  ui::Routine<decltype(::doubleSetInfo)> info_{library_, "doubleSetInfo"};
  ui::Routine<decltype(::doubleSetRunning)> running_{library_, "doubleSetRunning"};
  ui::Routine<decltype(::doubleSetInfoAnswer)> infoAnswer_{library_, "doubleSetInfoAnswer"};
};

// An item of a document on disk, read with the document opened for it;
// false when the file or the item cannot be had.
bool ReadFileItem(const QString& path, const QString& item, QByteArray& out);
// True when the document at path can be opened now (nobody holds it).
bool DocumentFree(const QString& path);
// The kind folders of a system, as the table names them.
QStringList KindFolderNames();

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void useMemoryMode(bool on);
  QString file(const QString& name) const;
  // A document with the system magic (or another) and the named folders.
  QString makeDocument(const QString& name, uint32_t magic, const QStringList& folders);
  // Texts of the message boxes shown so far.
  QStringList messages() const;
  quintor::SystemDocument& sis() { return quintor::CurrentSystem(); }
  QTreeWidgetItem* rootNode() const;
  // Systems in the tree, by key, in tree order.
  QStringList treeKeys() const;

  QTemporaryDir dir_;
  ui::ScriptedPrompts prompts_;
  std::unique_ptr<ui::ScopedPrompts> scoped_;
  std::unique_ptr<QTreeWidget> tree_;
  // The rooms beside the shell and its windows, until a case wires its own.
  std::unique_ptr<SeamsDouble> seams_;
  EngineDouble& engine_ = EngineDouble::get();
};

}  // namespace qtest
