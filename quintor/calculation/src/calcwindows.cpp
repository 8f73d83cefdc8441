/*
 * Keeps one window for editing prognoses in a grid and one for those taken from a file, each built
 * on first request and entered in the shared PronEditors record. InstallPrognosisEditors builds
 * both and registers an opener per element kind; each opener first closes the other window if that
 * is the current reference, then fills its own.
 */
#include "quintor/calcwindows.h"

#include "qcrecords/kinds.h"
#include "quintor/fpronfile.h"
#include "quintor/fpronost.h"
#include "quintor/fridbrowser.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/ridprint.h"
#include "quintor/kinds.h"
#include "shell/placement.h"

#include <QPointer>

namespace quintor {
namespace {

QPointer<FPronost>& editor() {
  static QPointer<FPronost> e;
  return e;
}

QPointer<FPronFile>& fileEditor() {
  static QPointer<FPronFile> e;
  return e;
}

// The enabled prognosis shown in the other kind's window is unloaded before
// a prognosis opens for editing; the window stays the reference that places
// the editor. Both windows live as long as the program, so it never dangles.
void unloadEnabledWindow(QWidget* other) {
  shell::EditorPlacement& place = shell::editorPlacement();
  if (other == nullptr || place.pronEditor != other) return;
  other->close();
  // Set again after close(), so the reference holds whatever closing did to it.
  place.pronEditor = other;
}

}  // namespace

FPronost& PronostEditor() {
  if (editor() == nullptr) {
    editor() = new FPronost();
    // Closing must only hide the window, since the PronEditors record keeps a bare pointer to it.
    editor()->setAttribute(Qt::WA_DeleteOnClose, false);
    // Read, changed and written back whole, so the other window's entry is kept.
    PronEditors e = GetPronEditors();
    e.grid = editor();
    SetPronEditors(e);
  }
  return *editor();
}

FPronFile& PronFileEditor() {
  if (fileEditor() == nullptr) {
    fileEditor() = new FPronFile();
    fileEditor()->setAttribute(Qt::WA_DeleteOnClose, false);
    PronEditors e = GetPronEditors();
    e.file = fileEditor();
    SetPronEditors(e);
  }
  return *fileEditor();
}

// Takes the windows out of the shared record before deleting them, and only where the record still
// points to them. Deletion nulls the QPointers, so a later request builds a new window.
void DropPrognosisEditors() {
  PronEditors e = GetPronEditors();
  if (e.grid == editor().data()) e.grid = nullptr;
  if (e.file == fileEditor().data()) e.file = nullptr;
  SetPronEditors(e);
  delete editor().data();
  delete fileEditor().data();
}

void InstallPrognosisEditors() {
  PronostEditor();
  PronFileEditor();
  SetReducerListPrinter(PrintReducerListOnPrinter);
  struct Grid final : EditorOpener {
    void open(const ElementEditorRequest& r) override {
      unloadEnabledWindow(fileEditor());
      PronostEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller);
    }
  };
  struct FromFile final : EditorOpener {
    void open(const ElementEditorRequest& r) override {
      unloadEnabledWindow(editor());
      PronFileEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller);
    }
  };
  static Grid grid;
  static FromFile fromFile;
  RegisterEditor(QString::fromLatin1(quintcore::records::EditorOfKind(quintcore::records::kKindPronostici)), &grid);
  RegisterEditor(QString::fromLatin1(quintcore::records::EditorOfKind(quintcore::records::kKindFileColonnari)), &fromFile);
}

}  // namespace quintor
