/*
 * Prints the summary and the condition boxes as raw text pages, with boxes drawn from bars and
 * underlined characters. Each box and each kind label is first built as a DraftBlock, a list of
 * lines with its printed size. printPage sets blocks side by side in a band until the width is
 * used up, writes the band and goes on until the page is full or the list ends. The prognosis
 * comes first, then the list is walked by an index that print keeps from page to page.
 */
#include "printing/draftprospetto.h"

#include "quintor/globals.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"
#include "shell/messages.h"
#include "printing/prospetto.h"
#include "printing/tabulato.h"


#include "ui/prompt.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quintor::printing {

namespace {

constexpr int kMaxLabelWords = 100;

QString Blanks(int n) { return QString(std::max(n, 0), QLatin1Char(' ')); }

// Centred (halves to the even side), left or right in n characters; a
// longer text keeps its left part, or its right part when right-aligned.
QString Fit(const QString& text, int n, int alignment = 0) {
  const int length = int(text.size());
  // Handled before centring, because CenterDraftText would turn a text that is too long into
  // blanks.
  if (length >= n) return alignment == 2 ? text.right(n) : text.left(n);
  if (alignment == 1) return text + Blanks(n - length);
  if (alignment == 2) return Blanks(n - length) + text;
  return CenterDraftText(text, n);
}

// The control codes lengthen the string but not the printed text, so fit a text to its width
// before underlining it; a block's width is therefore kept apart from its line lengths.
QString Underlined(const QString& text) { return kUnderlineOn + text + kUnderlineOff; }

}  // namespace

// Puts one word on a line, centred to the widest. A name without words gives a block of zero
// width, which printPage leaves out.
DraftBlock DraftKindLabel(const QString& kind) {
  QStringList words = kind.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() > kMaxLabelWords) words = words.mid(0, kMaxLabelWords);
  DraftBlock b;
  for (const QString& w : words) b.width = std::max(b.width, int(w.size()));
  for (const QString& w : words) b.lines << Fit(w, b.width);
  b.height = int(b.lines.size());
  return b;
}

// Builds the caption, the titles and the cells in characters. The size is worked out from plain
// texts, before underlines and bars are added.
DraftBlock DraftCondBox(CondListSource& source, CondListRec& list, const CondBoxInfoRec& info) {
  const QString caption = QLatin1Char(' ') + BoxText(info.caption) + QLatin1Char(' ');
  const int capLen = int(caption.size());
  std::vector<std::unique_ptr<CondBoxRowRec>> rows;
  int last = int(info.rows) - 1;
  for (int r = 0; r < int(info.rows); ++r) {
    rows.push_back(std::make_unique<CondBoxRowRec>());
    source.getCondBox(list, *rows.back(), r);
  }
  while (last > 0 && rows[size_t(last)]->empty != 0) --last;
  // When every row is empty the search ends at row 0; going back to the end changes nothing shown,
  // as empty rows are skipped below.
  if (last >= 0 && rows[size_t(last)]->empty != 0) last = int(info.rows) - 1;

  // Each shown row is a column: its title, then its cells.
  std::vector<QStringList> columns;
  int total = 0, lines = 0;
  for (int r = 0; r <= last; ++r) {
    const CondBoxRowRec& row = *rows[size_t(r)];
    if (row.empty != 0) continue;
    const QString title = QLatin1Char(' ') + BoxText(row.title) + QLatin1Char(' ');
    int w = int(title.size()) + (r != last ? 1 : 0);
    const int cellCount = std::clamp<int>(row.cellCount, 0, 30);
    QStringList cells;
    for (int c = 0; c < cellCount; ++c) {
      cells << QLatin1Char(' ') + BoxText(row.cells[c]) + QLatin1Char(' ');
      w = std::max(w, int(cells.back().size()));
    }
    // Counts the bar after each column, including one the last column does not have; W takes that
    // one off again.
    total += w + 1;
    // Widens the last column when the caption needs more room. With a first column of 5 and a last
    // one of 4 the total is 11; a caption of 15 makes the last column 8, and W is 5 + 1 + 8 = 14.
    if (r == last && total < capLen) {
      w += capLen - total;
      total = capLen;
    }
    const QString bar = r != last ? QStringLiteral("|") : QString();
    QStringList column{Underlined(Fit(title, w)) + bar};
    for (int c = 0; c < cellCount; ++c) {
      const QString cell = Fit(cells[c], w, row.alignment);
      // A rule above the next cell is printed as an underline of this one, hence bit c + 1. The
      // last cell is underlined in any case to close the column.
      const bool under = (row.mask & (1u << (c + 1))) != 0 || c == cellCount - 1;
      column << (under ? Underlined(cell) : cell) + bar;
    }
    // Shorter columns are filled out so the ones after them stay in place.
    column << Blanks(w) + bar;
    columns.push_back(column);
    lines = std::max(lines, cellCount);
  }
  const int W = std::max(total - 1, 0);
  DraftBlock b;
  b.width = W + 2;
  b.height = lines + 3;
  b.lines << QLatin1Char(' ') + Underlined(Blanks(W)) + QLatin1Char(' ')
          << QLatin1Char('|') + Underlined(Fit(caption, W)) + QLatin1Char('|');
  for (int l = 0; l <= lines; ++l) {
    QString line;
    for (const QStringList& column : columns) line += column[std::min<qsizetype>(l, column.size() - 1)];
    b.lines << QLatin1Char('|') + line + QLatin1Char('|');
  }
  return b;
}

