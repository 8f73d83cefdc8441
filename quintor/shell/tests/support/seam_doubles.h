// Test doubles of the shell's seams. Each registers itself while it lives,
// giving back what was registered before when it goes, and writes a line
// per call that tests assert on into the log it is given (the calls tests
// rarely ask about are only counted); the `on...` members let a test add a
// step of its own.
#pragma once

#include "quintor/seams.h"
#include "quintor/kinds.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace qtest {

// One service registered for a scope, the one before given back after.
template <typename Service>
class Registration {
 public:
  Registration(Service* service, Service* (*registerFn)(Service*))
      : register_(registerFn), before_(registerFn(service)) {}
  ~Registration() { register_(before_); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  Service* (*register_)(Service*);
  Service* before_;
};

// Every editor class of the kind table, the browse bar, the generator and
// the consistency check.
class EditorsDouble : public quintor::EditorOpener, public quintor::ElementEditors {
 public:
  explicit EditorsDouble(QStringList& log) : log_(log) {
    for (const shell::ElementKindRec& k : shell::ElementKinds())
      if (k.editor[0] != '\0') {
        const QString editor = QString::fromLatin1(k.editor);
        before_.emplace_back(editor, quintor::RegisterEditor(editor, this));
      }
  }
  ~EditorsDouble() override {
    for (const auto& [editor, opener] : before_) quintor::RegisterEditor(editor, opener);
  }
  EditorsDouble(const EditorsDouble&) = delete;
  EditorsDouble& operator=(const EditorsDouble&) = delete;

  void open(const quintor::ElementEditorRequest& r) override {
    opened.push_back(r);
    if (onOpen)
      onOpen(r);
    else
      log_ << QStringLiteral("open %1 %2").arg(r.kindCode).arg(r.editor);
  }
  void navigate(const QString& buttonKey) override { log_ << QStringLiteral("step ") + buttonKey; }
  void importColonnare(QWidget* listView, QWidget* caller) override {
    if (onImport)
      onImport(listView, caller);
    else
      log_ << QStringLiteral("import");
  }
  void checkSezioni() override { log_ << QStringLiteral("check"); }

  std::vector<quintor::ElementEditorRequest> opened;
  std::function<void(const quintor::ElementEditorRequest&)> onOpen;
  std::function<void(QWidget* listView, QWidget* caller)> onImport;

 private:
  QStringList& log_;
  Registration<quintor::ElementEditors> registration_{this, quintor::RegisterElementEditors};
  std::vector<std::pair<QString, quintor::EditorOpener*>> before_;
};

class RecoveryDouble : public quintor::RecoveryTools {
 public:
  explicit RecoveryDouble(QStringList& log) : log_(log) {}
  RecoveryDouble(const RecoveryDouble&) = delete;
  RecoveryDouble& operator=(const RecoveryDouble&) = delete;

  void show(bool link) override { log_ << (link ? QStringLiteral("rec link") : QStringLiteral("rec")); }
  void reset(uint32_t) override { ++resets; }
  void refreshLists(const std::vector<int>& kindSlots) override { refreshed.push_back(kindSlots); }
  void saveEdits() override { ++saves; }

  int resets = 0;
  int saves = 0;
  std::vector<std::vector<int>> refreshed;

 private:
  QStringList& log_;
  Registration<quintor::RecoveryTools> registration_{this, quintor::RegisterRecoveryTools};
};

class CalculationDouble : public quintor::CalculationService {
 public:
  explicit CalculationDouble(QStringList& log) : log_(log) {}
  CalculationDouble(const CalculationDouble&) = delete;
  CalculationDouble& operator=(const CalculationDouble&) = delete;

  void showCalc(int mode) override { log_ << QStringLiteral("calc %1").arg(mode); }
  void calcImmediato() override { log_ << QStringLiteral("immediate"); }
  void showDebug() override { log_ << QStringLiteral("debug"); }
  void showDistrQuote(const QString& caption) override { log_ << QStringLiteral("distr ") + caption; }
  void showAnalisiCol() override { log_ << QStringLiteral("column analysis"); }
  void showValoreCol() override { log_ << QStringLiteral("column value"); }

