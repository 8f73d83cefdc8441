// The editor's main window: the frame of the document windows, its menu and
// toolbar, the execute channel, and the document commands.
#pragma once

#include "archive/documents.h"

#include <QMainWindow>
#include <QStringList>

#include "ui/prompt.h"

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolBar;

namespace ui {
class DdeServer;
}

namespace archive {

class FrmEditCol;
class FrmFind;

class FrmMdi : public QMainWindow {
  Q_OBJECT

 public:
  FrmMdi();
  ~FrmMdi() override;

  // Start-up: caption, registration, engine and temporary folder. False
  // (after saying why) when the editor cannot run.
  bool Load();
  // Serves the execute channel; false when another instance serves it.
  bool StartDdeServer();
  // Each path is opened in turn, pending events handled between files.
  void OpenFiles(const QStringList& paths);
  // One execute string; true when its command was recognised.
  bool Execute(const QString& command);

  DocumentTable& docs() { return docs_; }
  QMdiArea* area() const { return area_; }
  QAction* action(const char* name) const;
  FrmEditCol* window(int slot) const;
  int ActiveDocument() const;
  // The folder the engine names work files in.
  const QString& tempFolder() const { return tempFolder_; }

  // Document commands (on the active document where they need one).
  FrmEditCol* NewDocument(int slot = 0);
  void OpenCommand();
  bool OpenArchive(const QString& path);
  void SaveCommand();
  void SaveWithCheck(const QString& target);
  void SaveAsArchiveCommand();
  void SaveAsColumnFileCommand();
  // -1 when the work file holds no incomplete column (the silent check
  // that guards a save); 0 after saying why the save cannot be done.
  int16_t CheckArchiveSilent(int slot) { return CheckArchive(slot, -1); }
  // -1 when the check ran to its end and found no incomplete column, else
  // 0; mode -1 is the silent check, any other value shows the totals.
  int16_t CheckArchive(int slot, int mode);
  void CheckCommand();
  void FindCommand();
  // The contest data of heading i of the active document.
  void OpenContestDialog(int i);

  // The record clipboard on the active document's selected columns.
  void CutCommand();
  void CopyCommand();
  void PasteCommand();
  void DeleteCommand();
  void ShowClipboardButtons(bool cut, bool copy, bool paste);

  // 1 the preview, 0 printing at once.
  void ShowArchiveTabulato(int mode);
  // True while a command runs that lets events through (the check, the
  // tabulato): no second command starts meanwhile.
  bool busy() const { return busy_ != 0; }
  void ShowAbout();
  void ShowHelp();

  // The close handling of a document window; false keeps it open.
  bool CloseDocument(FrmEditCol* w);
  void DocumentClosed(FrmEditCol* w);
  void DocumentActivated(FrmEditCol* w);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenu();
  void BuildToolbar();
  void ShowDocumentButtons(bool visible);
  void SaveArchiveTo(int slot, const QString& target);
  QString SaveFileDialog(const QString& proposed, bool columnFile);
  // The active document with its page committed; -1 when none or busy.
  int CommandDocument();
  void RefreshAfterRecords(int slot);
  // Deletes the selected records, saying why when they could not be.
  void DeleteOrReport(EditDocRec& doc);

  DocumentTable docs_;
  QMdiArea* area_;
  QStackedWidget* menus_;
  QMenuBar* mainMenu_;
  QToolBar* toolbar_;
  ui::DdeServer* dde_ = nullptr;
  QString tempFolder_;
  int busy_ = 0;
  FrmFind* find_ = nullptr;
};

// A named menu item owned by owner, so that the window finds it by name.
QAction* AddMenuAction(QMenu* menu, QObject* owner, const char* name, const QString& caption);

// A file dialog's request proposing a name; a bare name starts in the
// suite's data folder.
ui::FileRequest FileRequestIn(const QString& proposed);

// The folder for work files: the program's folder when it can be written
// (and its path fits the engine), else a folder of the user's own.
QString WorkFolder(const QString& programFolder);

}  // namespace archive