// Returns true when boxes remain for another page. The index moves on only after a box is placed,
// so one that does not fit is asked for again by the next band or page.
bool DraftProspetto::printPage(DraftJob& job, int page, CondIndexRec& index) {
  const DraftMetrics& m = job.metrics();
  const int N = m.chars, L = m.lines;
  CondListSource& source = condLists();
  job.startPage();
  job.writeLine(Underlined(Fit(summary.title.shopLine, N - 1, 1)));
  job.writeLine(QStringLiteral("   "));
  // Counts the two heading lines just written and the two footer lines still to come.
  int used = 4;
  if (page == 1) {
    const int w = summary.summaryWidth(), h = summary.summaryHeight();
    if (N < w || L < h + 4) {
      shell::ShowError(41);
      job.endPage();
      return false;
    }
    const QStringList text = summary.summaryText(N);
    for (int i = 0; i < h; ++i) job.writeLine(i < text.size() ? text[i] : QString());
    used = h + 4;
  }

  QString lastKind;  // every page's first band opens with a label
  bool ended = false, failed = false, full = false;
  while (!ended && !failed && !full) {
    if (processEvents) processEvents();
    QStringList buffer(kBufferLines, QString());
    int bandW = 0, bandH = 0, placed = 0;
    for (;;) {
      // The prognosis is asked for by itself: the walk's index cannot name it.
      if ((pronPending_ ? source.getPron(list) : source.getCondAt(list, index)) == 0) {
        ended = true;
        break;
      }
      CondBoxInfoRec info{};
      source.getCondBoxInfo(list, info);
      const DraftBlock box = DraftCondBox(source, list, info);
      const QString kind = BoxText(info.kindName);
      DraftBlock label;
      const bool labelled = kind != lastKind;
      if (labelled) {
        label = DraftKindLabel(kind);
        lastKind = kind;
      }
      const int need = box.width + label.width;
      const int previousH = bandH;
      bandH = std::max(bandH, box.height);
      // A box too wide or too high for an empty page can never be placed, so it ends the printing
      // instead of being put off forever. The 5 lines are heading, footer and the blank line under
      // a band.
      if (need > N || box.height + 5 > L) {
        shell::ShowError(41);
        failed = true;
        bandH = previousH;
        break;
      }
      // The band is measured with this box in it; if it no longer fits, the earlier height is
      // restored and the boxes already placed are still written.
      if (used + bandH + 1 > L) {
        full = true;
        bandH = previousH;
        break;
      }
      if (bandW + need > N) {
        // The box opens the next band, which then shows its label again;
        // this band stays as high as if it held the box.
        if (labelled) lastKind.clear();
        break;
      }
      for (int l = 0; l < kBufferLines; ++l) {
        if (label.width > 0) buffer[l] += l < label.lines.size() ? label.lines[l] : Blanks(label.width);
        buffer[l] += l < box.lines.size() ? box.lines[l] : Blanks(box.width);
      }
      if (pronPending_) {
        pronPending_ = false;
        // The walk over the list starts here, once the prognosis has been placed.
        index = {0, 0};
      } else {
        source.getNextIndex(list, index);
      }
      bandW += need;
      ++placed;
    }
    if (placed > 0) {
      // Writes one line more than the band's height, which leaves a blank line between bands.
      for (int l = 0; l <= bandH && l < kBufferLines; ++l) job.writeLine(buffer[l]);
      used += bandH + 1;
    }
  }
  for (int i = used; i < L; ++i) job.writeLine(Blanks(N));
  job.writeLine(Underlined(Blanks(N - 1)));
  job.writeLine(Fit(VersionText(), std::max(N - 10, 0), 1) + QStringLiteral("Pag. ") + QString::number(page));
  job.formFeed();
  job.endPage();
  return !failed && !ended;
}

