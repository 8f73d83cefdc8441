// The print dialog hand-over on Ternacore's records.
#ifndef TERNACORE_PRINTER_PRINTER_HANDOVER_H
#define TERNACORE_PRINTER_PRINTER_HANDOVER_H

#include "ternacore.h"

#include <enginecommon/printer_handover.h>

#include <cstddef>
#include <type_traits>

namespace ternacore {

namespace printer = enginecommon::printer;

static_assert(printer::kDialogSize == sizeof(PrinterDlgRec) &&
                  printer::kDevModeSize == sizeof(DevModeRec),
              "the records' sizes");
static_assert(printer::kDlgSize == offsetof(PrinterDlgRec, structSize) &&
                  printer::kDlgOwner == offsetof(PrinterDlgRec, owner) &&
                  printer::kDlgDevMode == offsetof(PrinterDlgRec, devMode) &&
                  printer::kDlgDevNames == offsetof(PrinterDlgRec, devNames) &&
                  printer::kDlgDc == offsetof(PrinterDlgRec, dc) &&
                  printer::kDlgFlags == offsetof(PrinterDlgRec, flags) &&
                  printer::kDlgFromPage == offsetof(PrinterDlgRec, fromPage) &&
                  printer::kDlgToPage == offsetof(PrinterDlgRec, toPage) &&
                  printer::kDlgMinPage == offsetof(PrinterDlgRec, minPage) &&
                  printer::kDlgMaxPage == offsetof(PrinterDlgRec, maxPage) &&
                  printer::kDlgCopies == offsetof(PrinterDlgRec, copies),
              "the dialog record's offsets");
static_assert(printer::kPdPageNums == TC_PD_PAGENUMS &&
                  printer::kPdNoSelection == TC_PD_NOSELECTION &&
                  printer::kPdUseDevModeCopiesAndCollate == TC_PD_USEDEVMODECOPIESANDCOLLATE &&
                  printer::kPdHidePrintToFile == TC_PD_HIDEPRINTTOFILE,
              "the dialog flags");

using PrinterHandOver = printer::HandOver<PrinterDlgRec, DevModeRec>;
static_assert(std::is_same_v<PrinterHandOver::Provider, TernacorePrinterDialogFn>,
              "the provider's type");

}  // namespace ternacore

#endif
