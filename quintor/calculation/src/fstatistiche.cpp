/*
 * Reads score and delay statistics of a system, turns them into chart descriptions, and shows them
 * in a window with one or two bar charts that can be copied or printed. Free functions such as
 * ScoreChart build a ChartContent from plain data, and both screen and printout use them. For
 * score statistics init must come before startStat, because it fills records_ and name_;
 * startDistr and startStatCaselle take their values directly. The start calls set viewKind_, which
 * later tells printedContent what to rebuild. StatWindow keeps two windows, one for historical
 * statistics and one for the rest.
 */
#include "quintor/fstatistiche.h"

#include "print/job.h"
#include "print/printers.h"
#include "print/target.h"
#include "printing/tabulato.h"
#include "quintor/barchart.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/graphicprint.h"
#include "quintor/quote.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/placement.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace quintor {

namespace {

// Str: a leading blank for numbers that are not negative.
QString Str(int64_t v) { return v >= 0 ? QStringLiteral(" ") + QString::number(v) : QString::number(v); }

QStringList NumberLabels() {
  QStringList labels;
  for (int n = 1; n <= 30; ++n) labels << QString::number(n);
  return labels;
}

std::vector<double> Values(const std::array<int32_t, 30>& a) { return {a.begin(), a.end()}; }

// Graphs keep at least two points, the missing ones empty.
size_t Points(const std::vector<StatRec>& records) { return std::max<size_t>(records.size(), 2); }

constexpr Qt::WindowStates kOutOfNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

// Type 4 selects the historical items, other values the plain ones. info is replaced only once its
// record has been read, so when that first read fails both outputs keep their old contents. A
// record with no entries is a success with an empty list. When the data item is missing or short,
// info is already new, records holds at most 1024 blank entries and the result is false.
bool ReadStatistics(uint32_t file, const QString& elementPath, int16_t tipo, StatInfoRec& info,
                    std::vector<StatRec>& records) {
  const bool historical = tipo == 4;
  const QString infoItem = elementPath + (historical ? QStringLiteral("\\HStatInfo") : QStringLiteral("\\StatInfo"));
  const QString dataItem = elementPath + (historical ? QStringLiteral("\\Hstat") : QStringLiteral("\\Stat"));
  StatInfoRec read;
  if (!ReadItemRec(file, infoItem, read)) return false;
  info = read;
  records.clear();
  if (info.entries <= 0) return true;
  // The count comes from the file: the records are only taken when the item
  // really holds them, so a damaged count cannot ask for a huge buffer.
  QByteArray bytes;
  // Widened to 64 bits before multiplying, so a large count cannot wrap round to a small size; the
  // limit below then keeps the narrowing to 32 bits exact.
  const uint64_t want = uint64_t(info.entries) * sizeof(StatRec);
  if (want > 0x7fffffffu || !ReadWholeItem(file, dataItem, bytes, uint32_t(want)) ||
      uint64_t(bytes.size()) < want) {
    records.assign(size_t(std::min<int64_t>(info.entries, 1024)), StatRec{});
    return false;
  }
  records.resize(size_t(info.entries));
  std::memcpy(records.data(), bytes.constData(), size_t(want));
  return true;
}

// A range whose ends are equal shows one number: 12 to 12 gives "12", 10 to 12 gives "10-12".
QString ScoreLabel(const StatRec& r) {
  if (r.fromScore == r.toScore) return QString::number(r.fromScore);
  return QString::number(r.fromScore) + QLatin1Char('-') + QString::number(r.toScore);
}

ChartContent ScoreChart(const std::vector<StatRec>& records, const QString& name, const QString& bottomTitle) {
  ChartContent c;
  c.title = QStringLiteral("Punteggi ") + name.trimmed();
  c.bottomTitle = bottomTitle;
  BarSet set;
  for (size_t j = 0; j < Points(records); ++j) {
    const StatRec r = j < records.size() ? records[j] : StatRec{};
    const bool given = j < records.size();
    c.labels << (given ? ScoreLabel(r) : QString());
    c.legends << (given ? QStringLiteral("Pt. ") + ScoreLabel(r) + QStringLiteral(": ") + QString::number(r.frequency)
                        : QString());
    set.values.push_back(r.frequency);
  }
  c.sets.push_back(set);
  return c;
}

ChartContent DelayChart(const std::vector<StatRec>& records, const QString& name) {
  ChartContent c;
  c.title = QStringLiteral("Ritardi ") + name.trimmed();
  BarSet max{QStringLiteral("Massimo"), {}};
  BarSet cur{QStringLiteral("Corrente"), {}};
  for (size_t j = 0; j < Points(records); ++j) {
    const bool given = j < records.size();
    const StatRec r = given ? records[j] : StatRec{};
    c.labels << (given ? ScoreLabel(r) + QStringLiteral(": ") + QString::number(r.maxDelay) + QLatin1Char('/') +
                             QString::number(r.curDelay)
                       : QString());
    max.values.push_back(r.maxDelay);
    cur.values.push_back(r.curDelay);
  }
  c.sets = {max, cur};
  return c;
}

// A nonzero partial flag puts the range in the title; otherwise it says the archive is complete.
// From contest 5 of 2001 to contest 40 of 2003 with 12 columns the text is "Storico da C. 5/2001 a
// C. 40/2003 : colonne 12". The arg calls fill %1 to %5 in turn, so their order must follow the
// markers.
QString StoricoTitle(const StoricoRangeRec& range, uint32_t columns) {
  if (range.partial != 0)
    return QStringLiteral("Storico da C. %1/%2 a C. %3/%4 : colonne %5")
        .arg(range.fromContest)
        .arg(range.fromYear)
        .arg(range.toContest)
        .arg(range.toYear)
        .arg(columns);
  return QStringLiteral("Storico completo : colonne %1").arg(columns);
}

ChartContent BoxDistributionChart(const std::array<int32_t, 30>& values, const QString& name) {
  ChartContent c;
  c.title = QStringLiteral("Distribuzione caselle: ") + name;
  c.labels = NumberLabels();
  c.sets.push_back({QString(), Values(values)});
  for (int n = 1; n <= 30; ++n) c.legends << QString::number(n) + QStringLiteral(": ") + Str(values[size_t(n - 1)]);
  return c;
}

ChartContent OddsDistributionChart(const std::array<int32_t, 30>& expected, const std::array<int32_t, 30>& values,
                                   const QString& name) {
  ChartContent c;
  c.title = QStringLiteral("Distribuzione quote ") + name + QStringLiteral(" / sistema");
  c.bottomTitle = QStringLiteral("Partite");
  c.leftTitle = QStringLiteral("Frequenza %");
  c.labels = NumberLabels();
  c.sets.push_back({QStringLiteral("Quote"), Values(expected)});
  c.sets.push_back({QStringLiteral("Sistema"), Values(values)});
  return c;
}

// Lays out 30 values as 15 rows of two cells, pairing n with n + 15. A cell is 14 characters: four
// for the number and colon, ten for the value. A value of 25 becomes " 25 ", so six blanks go
// before it. The header is 28 characters long to match, and the alignment holds only in a
// fixed-pitch font. Values too long for ten characters widen their row instead of being cut.
QStringList DatiNumLines(const std::array<int32_t, 30>& values) {
  QStringList lines{QStringLiteral(" P.   Pres.    P.   Pres.   ")};
  for (int i = 1; i <= 15; ++i) {
    QString row;
    for (int n : {i, i + 15}) {
      const QString label = Str(values[size_t(n - 1)]) + QLatin1Char(' ');
      row += (n < 10 ? QStringLiteral(" ") : QString()) + QString::number(n) + QStringLiteral(": ") +
             QString(std::max<qsizetype>(0, 10 - label.size()), QLatin1Char(' ')) + label;
    }
    lines << row;
  }
  return lines;
}

void DrawDatiNum(print::DrawTarget& t, const QString& sisPath, const std::array<int32_t, 30>& values) {
  t.setFont({QStringLiteral("Courier New"), 12, false, false});
  const double line = t.textHeight(QStringLiteral("A"));
  const double w = t.textWidth(QStringLiteral("W"));
  double y = 3 * line;
  const auto centred = [&](const QString& text) {
    t.drawText((t.pageWidth() - t.textWidth(text)) / 2, y, text);
    y += 2 * line;
  };
  centred(QStringLiteral("Sistema: ") + shell::GetFileNamePart(sisPath));
  centred(QStringLiteral("Analisi Caselle"));
  const QStringList lines = DatiNumLines(values);
  const double headerWidth = t.textWidth(lines[0]);
  const double x = t.pageWidth() / 2 - headerWidth / 2;
  const printing::BoxSize box = printing::PrintColBlock(t, lines.join(QLatin1Char(',')), x, y, headerWidth, 1);
  t.drawLine(x, y + line, x + box.width, y + line);
  // Vertical rules at whole character positions, measured in widths of W, which works because
  // Courier New gives all characters the same width; 14 is the width of one cell from
  // DatiNumLines. They span 16 lines, the header and the 15 rows.
  for (double at : {0.0, 11.0, 14.0}) t.drawLine(x + at * w, y, x + at * w, y + 16 * line);
}

FDatiNum::FDatiNum(const std::array<int32_t, 30>& values, QWidget* parent) : QDialog(parent), values_(values) {
  setObjectName(QStringLiteral("FDatiNum"));
  setWindowTitle(QStringLiteral("Statistiche - Dati"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  const auto head = [&](const char* name, const QString& text, int column) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, 0, column);
  };
  head("Label3", QStringLiteral("Pt."), 0);
  head("Label5", QStringLiteral("Pres."), 1);
  head("Label4", QStringLiteral("Pt."), 3);
  head("Label6", QStringLiteral("Pres."), 4);
  for (int i = 0; i < 30; ++i) {
    // Two blocks of 15 rows under the header row, with column 2 left as a gap: i = 17 goes to row
    // 3, column 3, and shows number 18.
    const int row = 1 + i % 15;
    const int column = i < 15 ? 0 : 3;
    auto* number = new QLabel(QString::number(i + 1) + QLatin1Char(' '), this);
    number->setObjectName(QStringLiteral("Label1_%1").arg(i));
    auto* value = new QLabel(Str(values[size_t(i)]) + QLatin1Char(' '), this);
    value->setObjectName(QStringLiteral("Label2_%1").arg(i));
    value->setMinimumWidth(70);
    value->setAutoFillBackground(true);
    value->setBackgroundRole(QPalette::Base);
    for (QLabel* l : {number, value}) {
      l->setFrameShape(QFrame::Box);
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->addWidget(number, row, column);
    grid->addWidget(value, row, column + 1);
    Label2[size_t(i)] = value;
  }
  grid->setColumnMinimumWidth(2, 16);
  printCmd = new QPushButton(QStringLiteral("Stampa"), this);
  printCmd->setObjectName(QStringLiteral("printCmd"));
  ExitCmd = new QPushButton(QStringLiteral("Esci"), this);
  ExitCmd->setObjectName(QStringLiteral("ExitCmd"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(printCmd);
  buttons->addWidget(ExitCmd);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  connect(ExitCmd, &QPushButton::clicked, this, &QDialog::accept);
  connect(printCmd, &QPushButton::clicked, this, [this] {
    PrintGraphic(QStringLiteral("Statistiche - Dati"),
                 [this](print::GraphicJob& job) { DrawDatiNum(job.target(), CurrentSystem().sisPath, values_); });
  });
  // The sheet's own popup offers "Stampa" but does nothing with it.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* inert = new QAction(QStringLiteral("Stampa"), this);
  inert->setObjectName(QStringLiteral("mPrint"));
  addAction(inert);
}

FStatistiche::FStatistiche(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FStatistiche"));
  setWindowTitle(QStringLiteral("Statistiche"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  SSPanel1 = new QSplitter(Qt::Vertical, this);
  SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
  SSPanel1->setChildrenCollapsible(false);
  Graph1 = new BarChart(SSPanel1);
  Graph1->setObjectName(QStringLiteral("Graph1"));
  Graph2 = new BarChart(SSPanel1);
  Graph2->setObjectName(QStringLiteral("Graph2"));
  SSPanel1->addWidget(Graph1);
  SSPanel1->addWidget(Graph2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SSPanel1);

  Mroot = new QMenu(this);
  Mroot->setObjectName(QStringLiteral("Mroot"));
  Mdati = Mroot->addAction(QStringLiteral("Dati numerici"));
  Mdati->setObjectName(QStringLiteral("Mdati"));
  Msep1 = Mroot->addSeparator();
  Mcopy = Mroot->addAction(QStringLiteral("Copia"));
  Mcopy->setObjectName(QStringLiteral("Mcopy"));
  Mcopy->setShortcut(QKeySequence::Copy);
  Mroot->addSeparator();
  QMenu* stampa = Mroot->addMenu(QStringLiteral("Stampa"));
  stampa->setObjectName(QStringLiteral("Mstampa"));
  Mcolori = stampa->addAction(QStringLiteral("Colori"));
  Mcolori->setObjectName(QStringLiteral("Mcolori"));
  MBW = stampa->addAction(QStringLiteral("Bianco e Nero"));
  MBW->setObjectName(QStringLiteral("MBW"));
  enableDatiBMenu(false);
  connect(Mcopy, &QAction::triggered, this, [this] { copyGraph(popupBottom_); });
  connect(Mcolori, &QAction::triggered, this, [this] { printGraph(popupBottom_, true); });
  connect(MBW, &QAction::triggered, this, [this] { printGraph(popupBottom_, false); });
  connect(Mdati, &QAction::triggered, this, [this] {
    FDatiNum sheet(values_, this);
    ui::prompts().execDialog(sheet);
  });
  // Ctrl+C copies the top graph without the popup.
  addAction(Mcopy);
  // Key and context menu events go first to the chart or one of its child widgets, so the filter
  // is put on all of them. Children a chart creates after this point would not be covered.
  for (QWidget* g : {static_cast<QWidget*>(Graph1), static_cast<QWidget*>(Graph2)}) {
    g->installEventFilter(this);
    for (QWidget* child : g->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  resize(640, 480);
}

bool FStatistiche::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
    forwardF5();
    return true;
  }
  if (event->type() == QEvent::ContextMenu) {
    auto* w = qobject_cast<QWidget*>(watched);
    // The menu handlers read popupBottom_ while exec runs, so it is set before and reset after.
    // The reset matters for the Ctrl+C shortcut, which uses the same handler and would otherwise
    // copy whichever graph was last right-clicked.
    popupBottom_ = w != nullptr && (w == Graph2 || Graph2->isAncestorOf(w));
    Mroot->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    popupBottom_ = false;
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FStatistiche::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    forwardF5();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FStatistiche::forwardF5() {
  shell::SendF5(shell::F5Target(Workspace().tree != nullptr ? Workspace().tree->window() : parentWidget()));
}

// Position is kept in twips and size in pixels, matching what applyRemembered gives to PlaceForm
// and resize. The splitter height is stored only while the lower graph is shown, so a single-graph
// view leaves the earlier value alone.
void FStatistiche::remember() {
  const shell::TwipsRect r = shell::WindowTwips(this);
  placement_.set = true;
  placement_.left = r.left;
  placement_.top = r.top;
  placement_.size = size();
  const QList<int> sizes = SSPanel1->sizes();
  // Before its first layout the splitter has nothing to remember.
  if (!Graph2->isHidden() && sizes.size() == 2 && sizes[0] + sizes[1] > 0) placement_.splitter = sizes[0];
}

void FStatistiche::applyRemembered() {
  resize(placement_.size);
  shell::PlaceForm(3, this, placement_.left, placement_.top);
}

// Wraps the placement around the base call. loading is worked out first, because isVisible changes
// once QWidget::setVisible has run. The first showing places the window with PlaceForm and
// remembers the result; later ones restore the remembered placement before the window appears.
void FStatistiche::setVisible(bool visible) {
  const bool loading = visible && !isVisible();
  if (loading && placement_.set) applyRemembered();
  if (loading && !placement_.set) {
    shell::PlaceForm(1, this);
    remember();
  }
  QWidget::setVisible(visible);
  if (!visible && closedOutOfNormal_) {
    // Loaded again in the normal state, at the last normal placement.
    closedOutOfNormal_ = false;
    setWindowState(windowState() & ~kOutOfNormal);
  }
  // The bar goes back once the window's layout gave the splitter its height.
  const QList<int> sizes = SSPanel1->sizes();
  if (loading && placement_.splitter >= 0 && !Graph2->isHidden() && sizes.size() == 2) {
    const int total = sizes[0] + sizes[1];
    // Capped at the available height: a remembered 300 in a total of 480 gives 300 and 180, in a
    // total of 250 it gives 250 and 0.
    const int top = std::min(placement_.splitter, total);
    SSPanel1->setSizes({top, total - top});
  }
}

// Closing hides the window after this event, and setVisible then uses closedOutOfNormal_ to clear
// the window state, so the flag has to be set here first.
void FStatistiche::closeEvent(QCloseEvent* event) {
  // A minimised or maximised window leaves the last normal placement.
  closedOutOfNormal_ = (windowState() & kOutOfNormal) != 0;
  if (!closedOutOfNormal_) remember();
  QWidget::closeEvent(event);
}

// Loads the data that startStat later draws. The name is stored before the read, so the charts
// carry the new name even if the read fails.
bool FStatistiche::init(const QString& elementPath, const QString& name, int16_t /*mode*/, int16_t tipo) {
  name_ = name;
  if (!ReadStatistics(CurrentSystem().sisHandle, elementPath, tipo, info_, records_)) {
    shell::ShowError(39, false, {});
    // Shown anyway, with what the window held or zeros.
    return true;
  }
  if (info_.flags == 4) setWindowTitle(QStringLiteral("Statistiche storiche"));
  return true;
}

// The separator goes with the entry, otherwise the menu would open with a line at its top.
void FStatistiche::enableDatiBMenu(bool on) {
  Mdati->setEnabled(on);
  Mdati->setVisible(on);
  Msep1->setVisible(on);
}

void FStatistiche::draw(BarChart* graph, const ChartContent& c) {
  graph->setTitle(c.title);
  graph->setData(c.labels, c.sets, c.bottomTitle, c.leftTitle, c.legends);
}

// Rebuilds the content from the stored fields instead of asking the chart, so a printout shows
// whatever records_, values_, expected_ and name_ hold at that moment. Only the historical view
// tells bottom from top.
ChartContent FStatistiche::printedContent(bool bottom) const {
  switch (viewKind_) {
    case kHistorical:
      // The top graph prints the scores without the range title.
      return bottom ? DelayChart(records_, name_) : ScoreChart(records_, name_, QString());
    case kOdds:
      return OddsDistributionChart(expected_, values_, name_);
    case kBoxes:
      return BoxDistributionChart(values_, name_);
    default:
      return ScoreChart(records_, name_, QString());
  }
}

// Kinds other than scores and historical are ignored and leave the window unchanged. The
// historical view fills the lower chart with delays and titles the upper one with the contest
// range; when there is no system handle or the range cannot be read, a default-built range record
// is used.
void FStatistiche::startStat(int16_t tipo) {
  if (tipo != kScores && tipo != kHistorical) return;
  viewKind_ = tipo;
  Graph2->setVisible(tipo == kHistorical);
  if (tipo == kScores) {
    draw(Graph1, ScoreChart(records_, name_, QString()));
    return;
  }
  draw(Graph2, DelayChart(records_, name_));
  uint32_t words[9] = {};
  Quintcore().getCalcInfo(words);
  StoricoRangeRec range;
  if (CurrentSystem().sisHandle == 0 || ReadStoricoRange(CurrentSystem().sisHandle, range) == 0) range = {};
  draw(Graph1, ScoreChart(records_, name_, StoricoTitle(range, words[4])));
}

void FStatistiche::startDistr(const QString& caption, int16_t, const std::array<int32_t, 30>& values) {
  viewKind_ = kOdds;
  name_ = caption.trimmed();
  values_ = values;
  Graph2->hide();
  // The expected bars come from expected_, which this call does not change.
  draw(Graph1, OddsDistributionChart(expected_, values_, name_));
}

void FStatistiche::startStatCaselle(const QString& caption, const std::array<int32_t, 30>& values,
                                    const std::array<int32_t, 30>& expected) {
  viewKind_ = kBoxes;
  name_ = caption.trimmed();
  values_ = values;
  expected_ = expected;
  Graph2->hide();
  draw(Graph1, BoxDistributionChart(values_, name_));
}

// Rendered at the chart's current size but at least 320 by 240, each side on its own: 200 by 400
// becomes 320 by 400.
void FStatistiche::copyGraph(bool bottom) {
  BarChart* g = bottom ? Graph2 : Graph1;
  QApplication::clipboard()->setImage(g->render(g->size().expandedTo(QSize(320, 240))));
}

void FStatistiche::drawGraph(print::DrawTarget& t, bool bottom, bool colour) const {
  // A hidden copy sized to the page, drawn at its top-left corner.
  BarChart copy;
  const ChartContent c = printedContent(bottom);
  copy.setTitle(c.title);
  copy.setData(c.labels, c.sets, c.bottomTitle, c.leftTitle, c.legends);
  // About a screen's width, so the texts keep their size beside the bars
  // once the picture is stretched over the page.
  const QSize pixels(900, int(900 * t.pageHeight() / std::max(t.pageWidth(), 1e-9)));
  // The height follows the page's proportions so that the stretching below does not distort the
  // picture: a page of 200 by 280 units gives 900 by 1260 pixels.
  copy.resize(pixels);
  // Laid out off screen: a copy never shown keeps its first size.
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  copy.show();
  // Delivers the pending layout requests at once; otherwise they would wait for the event loop and
  // the image would be taken before the copy had its final layout.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QImage image = copy.render(pixels);
  if (!colour) image = image.convertToFormat(QImage::Format_Grayscale8);
  t.drawImage(0, 0, t.pageWidth(), t.pageHeight(), image);
}

void FStatistiche::printGraph(bool bottom, bool colour) {
  PrintGraphic(windowTitle(), [&](print::GraphicJob& job) { drawGraph(job.target(), bottom, colour); });
}

// Index 0 serves the ordinary window and 1 the historical one. QPointer turns null when its window
// is destroyed, for instance along with the main window, and the next call builds a new one.
FStatistiche* StatWindow(bool historical) {
  static QPointer<FStatistiche> kept[2];
  QPointer<FStatistiche>& w = kept[historical ? 1 : 0];
  if (!w) {
    QWidget* main = Workspace().tree != nullptr ? Workspace().tree->window() : nullptr;
    w = new FStatistiche(main);
  }
  return w;
}

// Works out the box statistics, passing a null record when there is no system handle or the item
// cannot be read, and shows them in the ordinary window.
void ShowStatCaselle(const QString& folderName, const QString& caption, const std::array<uint8_t, 30>& odds) {
  static std::array<int32_t, 30> values{}, expected{};
  StatCaselleRec rec;
  const bool read = CurrentSystem().sisHandle != 0 &&
                    ReadItemRec(CurrentSystem().sisHandle, folderName + QStringLiteral("\\StatCaselle"), rec);
  CaselleStatistics(read ? &rec : nullptr, odds, values, expected);
  FStatistiche* w = StatWindow(false);
  w->enableDatiBMenu(false);
  w->startStatCaselle(caption, values, expected);
  if (w->isMinimized()) w->showNormal();
  // QWidget::show ends in the virtual setVisible, so the placement handling there still runs;
  // raise then brings an already open window to the front.
  w->QWidget::show();
  w->raise();
}

}  // namespace quintor