// Checks the summary against the page before the first page is started. Stopping is asked for
// after each page; it aborts the job and returns true.
bool DraftProspetto::print(const QString& printerName, const DraftMetrics& m, const std::function<bool()>& stop) {
  DraftJob job;
  if (!job.open(printerName, QStringLiteral("Stampa Draft Prospetto"), m)) {
    ui::Message message;
    message.text = kDraftNoPrinter;
    message.icon = ui::Icon::Critical;
    ui::prompts().message(message, nullptr);
    return false;
  }
  if (m.chars < summary.summaryWidth() || m.lines < summary.summaryHeight()) {
    job.abort();
    shell::ShowError(41);
    return false;
  }
  pronPending_ = true;
  CondIndexRec index{-1, 0};
  bool stopped = false;
  for (int page = 1;; ++page) {
    // Page 1 needs no report, since the stop window already opens with that number.
    if (page > 1 && pageStarts) pageStarts(page);
    const bool more = printPage(job, page, index);
    stopped = stop && stop();
    if (!more || stopped) break;
    if (processEvents) processEvents();
  }
  if (stopped) {
    job.abort();
    return true;
  }
  return job.end();
}

void DraftProspettoCommand() {
  QString printerName;
  DraftMetrics metrics;
  if (!ChooseDraftPrinter(printerName, metrics)) return;
  PrintDraftProspetto(printerName, metrics);
}

void PrintDraftProspetto(const QString& printerName, const DraftMetrics& metrics) {
  DraftProspetto draft;
  draft.summary.summary = Riepilogo();
  draft.summary.title = BuildTabulatoTitle();
  {
    // The inner block destroys the stop window before the system is reopened. Its callbacks stay
    // in draft but are not called after that.
    DraftStopWindow stop(QStringLiteral("FProspettoDraftStop"), QStringLiteral("Stampa Prospetto..."),
                         QStringLiteral("ProspettoDraftCancel"), QStringLiteral("IPageNum"));
    draft.processEvents = stop.events();
    draft.pageStarts = stop.page();
    const auto& sis = CurrentSystem();
    const uint32_t flags = ReadSistemaFlags(sis.sisHandle, sis.sisPath).statistics != 0 ? 256u : 0u;
    CondListSource& source = condLists();
    if (source.getCondList(sis.sisHandle, draft.list, flags) == 0) {
      shell::ShowError(5);
    } else {
      // Asked once here so that a missing prognosis is reported before a print job is opened;
      // printPage asks for it again. The list is deleted on either outcome, but not when
      // getCondList itself fails.
      if (source.getPron(draft.list) == 0)
        shell::ShowError(5);
      else
        draft.print(printerName, metrics, stop.stop());
      source.deleteCondList(draft.list);
    }
  }
  ReopenClosedSistema();
}

}  // namespace quintor::printing