 private:
  QStringList& log_;
  Registration<quintor::CalculationService> registration_{this, quintor::RegisterCalculation};
};

class ReportsDouble : public quintor::ReportService {
 public:
  explicit ReportsDouble(QStringList& log) : log_(log) {}
  ReportsDouble(const ReportsDouble&) = delete;
  ReportsDouble& operator=(const ReportsDouble&) = delete;

  static QString name(quintor::Report r) {
    const char* const names[] = {"schede", "tabulato", "prospetto", "draft tabulato", "draft prospetto"};
    return QLatin1String(names[int(r)]);
  }

  void doPrint(int mode) override { log_ << QStringLiteral("print %1").arg(mode); }
  void openReport(quintor::Report report, int16_t mode) override {
    opened.emplace_back(report, mode);
    log_ << QStringLiteral("%1 %2").arg(name(report)).arg(mode);
    if (onOpen) onOpen(report, mode);
  }
  bool printerInstalled() override { return printer; }
  void showViewer() override { log_ << QStringLiteral("viewer"); }
  void unloadViewer() override { log_ << QStringLiteral("viewer off"); }
  void refreshViewer() override { ++viewerRefreshes; }
  void updateViewerCaption() override { ++captionUpdates; }

  bool printer = true;
  std::vector<std::pair<quintor::Report, int16_t>> opened;
  std::function<void(quintor::Report, int16_t)> onOpen;
  int viewerRefreshes = 0;
  int captionUpdates = 0;

 private:
  QStringList& log_;
  Registration<quintor::ReportService> registration_{this, quintor::RegisterReports};
};

// The shell's own windows, for tests of its core without a main window:
// every call is counted.
class ListWindowsDouble : public quintor::ListWindows {
 public:
  ListWindowsDouble() = default;
  ListWindowsDouble(const ListWindowsDouble&) = delete;
  ListWindowsDouble& operator=(const ListWindowsDouble&) = delete;

  void keepLayout(const QString& path) override { kept << path; }
  void restoreLayout(const QString& path) override { restored << path; }
  void defaultLayout() override { ++defaults; }
  void saveLayout(uint32_t) override { ++saves; }
  void closeAll() override { ++closes; }
  std::vector<quintor::ElementList*> openLists() override { return lists; }

  // What openLists answers.
  std::vector<quintor::ElementList*> lists;
  QStringList kept, restored;
  int defaults = 0;
  int saves = 0;
  int closes = 0;

 private:
  Registration<quintor::ListWindows> registration_{this, quintor::RegisterListWindows};
};

class MainWindowDouble : public quintor::MainWindowService {
 public:
  MainWindowDouble() = default;
  MainWindowDouble(const MainWindowDouble&) = delete;
  MainWindowDouble& operator=(const MainWindowDouble&) = delete;

  void initStatusBar() override { ++statusInits; }
  void showSistemaStatus() override { ++statusShows; }
  void clearPanelStat() override { ++statClears; }
  void toolBarEnable(bool fullMode) override { toolBar.push_back(fullMode); }
  void restore() override { ++restores; }

  int statusInits = 0;
  int statusShows = 0;
  int statClears = 0;
  int restores = 0;
  std::vector<bool> toolBar;

 private:
  Registration<quintor::MainWindowService> registration_{this, quintor::RegisterMainWindow};
};

// The three rooms beside the shell, on one log.
struct RoomsDouble {
  QStringList lines;
  EditorsDouble editors{lines};
  RecoveryDouble recovery{lines};
  CalculationDouble calculation{lines};
  ReportsDouble reports{lines};

  QStringList take() { return std::exchange(lines, {}); }
};

// Every seam, for the cases of one room: what the case wires for real
// (a main window, a room's install) goes over it.
struct SeamsDouble : RoomsDouble {
  ListWindowsDouble listWindows;
  MainWindowDouble mainWindow;
};

}  // namespace qtest
