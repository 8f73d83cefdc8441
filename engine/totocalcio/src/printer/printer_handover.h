// The print dialog hand-over, checked against the numbers of Ternacore's header.
#ifndef TERNACORE_PRINTER_PRINTER_HANDOVER_H
#define TERNACORE_PRINTER_PRINTER_HANDOVER_H

#include "ternacore.h"

#include <enginecommon/printer_handover.h>

#include <type_traits>

namespace ternacore {

namespace printer = enginecommon::printer;

// The shared class sets the dialog's flags from its own constants, while a provider reads them by
// the names in ternacore.h; a number that differs stops the build here.
static_assert(printer::kPdPageNums == TC_PD_PAGENUMS &&
                  printer::kPdNoSelection == TC_PD_NOSELECTION &&
                  printer::kPdUseDevModeCopiesAndCollate == TC_PD_USEDEVMODECOPIESANDCOLLATE &&
                  printer::kPdHidePrintToFile == TC_PD_HIDEPRINTTOFILE,
              "the dialog flags");

using PrinterHandOver = printer::HandOver;
// SetPrinterDialogProvider passes its function on without a cast, so both sides must agree on the
// signature.
static_assert(std::is_same_v<PrinterHandOver::Provider, TernacorePrinterDialogFn>,
              "the provider's type");

}  // namespace ternacore

#endif
