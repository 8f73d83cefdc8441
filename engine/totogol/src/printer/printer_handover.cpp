/*
 * Holds the one hand-over object, built on first use.
 */
#include "printer/printer_handover.h"

namespace quintcore {

PrinterHandOver& ThePrinterHandOver() {
  static PrinterHandOver handOver;
  return handOver;
}

}  // namespace quintcore
