#include "quintor/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPainter>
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
                       const QString& leftTitle) {
  labels_ = labels;
  sets_ = sets;
  auto* chart = new QChart;
  chart->setTitle(title_);
  auto* series = new QBarSeries(chart);
  double top = 0;
  for (const BarSet& s : sets) {
    auto* set = new QBarSet(s.legend, series);
    for (double v : s.values) {
      *set << v;
      top = std::max(top, v);
    }
    series->append(set);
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
  chart->legend()->setVisible(sets.size() > 1 || (sets.size() == 1 && !sets[0].legend.isEmpty()));
  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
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
