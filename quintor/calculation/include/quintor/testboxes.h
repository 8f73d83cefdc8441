// The eight two-digit boxes in which the analysis windows take a test
// combination; each window lays them out and filters their keys itself.
#pragma once

#include <QLineEdit>

#include <array>

namespace quintor {

// Makes box index (named "TPron_<index>") with filter watching its keys.
QLineEdit* MakeTestBox(QWidget* parent, int index, Qt::Alignment alignment, QObject* filter);

}  // namespace quintor
