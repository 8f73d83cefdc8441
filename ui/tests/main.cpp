// Window tests run on a QApplication; off screen unless told otherwise.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings never reach the user's own folder; tests that read them set
  // a folder of their own.
  QTemporaryDir registry;
  if (qEnvironmentVariableIsEmpty("QUINTOR_REGISTRY_DIR")) qputenv("QUINTOR_REGISTRY_DIR", registry.path().toLocal8Bit());
  // The programs' execute channels of this run, met by nobody else's.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
