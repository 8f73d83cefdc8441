#include "printing/hooks.h"

#include "print/printers.h"
#include "printing/draft.h"
#include "printing/draftprospetto.h"
#include "printing/fpreview.h"
#include "printing/fprintsetup.h"
#include "printing/fprintwhat.h"
#include "printing/fprospetto.h"
#include "printing/fstampaschede.h"
#include "printing/viewer.h"
#include "quintcore.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/reports.h"
#include "ui/binder.h"

#include <QPointer>

namespace quintor::printing {

namespace {

QPointer<Viewer>& TheViewer() {
  static QPointer<Viewer> viewer;
  return viewer;
}

void RegisterEngineDialog() {
  static ui::Library engine{"libquintcore.so"};
  static ui::Routine<decltype(::SetPrinterDialogProvider)> setProvider{engine, "SetPrinterDialogProvider"};
  setProvider(
      [](void* context, PrinterDlgRec* dialog, DevModeRec* devMode) {
        return print::EnginePrinterDialogProvider(context, dialog, devMode);
      },
      nullptr);
}

}  // namespace

Viewer* CurrentViewer() { return TheViewer(); }

void InstallPrintingHooks() {
  ShellHooks& hooks = Hooks();
  hooks.showViewer = [] {
    if (!TheViewer()) TheViewer() = new Viewer(ListHost());
    TheViewer()->ShowUp();
  };
  hooks.unloadViewer = [] {
    if (TheViewer()) TheViewer()->closeByProgram();
  };
  hooks.refreshViewer = [] {
    if (TheViewer()) TheViewer()->RefreshViewer();
  };
  hooks.updateViewerCaption = [] {
    if (TheViewer()) TheViewer()->UpdateViewerCaption();
  };
  hooks.printerInstalled = [] { return !print::printers().names().isEmpty() || print::printers().pdfAvailable(); };
  // The tabulato is this room's; the other reports go where they went.
  hooks.openReport = [other = hooks.openReport](Report report, int16_t mode) {
    if (report == Report::Tabulato) {
      FPreview preview(ListHost());
      preview.init();
      return;
    }
    if (report == Report::Prospetto) {
      FProspetto preview(ListHost());
      preview.init();
      return;
    }
    if (report == Report::Schede) {
      FStampaSchede slips(ListHost());
      slips.init();
      return;
    }
    if (report == Report::DraftTabulato) {
      DraftTabulatoCommand();
      return;
    }
    if (report == Report::DraftProspetto) {
      DraftProspettoCommand();
      return;
    }
    if (other) other(report, mode);
  };
  hooks.doPrint = [](int mode) { DoPrint(int16_t(mode), ListHost()); };
  SetSlipPrintSetupHandler(&RunSlipPrintSetup);
  RegisterEngineDialog();
}

}  // namespace quintor::printing
