#include "quintor/calcwindows.h"

#include "quintor/fpronfile.h"
#include "quintor/fpronost.h"
#include "quintor/fridbrowser.h"
#include "quintor/globals.h"
#include "quintor/pronostico.h"
#include "quintor/ridprint.h"
#include "shell/kinds.h"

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

}  // namespace

FPronost& PronostEditor() {
  if (editor() == nullptr) {
    editor() = new FPronost();
    editor()->setAttribute(Qt::WA_DeleteOnClose, false);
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
  auto previous = G().hooks.showElementEditor;
  G().hooks.showElementEditor = [previous](const ElementEditorRequest& r) {
    if (r.kindCode == shell::kKindPronostici) {
      PronostEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller);
      return;
    }
    if (r.kindCode == shell::kKindFileColonnari) {
      PronFileEditor().Fill(r.itemKey, r.itemName, r.listView, r.caller);
      return;
    }
    if (previous) previous(r);
  };
}

}  // namespace quintor
