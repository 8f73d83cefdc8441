// The bar chart the analysis windows share: one or two data sets over
// labelled points, with titles, drawn by Qt Charts. A chart of one set may
// name each point in its legend instead of the set.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QChartView;
class QGraphicsTextItem;

namespace quintor {

struct BarSet {
  QString legend;
  std::vector<double> values;
};

class BarChart : public QWidget {
  Q_OBJECT

 public:
  explicit BarChart(QWidget* parent = nullptr);

  void setData(const QStringList& labels, const std::vector<BarSet>& sets, const QString& bottomTitle = QString(),
               const QString& leftTitle = QString(), const QStringList& pointLegends = {});
  // Kept across setData.
  void setTitle(const QString& title);
  const QString& title() const { return title_; }
  const QStringList& labels() const { return labels_; }
  const std::vector<BarSet>& sets() const { return sets_; }
  const QString& bottomTitle() const { return bottomTitle_; }
  const QString& leftTitle() const { return leftTitle_; }
  const QStringList& pointLegends() const { return pointLegends_; }
  // The texts the drawn legend shows, in order.
  QStringList shownLegends() const;
  // The chart drawn at that size, for printing and the clipboard.
  QImage render(const QSize& size) const;

 private:
  QChartView* view_ = nullptr;
  QString title_;
  QStringList labels_;
  std::vector<BarSet> sets_;
  QString bottomTitle_;
  QString leftTitle_;
  QStringList pointLegends_;
  QGraphicsTextItem* pointLegend_ = nullptr;  // owned by the chart
};

}  // namespace quintor
