// The print dialog hand-over, checked against the numbers of Quintcore's header.
#ifndef QUINTCORE_PRINTER_PRINTER_HANDOVER_H
#define QUINTCORE_PRINTER_PRINTER_HANDOVER_H

#include "enginecommon/printer_handover.h"
#include "quintcore.h"

namespace quintcore {

namespace printer = enginecommon::printer;

// Both headers spell out the record's offsets on their own, and the shared code works with its own
// set. A host that fills the record by the public numbers would have its fields read at the wrong
// place if one side moved, so a difference stops the build here.
static_assert(printer::kDlgSize == QC_PDLG_SIZE && printer::kDlgOwner == QC_PDLG_OWNER &&
                  printer::kDlgDevMode == QC_PDLG_DEVMODE &&
                  printer::kDlgDevNames == QC_PDLG_DEVNAMES && printer::kDlgDc == QC_PDLG_DC &&
                  printer::kDlgFlags == QC_PDLG_FLAGS &&
                  printer::kDlgFromPage == QC_PDLG_FROMPAGE &&
                  printer::kDlgToPage == QC_PDLG_TOPAGE &&
                  printer::kDlgMinPage == QC_PDLG_MINPAGE &&
                  printer::kDlgMaxPage == QC_PDLG_MAXPAGE && printer::kDlgCopies == QC_PDLG_COPIES,
              "the dialog record's offsets");
// The same guard for the flag bits.
static_assert(printer::kPdPageNums == QC_PD_PAGENUMS &&
                  printer::kPdNoSelection == QC_PD_NOSELECTION &&
                  printer::kPdUseDevModeCopiesAndCollate == QC_PD_USEDEVMODECOPIESANDCOLLATE &&
                  printer::kPdHidePrintToFile == QC_PD_HIDEPRINTTOFILE,
              "the dialog flags");

using PrinterHandOver = printer::HandOver;
// SetPrinterDialogProvider passes the host's function pointer on without a cast, so the two types
// must stay identical.
static_assert(std::is_same_v<PrinterHandOver::Provider, QuintcorePrinterDialogFn>,
              "the provider's type");

}  // namespace quintcore

#endif
