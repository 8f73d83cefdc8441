#include "quintor/testboxes.h"

namespace quintor {

QLineEdit* MakeTestBox(QWidget* parent, int index, Qt::Alignment alignment, QObject* filter) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QStringLiteral("TPron_%1").arg(index));
  b->setMaxLength(2);
  b->setFixedWidth(34);
  b->setAlignment(alignment);
  b->installEventFilter(filter);
  return b;
}

}  // namespace quintor
