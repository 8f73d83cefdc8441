// What the slip printer's setup and calibration windows leave behind: the
// registry values, the raw jobs a folder printer receives, the messages.
#pragma once

#include "print/printers.h"
#include "printing/slipdrivers.h"
#include "registry/registry.h"
#include "ui/prompt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ftaratest {

class Catalog final : public print::PrinterCatalog {
 public:
  QStringList list;
  QStringList names() override { return list; }
  bool pdfAvailable() override { return true; }
};

class SlipSetupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousRegistry_ = qgetenv("QUINTOR_REGISTRY_DIR");
    qputenv("QUINTOR_REGISTRY_DIR", dir_.path().toLocal8Bit());
    folder_ = dir_.path() + "/stampe";
    ASSERT_TRUE(QDir().mkpath(folder_));
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/ufficio"));
    ASSERT_EQ(registry::setFolderPrinter("Cartella", folder_.toStdString()), registry::kOk);
    ASSERT_EQ(registry::setFolderPrinter("Ufficio", (dir_.path() + "/ufficio").toStdString()), registry::kOk);
    catalog_.list = {QStringLiteral("Cartella"), QStringLiteral("Ufficio")};
    print::setPrinters(&catalog_);
    quintor::printing::SlipConfig() = quintor::printing::DefaultSlipPrinterConfig(QStringLiteral("Cartella"));
  }
  void TearDown() override {
    quintor::printing::SetSlipCalcStarter(nullptr);
    print::setPrinters(nullptr);
    qputenv("QUINTOR_REGISTRY_DIR", previousRegistry_);
  }

  QStringList jobs() const {
    QStringList out = QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot);
    out.removeAll(QStringLiteral(".qs-jobs"));
    return out;
  }
  // The only job in the folder, taken away.
  std::string onlyJob() const {
    const QStringList all = jobs();
    EXPECT_EQ(all.size(), 1) << all.join(',').toStdString();
    if (all.isEmpty()) return {};
    QFile f(folder_ + "/" + all.first());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    f.remove();
    return data.toStdString();
  }

  // A stored value of the slip printers' settings: its type and bytes.
  static registry::Value stored(const std::string& subkey, const char* name) {
    registry::Value v;
    registry::Key k;
    if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser),
                          "Software\\Ardeno\\Quintor\\1.0\\Stampe" + subkey, k) == registry::kOk)
      registry::getValue(k, name, v);
    return v;
  }
  static std::string bytesOf(const registry::Value& v) { return std::string(v.data.begin(), v.data.end()); }

  static void trigger(QObject& window, const char* name) {
    QAction* a = window.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }

  QTemporaryDir dir_;
  QByteArray previousRegistry_;
  QString folder_;
  Catalog catalog_;
  ui::ScriptedPrompts prompts_;
  ui::ScopedPrompts scoped_{prompts_};
};

}  // namespace ftaratest
