// A folder printer "Aghi" in a registry of its own, for the draft prints'
// tests: every raw job lands as one file.
#pragma once

#include "registry/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qtest {

// Points the registry variable at a temporary folder for the object's lifetime. It changes the
// environment of the whole process, so two of these should not overlap unless they are nested.
class DraftFolder {
 public:
  DraftFolder() {
    const char* previous = std::getenv("QUINTOR_REGISTRY_DIR");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    if (previous != nullptr) previous_ = previous;
    had_ = previous != nullptr;
    setenv("QUINTOR_REGISTRY_DIR", dir.path().toLocal8Bit().constData(), 1);
    EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("stampe")));
    // Registered after the variable is set, so that the printer goes into the temporary registry.
    EXPECT_EQ(registry::setFolderPrinter("Aghi", dir.filePath(QStringLiteral("stampe")).toStdString()), registry::kOk);
  }
  ~DraftFolder() {
    if (had_)
      setenv("QUINTOR_REGISTRY_DIR", previous_.c_str(), 1);
    else
      unsetenv("QUINTOR_REGISTRY_DIR");
  }
  DraftFolder(const DraftFolder&) = delete;
  DraftFolder& operator=(const DraftFolder&) = delete;

  QStringList Jobs() const {
    return QDir(dir.filePath(QStringLiteral("stampe"))).entryList({QStringLiteral("*-*")}, QDir::Files, QDir::Name);
  }
  // A file that cannot be opened gives an empty array, just as an empty job does.
  QByteArray Job(const QString& name) const {
    QFile f(dir.filePath(QStringLiteral("stampe/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Clear() {
    for (const QString& j : Jobs()) QFile::remove(dir.filePath(QStringLiteral("stampe/") + j));
  }

  QTemporaryDir dir;

 private:
  std::string previous_;
  // Tells a variable that was unset from one set to an empty text.
  bool had_ = false;
};

}  // namespace qtest
