/*
 * Analyses one column of eight numbers and shows how many columns reach each score from 0 to 8.
 * The dialog passes the typed numbers through the test column shared with other code, runs the
 * analysis into data_, and feeds the list, the bar chart and the printout from that same array.
 * prepare() clears the previous results at each opening, and done() ends the calculation at each
 * closing.
 */
#include "quintor/testboxes.h"
#include "quintor/fanalisicol.h"

#include "print/job.h"
#include "print/printers.h"
#include "print/target.h"
#include "quintor/barchart.h"
#include "quintor/calc.h"
#include "quintor/conditions/editor.h"
#include "quintor/globals.h"
#include "quintor/graphicprint.h"
#include "quintor/quote.h"
#include "quintor/reports.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {

// Prints the title and the combination, then either the chart, if graph is given, or a table with
// one line for each of the nine scores.
void DrawColumnAnalysis(print::DrawTarget& t, const QString& sisPath, const uint8_t (&column)[8],
                        const AnalysisData& data, const BarChart* graph) {
  t.setFont({QStringLiteral("Courier New"), 12, false, false});
  const double line = t.textHeight(QStringLiteral("A"));
  double y = line;
  const QString title = QStringLiteral("Analisi colonna: ") + shell::GetFileNamePart(sisPath);
  t.drawText((t.pageWidth() - t.textWidth(title)) / 2, y, title);
  y += 2 * line;
  QString combination = QStringLiteral("combinazione:");
  for (uint8_t n : column) combination += QLatin1Char(' ') + QString::number(n);
  t.drawText(0, y, combination);
  y += 2 * line;
  // The chart is rendered 2000 pixels wide with the page's proportions, so that it is not
  // distorted: a page of 200 by 280 gives 2000 by 2800 pixels. The tiny lower bound on the width
  // prevents a division by zero.
  if (graph != nullptr) {
    // Over the whole printable page, as large as it goes.
    const QSize pixels(2000, int(2000 * t.pageHeight() / std::max(t.pageWidth(), 1e-9)));
    t.drawImage(0, 0, t.pageWidth(), t.pageHeight(), graph->render(pixels));
    return;
  }
  t.drawText(0, y, QStringLiteral("punteggio           colonne"));
  y += line;
  for (int i = 0; i <= 8; ++i) {
    // Five characters for the score, ten blanks and ten characters for the count; the fixed-width
    // font keeps them in columns. Trimming first drops blanks around the count that would shift
    // the justified text.
    t.drawText(0, y,
               AnalysisPointsText(i).rightJustified(5) + QString(10, QLatin1Char(' ')) +
                   AnalysisCountText(data[size_t(i)]).trimmed().rightJustified(10));
    y += line;
  }
}

