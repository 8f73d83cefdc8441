// In a test program that links the seam doubles, a call into a seam nobody
// registered fails the running test instead of passing with a message.
#include "quintor/seams.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QtMessageHandler before = nullptr;

void failOnMissingSeam(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg && context.category != nullptr &&
      qstrcmp(context.category, quintor::lcSeams().categoryName()) == 0)
    ADD_FAILURE() << message.toStdString();
  if (before != nullptr) before(type, context, message);
}

[[maybe_unused]] const bool installed = [] {
  before = qInstallMessageHandler(failOnMissingSeam);
  return true;
}();

}  // namespace
