#include "quintor/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace quintor {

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
  auto* y = new QValueAxis(chart);
  y->setRange(0, top > 0 ? top * 1.1 : 1);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTitleText(leftTitle);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  QLegend* legend = chart->legend();
  if (!pointLegends_.isEmpty()) {
    legend->setAlignment(Qt::AlignRight);
    QFont small = legend->font();
    small.setPointSizeF(pointLegends_.size() > 12 ? 7 : 8);
    legend->setFont(small);
    // Points past the records have no legend.
    for (QLegendMarker* m : legend->markers()) m->setVisible(!m->label().isEmpty());
    legend->setVisible(true);
  } else {
    legend->setVisible(sets.size() > 1 || (sets.size() == 1 && !sets[0].legend.isEmpty()));
  }
  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
}

QStringList BarChart::shownLegends() const {
  QStringList out;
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
  view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), view_->rect());
  return image;
}

}  // namespace quintor
