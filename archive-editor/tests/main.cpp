// The editors' tests run on a QApplication, off screen unless told
// otherwise, with settings and work files in folders of their own.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir registry;
  qputenv("QUINTOR_REGISTRY_DIR", registry.path().toLocal8Bit());
  QTemporaryDir temp;
  qputenv("TMP", temp.path().toLocal8Bit());
  // The programs' execute channels of this run, met by nobody else's.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
