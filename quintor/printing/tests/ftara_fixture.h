// What the slip printer's setup and calibration windows leave behind: the
// registry values, the raw jobs a folder printer receives, the messages.
#pragma once

#include "slip_fixture.h"

#include <QAction>

#include <gtest/gtest.h>

namespace ftaratest {

class SlipSetupFixture : public sliptest::SlipFolderFixture {
 protected:
  void SetUp() override {
    sliptest::SlipFolderFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/ufficio"));
    ASSERT_EQ(registry::setFolderPrinter("Ufficio", (dir_.path() + "/ufficio").toStdString()), registry::kOk);
    catalog_.list << QStringLiteral("Ufficio");
  }
  void TearDown() override {
    quintor::printing::SetSlipCalcStarter(nullptr);
    sliptest::SlipFolderFixture::TearDown();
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
};

}  // namespace ftaratest
