// The condition editors' tests run on a QApplication off screen, with
// settings in a folder of their own.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir registry;
  qputenv("QUINTOR_REGISTRY_DIR", registry.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
