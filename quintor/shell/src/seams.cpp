/*
 * Links parts of the program through registered service pointers, so that callers need not know
 * who implements a service. Each service accessor returns the registered object or, after
 * reporting the fault, one that does nothing; editors are found by class name and may come back
 * null. Services must therefore be registered before their first use, and CheckSeams tests this by
 * comparing the registry with the table of element kinds.
 */
#include "quintor/seams.h"

#include "quintor/kinds.h"

#include <QHash>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdio>
#include <utility>

namespace quintor {

ElementList::~ElementList() = default;
EditorOpener::~EditorOpener() = default;
ElementEditors::~ElementEditors() = default;
RecoveryTools::~RecoveryTools() = default;
CalculationService::~CalculationService() = default;
ReportService::~ReportService() = default;
ListWindows::~ListWindows() = default;
MainWindowService::~MainWindowService() = default;

Q_LOGGING_CATEGORY(lcSeams, "quintor.seams")

namespace {

// The pointers are not owned: nothing here deletes them, so a service must be unregistered before
// it is destroyed.
struct Registered {
  ElementEditors* editors = nullptr;
  RecoveryTools* recovery = nullptr;
  CalculationService* calculation = nullptr;
  ReportService* reports = nullptr;
  ListWindows* lists = nullptr;
  MainWindowService* mainWindow = nullptr;
  QHash<QString, EditorOpener*> openers;
};

// Built on first call, so registration works even from another file's static initialiser, whatever
// the initialisation order.
Registered& registered() {
  static Registered r;
  return r;
}

// With NDEBUG the fault is logged and the program goes on; without it qFatal ends the program, so
// callers do not get the do-nothing object.
void reportUnregistered(const QString& seam) {
#ifdef NDEBUG
  qCCritical(lcSeams, "Quintor: %s called, but nobody registered it", qUtf8Printable(seam));
#else
  qFatal("Quintor: %s called, but nobody registered it", qUtf8Printable(seam));
#endif
}

// The stand-ins given after the fault is reported: they do nothing.
struct NoElementEditors final : ElementEditors {
  void navigate(const QString&) override {}
  void importColonnare(QWidget*, QWidget*) override {}
  void checkSezioni() override {}
};
struct NoRecoveryTools final : RecoveryTools {
  void show(bool) override {}
  void reset(uint32_t) override {}
  void refreshLists(const std::vector<int>&) override {}
  void saveEdits() override {}
};
struct NoCalculation final : CalculationService {
  void showCalc(int) override {}
  void calcImmediato() override {}
  void showDebug() override {}
  void showDistrQuote(const QString&) override {}
  void showAnalisiCol() override {}
  void showValoreCol() override {}
};
struct NoReports final : ReportService {
  void doPrint(int) override {}
  void openReport(Report, int16_t) override {}
  bool printerInstalled() override { return false; }
  void showViewer() override {}
  void unloadViewer() override {}
  void refreshViewer() override {}
  void updateViewerCaption() override {}
};
struct NoListWindows final : ListWindows {
  void keepLayout(const QString&) override {}
  void restoreLayout(const QString&) override {}
  void defaultLayout() override {}
  void saveLayout(uint32_t) override {}
  void closeAll() override {}
  // An empty list lets loops over the open windows, such as the one in GhostPronItem, run zero
  // times.
  std::vector<ElementList*> openLists() override { return {}; }
};
struct NoMainWindow final : MainWindowService {
  void initStatusBar() override {}
  void showSistemaStatus() override {}
  void clearPanelStat() override {}
  void toolBarEnable(bool) override {}
  void restore() override {}
};

// Each pair of types gets its own static object, so the returned reference stays valid after the
// call. Callers can use the result without a null test, but must not take it as proof that the
// service is registered.
template <typename Service, typename Standin>
Service& serviceOr(Service* service, const char* name) {
  static Standin standin;
  if (service != nullptr) return *service;
  reportUnregistered(QString::fromLatin1(name));
  return standin;
}

}  // namespace

// This and the other service registrations return the previous pointer, so a caller can replace a
// service for a while and put the old one back. Passing null unregisters.
ElementEditors* RegisterElementEditors(ElementEditors* service) {
  return std::exchange(registered().editors, service);
}
RecoveryTools* RegisterRecoveryTools(RecoveryTools* service) { return std::exchange(registered().recovery, service); }
CalculationService* RegisterCalculation(CalculationService* service) {
  return std::exchange(registered().calculation, service);
}
ReportService* RegisterReports(ReportService* service) { return std::exchange(registered().reports, service); }
ListWindows* RegisterListWindows(ListWindows* service) { return std::exchange(registered().lists, service); }
MainWindowService* RegisterMainWindow(MainWindowService* service) {
  return std::exchange(registered().mainWindow, service);
}

// Works like the service registrations, but by class name. Null removes the key instead of storing
// it, because MissingSeams tests for the key alone and would take a stored null for a registered
// editor.
EditorOpener* RegisterEditor(const QString& editorClass, EditorOpener* opener) {
  QHash<QString, EditorOpener*>& openers = registered().openers;
  // value() gives null for an unknown class, so a first registration returns null.
  EditorOpener* before = openers.value(editorClass);
  if (opener != nullptr)
    openers.insert(editorClass, opener);
  else
    openers.remove(editorClass);
  return before;
}

ElementEditors& EditorServices() {
  return serviceOr<ElementEditors, NoElementEditors>(registered().editors, "ElementEditors");
}
RecoveryTools& Recovery() { return serviceOr<RecoveryTools, NoRecoveryTools>(registered().recovery, "RecoveryTools"); }
CalculationService& Calculation() {
  return serviceOr<CalculationService, NoCalculation>(registered().calculation, "CalculationService");
}
ReportService& Reports() { return serviceOr<ReportService, NoReports>(registered().reports, "ReportService"); }
ListWindows& Lists() { return serviceOr<ListWindows, NoListWindows>(registered().lists, "ListWindows"); }
MainWindowService& MainWindowServices() {
  return serviceOr<MainWindowService, NoMainWindow>(registered().mainWindow, "MainWindowService");
}

// Unlike the services, a missing editor has no do-nothing replacement: the fault is reported and
// null returned, which the caller must handle.
EditorOpener* EditorFor(const QString& editorClass) {
  EditorOpener* opener = registered().openers.value(editorClass);
  if (opener == nullptr) reportUnregistered(QStringLiteral("editor ") + editorClass);
  return opener;
}

// Looks at the registry directly, not through the accessors, which would report a fault at the
// first gap instead of collecting all the names.
QStringList MissingSeams() {
  const Registered& r = registered();
  QStringList missing;
  const auto need = [&missing](const void* service, const char* name) {
    if (service == nullptr) missing << QString::fromLatin1(name);
  };
  need(r.editors, "ElementEditors");
  need(r.recovery, "RecoveryTools");
  need(r.calculation, "CalculationService");
  need(r.reports, "ReportService");
  need(r.lists, "ListWindows");
  need(r.mainWindow, "MainWindowService");
  for (const shell::ElementKindRec& k : shell::ElementKinds()) {
    const QString editor = QString::fromLatin1(k.editor);
    // Kinds without an editor name need none. Several kinds may name the same editor, so a name
    // already listed is not added again.
    if (!editor.isEmpty() && !r.openers.contains(editor) && !missing.contains(QStringLiteral("editor ") + editor))
      missing << QStringLiteral("editor ") + editor;
  }
  return missing;
}

// Returns true when nothing is missing. Otherwise all the gaps go into one message: with NDEBUG it
// is printed and false returned, while without it qFatal ends the program here.
bool CheckSeams() {
  const QStringList missing = MissingSeams();
  if (missing.isEmpty()) return true;
  const QByteArray line = "Quintor: not registered at start: " + missing.join(QStringLiteral(", ")).toUtf8();
#ifdef NDEBUG
  std::fprintf(stderr, "%s\n", line.constData());
#else
  qFatal("%s", line.constData());
#endif
  return false;
}

// Drops all services and editors at once; the objects themselves are untouched, and later accessor
// calls report them as unregistered.
void ResetSeams() { registered() = Registered{}; }

}  // namespace quintor
