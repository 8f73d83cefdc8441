/*
 * Connects the printing screens to the rest of the program. InstallPrintingHooks registers one
 * ReportService object, the slip setup handler and the printer dialog provider of libquintcore.so.
 * Later calls through the service open a report or act on the one Viewer held by TheViewer().
 */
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

// QPointer turns null when the viewer is destroyed, so the null tests below also cover a viewer
// that has gone, and showViewer can create a new one.
QPointer<Viewer>& TheViewer() {
  static QPointer<Viewer> viewer;
  return viewer;
}

void RegisterEngineDialog() {
  // Static, so the library and the routine stay alive after the registration.
  static ui::Library engine{"libquintcore.so"};
  static ui::Routine<decltype(::SetPrinterDialogProvider)> setProvider{engine, "SetPrinterDialogProvider"};
  setProvider(
      [](void* context, PrinterDlgRec* dialog, DevModeRec* devMode) {
        return print::EnginePrinterDialogProvider(context, dialog, devMode);
      },
      nullptr);
}

struct Printing final : ReportService {
  void doPrint(int mode) override { DoPrint(int16_t(mode), ListHost()); }
  void openReport(Report report, int16_t) override {
    switch (report) {
      case Report::Tabulato: {
        // The form is a local object and is destroyed as soon as init() has returned.
        FPreview preview(ListHost());
        preview.init();
        return;
      }
      case Report::Prospetto: {
        FProspetto preview(ListHost());
        preview.init();
        return;
      }
      case Report::Schede: {
        FStampaSchede slips(ListHost());
        slips.init();
        return;
      }
      case Report::DraftTabulato:
        DraftTabulatoCommand();
        return;
      case Report::DraftProspetto:
        DraftProspettoCommand();
        return;
    }
  }
  // PDF output counts as a printer, so an empty printer list alone does not give false.
  bool printerInstalled() override { return !print::printers().names().isEmpty() || print::printers().pdfAvailable(); }
  void showViewer() override {
    if (!TheViewer()) TheViewer() = new Viewer(ListHost());
    TheViewer()->ShowUp();
  }
  void unloadViewer() override {
    if (TheViewer()) TheViewer()->closeByProgram();
  }
  void refreshViewer() override {
    if (TheViewer()) TheViewer()->RefreshViewer();
  }
  void updateViewerCaption() override {
    if (TheViewer()) TheViewer()->UpdateViewerCaption();
  }
};

}  // namespace

Viewer* CurrentViewer() { return TheViewer(); }

void InstallPrintingHooks() {
  // Static, because RegisterReports receives its address and the object must outlive this call.
  static Printing printing;
  RegisterReports(&printing);
  SetSlipPrintSetupHandler(&RunSlipPrintSetup);
  RegisterEngineDialog();
}

}  // namespace quintor::printing
