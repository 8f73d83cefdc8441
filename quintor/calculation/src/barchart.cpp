/*
 * Shows one or more sets of bars in a widget. Each setData builds a fresh QChart from the labels
 * and sets, gives it to the view and deletes the one before; the title outlives that because it is
 * kept in title_ and set again. A single set with point legends becomes a stacked series with a
 * table of names beside the plot, while other data uses grouped bars and Qt's own legend.
 * shownLegends reads back whichever of the two legends is in use, and render paints the view into
 * an image.
 */
#include "quintor/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QStackedBarSeries>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {

namespace {

// Bars of a chart that names its points cycle through these.
const QColor& PointColour(size_t j) {
  static const QColor colours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
                                   QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x2a, 0x7b, 0x8e),
                                   QColor(0xd6, 0x5d, 0xb1), QColor(0x7f, 0x7f, 0x7f), QColor(0xb5, 0xa3, 0x2a),
                                   QColor(0x4d, 0x4d, 0x9f)};
  // Point 10 gets the colour of point 0 again. Bars and legend both ask here with the same index,
  // so their colours agree.
  return colours[j % std::size(colours)];
}

constexpr int kLegendRows = 10;
constexpr QChar kMarker(0x25A0);

// The points' legend in columns of ten at the right of the plot: a long
// list would not fit in one column.
QGraphicsTextItem* PointLegend(QChart* chart, const QStringList& legends) {
  // Rounds up: 23 names give (23 + 9) / 10 = 3 columns.
  const qsizetype columns = (legends.size() + kLegendRows - 1) / kLegendRows;
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
  for (qsizetype r = 0; r < std::min<qsizetype>(kLegendRows, legends.size()); ++r) {
    html += QStringLiteral("<tr>");
    for (qsizetype c = 0; c < columns; ++c) {
      // HTML fills a table row by row while the points run down the columns: row 2 of column 1 is
      // point 12. Cells past the last point are still written, empty, so that the rows keep the
      // same length.
      const qsizetype j = c * kLegendRows + r;
      html += QStringLiteral("<td style=\"white-space: pre\">");
      if (j < legends.size() && !legends[j].isEmpty())
        html += QStringLiteral("<span style=\"color: %1\">%2</span> %3  ")
                    .arg(PointColour(size_t(j)).name(), QString(kMarker), legends[j].toHtmlEscaped());
      html += QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  auto* item = new QGraphicsTextItem(chart);
  QFont font = chart->legend()->font();
  font.setPointSizeF(legends.size() > kLegendRows ? 7.5 : 8.5);
  item->setFont(font);
  item->setHtml(html);
  // Measured once, after font and text are set. The lambda below holds this copy, so a later
  // change of the text would be placed by the old size.
  const QSizeF size = item->boundingRect().size();
  QMargins margins = chart->margins();
  // The item is outside the chart's own layout; without the wider right margin the plot would
  // reach under it.
  margins.setRight(margins.right() + int(size.width()) + 8);
  chart->setMargins(margins);
  // The item is the context of the connection, which therefore ends with it. The table is centred
  // on the plot: 200 high beside a plot of 300, it starts 50 below the plot's top; one taller than
  // the plot starts level with it.
  QObject::connect(chart, &QChart::plotAreaChanged, item, [item, size](const QRectF& plot) {
    item->setPos(plot.right() + 12, plot.top() + std::max(0.0, (plot.height() - size.height()) / 2));
  });
  return item;
}

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new QChartView(new QChart, this);
  view_->setObjectName(QStringLiteral("ChartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(view_);
}

void BarChart::setData(const QStringList& labels, const std::vector<BarSet>& sets, const QString& bottomTitle,
                       const QString& leftTitle, const QStringList& pointLegends) {
  labels_ = labels;
  sets_ = sets;
  bottomTitle_ = bottomTitle;
  leftTitle_ = leftTitle;
  // Names of points make sense for one set only. This also guarantees that sets[0] exists in the
  // stacked branch below.
  pointLegends_ = sets.size() == 1 ? pointLegends : QStringList();
  auto* chart = new QChart;
  chart->setTitle(title_);
  double top = 0;
  for (const BarSet& s : sets)
    for (double v : s.values) top = std::max(top, v);
  QAbstractBarSeries* series = nullptr;
  if (!pointLegends_.isEmpty()) {
    // One stacked set per point, empty elsewhere: each bar keeps its own
    // place and colour, and the legend names the points.
    series = new QStackedBarSeries(chart);
    const std::vector<double>& values = sets[0].values;
    for (size_t j = 0; j < values.size(); ++j) {
      auto* set = new QBarSet(j < size_t(pointLegends_.size()) ? pointLegends_[qsizetype(j)] : QString(), series);
      set->setColor(PointColour(j));
      set->setBorderColor(PointColour(j));
      // For the values 3, 5, 2 the second set holds 0, 5, 0; stacking zeros on the value leaves
      // the bar at its true height.
      for (size_t k = 0; k < values.size(); ++k) *set << (k == j ? values[j] : 0.0);
      series->append(set);
    }
  } else {
    series = new QBarSeries(chart);
    for (const BarSet& s : sets) {
      auto* set = new QBarSet(s.legend, series);
      for (double v : s.values) *set << v;
      series->append(set);
    }
  }
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis(chart);
  x->append(labels);
  x->setTitleText(bottomTitle);
  if (labels.size() > 15) {
    // Thirty numbers side by side: small enough not to be cut short.
    QFont small = x->labelsFont();
    small.setPointSizeF(7);
    x->setLabelsFont(small);
    x->setTruncateLabels(false);
  }
  auto* y = new QValueAxis(chart);
  // A tenth of headroom: a highest bar of 50 asks for 55. Without a positive value the axis runs
  // to 1, so the range is never empty.
  y->setRange(0, top > 0 ? top * 1.1 : 1);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTitleText(leftTitle);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // A series can be attached only to axes of its own chart, so addSeries and both addAxis calls
  // have to come first.
  series->attachAxis(x);
  series->attachAxis(y);
  // The old legend item dies with the old chart at the end, so the pointer must not survive this
  // call.
  pointLegend_ = nullptr;
  if (!pointLegends_.isEmpty()) {
    chart->legend()->setVisible(false);
    pointLegend_ = PointLegend(chart, pointLegends_);
  } else {
    chart->legend()->setVisible(sets.size() > 1 || (sets.size() == 1 && !sets[0].legend.isEmpty()));
  }
  // The view owns the chart it shows, but setChart hands the previous one back to the caller, who
  // has to delete it.
  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
}

QStringList BarChart::shownLegends() const {
  QStringList out;
  if (pointLegend_ != nullptr) {
    // The table's cells column by column; points past the records are empty.
    const QList<QTextFrame*> frames = pointLegend_->document()->rootFrame()->childFrames();
    auto* table = frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.first());
    if (table == nullptr) return out;
    for (int c = 0; c < table->columns(); ++c)
      for (int r = 0; r < table->rows(); ++r) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor text = cell.firstCursorPosition();
        text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        const QString shown = text.selectedText().trimmed();
        // The marker tells a named point from an empty cell and is cut off, which leaves the bare
        // name.
        if (shown.startsWith(kMarker)) out << shown.mid(1).trimmed();
      }
    return out;
  }
  const QLegend* legend = view_->chart()->legend();
  if (!legend->isVisible()) return out;
  for (QLegendMarker* m : legend->markers())
    if (m->isVisible()) out << m->label();
  return out;
}

void BarChart::setTitle(const QString& title) {
  title_ = title;
  view_->chart()->setTitle(title);
}

QImage BarChart::render(const QSize& size) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The view's whole rectangle is scaled into the image with its proportions kept, so another
  // aspect ratio leaves white at the edges.
  view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), view_->rect());
  return image;
}

}  // namespace quintor
