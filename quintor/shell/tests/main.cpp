// The shell's tests run on a QApplication off screen, with settings in a
// folder of their own and a data folder of their own.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// This toolchain's leak checker can record a bogus block of dynamic thread
// storage from its __tls_get_addr hook and crash in its tracer at exit,
// depending only on how the binary is laid out. Without the hook leaks are
// still checked; ASAN_OPTIONS of the run still override this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir registry;
  qputenv("QUINTOR_REGISTRY_DIR", registry.path().toLocal8Bit());
  // The first start makes the user's data folder; never the real one.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  // The programs' execute channels of this run, met by nobody else's.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quintor"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