FAnalisiCol::FAnalisiCol(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FAnalisiCol"));
  setWindowTitle(QStringLiteral("Analisi colonna"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  QGroupBox* frame1 = MakeNumberedTestBoxes(this, QStringLiteral("Test"), Qt::AlignRight, this, TPron);
  auto* top = new QHBoxLayout;
  top->addWidget(frame1);
  top->addStretch(1);
  outer->addLayout(top);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setHeaderLabels({QStringLiteral("Punti"), QStringLiteral("Colonne")});
  ListView1->setProperty("Tag", QStringLiteral("-1"));
  ListView1->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ListView1->setColumnWidth(0, 120);
  ListView1->header()->setSectionsClickable(true);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    const Qt::SortOrder order = ListView1->header()->sortIndicatorOrder() == Qt::AscendingOrder &&
                                        ListView1->header()->sortIndicatorSection() == column
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    ListView1->sortItems(column, order);
    ListView1->header()->setSortIndicator(column, order);
  });
  outer->addWidget(ListView1, 1);
  Graph1 = new BarChart(this);
  Graph1->setObjectName(QStringLiteral("Graph1"));
  Graph1->hide();
  outer->addWidget(Graph1, 1);

  auto* buttons = new QHBoxLayout;
  ChkGraphMode = new QCheckBox(QStringLiteral("grafico"), this);
  ChkGraphMode->setObjectName(QStringLiteral("ChkGraphMode"));
  buttons->addWidget(ChkGraphMode);
  buttons->addStretch(1);
  OkButton = conditions::AddRowButton(buttons, this, "OkButton", QStringLiteral("Test"));
  PrintButton = conditions::AddRowButton(buttons, this, "PrintButton", QStringLiteral("Stampa"));
  AnnullButton = conditions::AddRowButton(buttons, this, "AnnullButton", QStringLiteral("Esci"));
  outer->addLayout(buttons);
  resize(520, 440);

  connect(ChkGraphMode, &QCheckBox::clicked, this, &FAnalisiCol::showGraph);
  connect(OkButton, &QPushButton::clicked, this, [this] { runAnalysis(); });
  connect(AnnullButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(PrintButton, &QPushButton::clicked, this, [this] {
    // The chart is passed only while the box is checked, so the printout follows the view on
    // screen.
    PrintGraphic(QStringLiteral("Analisi colonna"), [this](print::GraphicJob& job) {
      DrawColumnAnalysis(job.target(), CurrentSystem().sisPath, SharedTestColumn(), data_,
                         ChkGraphMode->isChecked() ? Graph1 : nullptr);
    });
  });
}

void FAnalisiCol::prepare() {
  ShowTestColumn(TPron);
  ChkGraphMode->setChecked(false);
  ListView1->clear();
  data_.fill(0);
  Graph1->setData({}, {});
  // Needed because setChecked() does not emit clicked(), so unchecking the box above does not
  // bring the list back by itself.
  showGraph(false);
}

void FAnalisiCol::ShowUp() {
  prepare();
  ui::prompts().execDialog(*this);
}

void FAnalisiCol::showGraph(bool on) {
  ListView1->setVisible(!on);
  Graph1->setVisible(on);
}

// Returns true only when the analysis ran to its end; a repeated start, a refused column or an
// unfinished run gives false.
bool FAnalisiCol::runAnalysis() {
  if (testBusy_) return false;
  testBusy_ = true;
  // Clears the busy mark on every way out, including the early returns; otherwise one refused
  // column would block all later tests.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{testBusy_};
  // Old results go before the input is checked, so a refused column never stands beside the
  // figures of an earlier one.
  ListView1->clear();
  data_.fill(0);
  Graph1->setData({}, {});
  // Letters or a negative number read as 0 and are refused below.
  std::array<QString, 8> boxes;
  for (int i = 0; i < 8; ++i) boxes[size_t(i)] = TPron[size_t(i)]->text();
  // Comes before the run, which takes its numbers from the shared column and not from the boxes.
  KeepTestColumn(TPron);
  if (!IsValidTestColumn(boxes)) {
    shell::ShowError(14);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool hasData = false;
  const DebugRun run = RunColumnAnalysis(SharedTestColumn(), CurrentSystem().pronPath, data_, hasData);
  // Restored before the result is examined, because Qt stacks override cursors and an early return
  // would leave the wait cursor on.
  QApplication::restoreOverrideCursor();
  if (run != DebugRun::Done) return false;
  // Without data the list stays empty, while the chart below still receives its nine labels and
  // values.
  if (hasData) {
    for (int i = 0; i <= 8; ++i) {
      auto* row = new QTreeWidgetItem(ListView1);
      row->setText(0, AnalysisPointsText(i));
      row->setText(1, AnalysisCountText(data_[size_t(i)]));
      row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
      row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  QStringList labels;
  BarSet set;
  for (int i = 0; i <= 8; ++i) {
    labels << QString::number(i);
    set.values.push_back(data_[size_t(i)]);
  }
  Graph1->setData(labels, {set}, QStringLiteral("Punti"), QStringLiteral("Colonne"));
  return true;
}

// Accepting, rejecting and closing a QDialog all pass through done(), so this one place ends the
// calculation and keeps the typed column for the next opening, even if no test was run.
void FAnalisiCol::done(int r) {
  FinishCalc();
  KeepTestColumn(TPron);
  QDialog::done(r);
}

bool FAnalisiCol::eventFilter(QObject* watched, QEvent* event) {
  // A filled optional means the event was dealt with, and its value, even false, is the filter's
  // answer; only an empty one goes on to QDialog.
  if (const std::optional<bool> taken = TestBoxEvent(TPron, watched, event, {})) return *taken;
  return QDialog::eventFilter(watched, event);
}

}  // namespace quintor
