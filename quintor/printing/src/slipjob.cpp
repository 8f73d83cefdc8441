/*
 * Turns a text of slip ranges into printed slips, either drawn through a print job or sent raw to
 * the spooler. ForEachSlip drives both ways: it takes the range items one by one, has
 * BuildSlipRecord fetch the columns of each slip, and adds up cost, columns and slips. The graphic
 * way draws from its visitor as it goes, while the raw way gathers the totals first and then hands
 * over one job. The state returned by SlipJob is shared by them, and its cancel flag is polled
 * between slips and during a column fetch.
 */
#include "printing/slipjob.h"

#include "print/format.h"
#include "print/job.h"
#include "print/printers.h"
#include "printing/sliprange.h"
#include "printing/slipdrivers.h"
#include "printing/slipview.h"
#include "quintor/globals.h"
#include "shell/settings.h"
#include "spooler/spooler.h"
#include "text/codepage.h"
#include "text/field.h"
#include "ui/prompt.h"

#include <QCoreApplication>
#include <QPrinter>

#include <algorithm>
#include <cstring>
#include <string>

namespace quintor::printing {

namespace {

// Ways to choose 8 out of the picks, from a table that starts at 8: 10 picks read entry 2, which
// is 45. Fewer than 8 or more than 14 count as 0.
int64_t Choose8(int picks) {
  static constexpr int64_t table[] = {1, 9, 45, 165, 495, 1287, 3003};
  return picks >= 8 && picks <= 14 ? table[picks - 8] : 0;
}

// Settings that cannot be read give a price of 0, so the slips still print, with a cost of 0.
int64_t ColumnPrice() {
  shell::ColonneRec price{};
  return shell::ReadColonneSettings(price) ? int64_t(price.costo) : 0;
}

QString BaseName() { return SystemBaseName(CurrentSystem().sisPath); }

QString Device() {
  return SlipDeviceName(SlipConfig().current());
}

}  // namespace

SlipJobState& SlipJob() {
  static SlipJobState state;
  return state;
}

int64_t SlipCost(const int16_t (&picks)[6], int columns, int64_t price) {
  int64_t sum = 0;
  for (int j = 0; j < std::clamp(columns, 0, 6); ++j) sum += price * Choose8(picks[j]);
  return sum;
}

// Orientation 1 stores flags indexed by number, any other value the numbers in order;
// SlipFlagsToList and drawMarks depend on this difference. The result is the number of columns
// obtained, and 0 tells ForEachSlip that the slip does not exist.
int BuildSlipRecord(ResultColumns& source, int32_t slip, int orientation, int64_t price, SlipRec& out) {
  out = SlipRec{};
  const int g = std::clamp<int>(SlipConfig().col4group, 1, 6);
  const auto cancelled = [] { return SlipJob().cancel; };
  for (int i = 0; i < g && slip >= 0; ++i) {
    uint8_t numbers[16] = {};
    // Columns are numbered straight through the slips: with 4 per slip, slip 2 takes columns 8 to
    // 11.
    if (FetchSlipColumn(source, int32_t(int64_t(slip) * g + i), numbers, cancelled, WaitForColumn)) {
      if (orientation == 1) {
        for (int k = 0; k < 14 && numbers[k] != 0; ++k)
          if (numbers[k] <= 30) out.numbers[i][numbers[k]] = 1;
      } else {
        std::copy(numbers, numbers + 14, out.numbers[i]);
      }
      ++out.columns;
    }
    // Pending events run after each column, so a cancel from the window can take effect before the
    // slip is complete.
    QCoreApplication::processEvents();
  }
  if (orientation == 1) {
    // Flags are counted over cells 1 to 30, list entries over their first 14 places; either way
    // picks ends up as the count of numbers that SlipCost needs.
    for (int j = 0; j < 6; ++j) out.picks[j] = int16_t(std::count(out.numbers[j] + 1, out.numbers[j] + 31, 1));
  } else {
    for (int j = 0; j < out.columns; ++j)
      out.picks[j] = int16_t(std::count_if(out.numbers[j], out.numbers[j] + 14, [](uint8_t n) { return n >= 1 && n <= 30; }));
  }
  out.cost = SlipCost(out.picks, out.columns, price);
  return out.columns;
}

// The result is false only after a cancel; reaching the end of the range or of the columns is
// success. The totals are added to, not reset, so the caller passes them in zeroed.
bool ForEachSlip(ResultColumns& source, const QString& range, int orientation, int64_t price, SlipTotals& totals,
                 const std::function<void(int32_t slip, const SlipRec& record)>& visit) {
  SlipJobState& job = SlipJob();
  QString rest = range;
  int32_t first = 0, last = -1;
  while (!job.cancel && TakeRangeItem(rest, first, last)) {
    job.first = first;
    job.last = last;
    // A last of -1 marks an open item, which runs until a slip comes back without columns.
    for (int32_t k = first; !job.cancel && (last == -1 || k <= last); ++k) {
      job.current = k;
      SlipRec slip;
      // An empty slip ends this item alone; the next item of the range is still tried.
      if (BuildSlipRecord(source, k, orientation, price, slip) == 0) break;
      if (visit) visit(k, slip);
      totals.cost += slip.cost;
      totals.columns += slip.columns;
      ++totals.slips;
      // Stepping past the largest value would overflow k, so the loop leaves first.
      if (k == INT32_MAX) break;
    }
  }
  // A column still awaited when the cancel came ends its item early: the
  // job stops there too rather than printing what it has.
  return !job.cancel;
}

GraphicCalibRec CurrentGraphicCalib() {
  const SlipPrinterConfig& c = SlipConfig();
  const shell::StampanteRec& r = c.current();
  const Taratura t = TaraturaOf(r, r.orientamento);
  GraphicCalibRec calib;
  calib.taraturaY = int16_t(t.y);
  calib.taraturaX = int16_t(t.x);
  calib.interlinea = int16_t(t.interlinea);
  calib.spaziatura = int16_t(t.spaziatura);
  calib.type = c.type;
  calib.tipoScheda = r.tipoScheda;
  return calib;
}

// A page is closed after each slip and again after the trailer, which therefore has a sheet to
// itself. With no columns there is no trailer, and a cancel returns false before it.
bool DrawGraphicSlips(print::DrawTarget& target, const std::function<void()>& newPage, ResultColumns& source,
                      const QString& range, int orientation, const GraphicCalibRec& calib, int64_t price,
                      const QString& baseName) {
  SlipTotals totals;
  const bool done = ForEachSlip(source, range, orientation, price, totals, [&](int32_t k, const SlipRec& slip) {
    // Slips count from 0 inside and from 1 on paper, so k = 0 prints as 1.
    const QString number = QString::number(int64_t(k) + 1) + QLatin1Char(' ') + print::FormatCurrency(double(slip.cost));
    const QString label = orientation == 1 ? QStringLiteral("#") + number : baseName.left(8) + QStringLiteral(" #") + number;
    DrawGraphicSlip(target, orientation, slip, label, calib);
    newPage();
  });
  if (!done) return false;
  if (totals.columns != 0) {
    PrintGraphicTrailer(target, orientation, calib, totals.slips, totals.columns, totals.cost, baseName);
    newPage();
  }
  return true;
}

// False is returned only when the job fails to end, after its error has been shown. A cancel and
// an empty range both return true.
bool PrintSlipsGraphic(const QString& range) {
  const shell::StampanteRec& r = SlipConfig().current();
  const int orientation = r.orientamento;
  const GraphicCalibRec calib = CurrentGraphicCalib();
  print::JobPrinter own;
  QPrinter& printer = own.printer();
  // Cancelled: nothing is printed.
  if (!ChooseGraphicPrinter(Device(), printer)) return true;
  print::GraphicJob job(printer, QStringLiteral("Quintor - Stampa Sistema"));
  if (!DrawGraphicSlips(job.target(), [&job] { job.newPage(); }, resultColumns(), range, orientation, calib,
                        ColumnPrice(), BaseName())) {
    job.abort();
    return true;
  }
  // Without a drawn page the job is dropped instead of being ended empty.
  if (job.pagesDrawn() == 0) {
    job.abort();
    return true;
  }
  if (!job.end()) {
    ui::msgBox(job.error(), 48);
    return false;
  }
  return true;
}

bool PrintSlipsRaw(const QString& range) {
  const QString device = Device();
  // The printer is tried before the slips are waited for, so that a
  // printer that cannot be used is said at once.
  spooler::Handle probe = 0;
  const std::string name = text::utf8ToCp1252(device.toStdString());
  if (!spooler::openPrinter(name.c_str(), &probe)) {
    ui::msgBox(QStringLiteral("Impossibile usare la stampante"), 48);
    return false;
  }
  spooler::closePrinter(probe);
  // The raw step of a slip sends nothing, so the slips are read first and
  // the whole job goes out after them; a cancel meanwhile sends nothing.
  const int orientation = SlipConfig().current().orientamento;
  SlipTotals totals;
  // No visitor is passed: this pass waits for the columns and gathers the totals.
  if (!ForEachSlip(resultColumns(), range, orientation, ColumnPrice(), totals, nullptr)) return true;
  RawSlipJob job;
  job.device = device;
  job.orientation = orientation;
  job.slips = int(std::min<int64_t>(totals.slips, INT32_MAX));
  job.totalCost = totals.cost;
  job.totalColumns = totals.columns;
  job.baseName = BaseName();
  // The driver polls the same flag as the reading pass, so one cancel serves both stages.
  job.cancelled = [] { return SlipJob().cancel; };
  return PrintRawSlipJob(job);
}

}  // namespace quintor::printing
