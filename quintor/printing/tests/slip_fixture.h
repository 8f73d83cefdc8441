// A folder printer "Cartella" as the slip printers' device, the settings in
// a registry of their own, and the raw jobs the folder receives.
#pragma once

#include "print/printers.h"
#include "printing/slipdrivers.h"
#include "registry/registry.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace sliptest {

class Catalog final : public print::PrinterCatalog {
 public:
  QStringList list;
  bool pdf = true;
  bool quality = true;
  QStringList names() override { return list; }
  bool pdfAvailable() override { return pdf; }
  bool reportFontAvailable() override { return quality; }
};

// The print dialog's answers for a job given a PDF file: past the folder
// printers' chooser (when folder printers are there) to the other printers,
// then the file.
inline void AnswerPrintToPdf(ui::ScriptedPrompts& prompts, const QString& pdf, bool folderChooser) {
  if (folderChooser)
    prompts.answerDialog([](QDialog& d) {
      auto* combo = d.findChild<QComboBox*>(QStringLiteral("CStampante"));
      ASSERT_NE(combo, nullptr);
      combo->setCurrentIndex(combo->count() - 1);
      d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
  prompts.answerPrint({true, 0, 0}, [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
  });
}

// The job files a folder printer holds, its own bookkeeping left out.
inline QStringList FolderJobs(const QString& folder) {
  QStringList out = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
  out.removeAll(QStringLiteral(".qs-jobs"));
  return out;
}

class SlipFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    hadRegistry_ = qEnvironmentVariableIsSet("QUINTOR_REGISTRY_DIR");
    previousRegistry_ = qgetenv("QUINTOR_REGISTRY_DIR");
    qputenv("QUINTOR_REGISTRY_DIR", dir_.path().toLocal8Bit());
    folder_ = dir_.path() + "/stampe";
    ASSERT_TRUE(QDir().mkpath(folder_));
    ASSERT_EQ(registry::setFolderPrinter("Cartella", folder_.toStdString()), registry::kOk);
    catalog_.list = {QStringLiteral("Cartella")};
    print::setPrinters(&catalog_);
    quintor::printing::SlipConfig() = quintor::printing::DefaultSlipPrinterConfig(QStringLiteral("Cartella"));
  }
  void TearDown() override {
    print::setPrinters(nullptr);
    if (hadRegistry_) {
      qputenv("QUINTOR_REGISTRY_DIR", previousRegistry_);
    } else {
      qunsetenv("QUINTOR_REGISTRY_DIR");
    }
  }

  QStringList jobs() const { return FolderJobs(folder_); }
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

  QTemporaryDir dir_;
  bool hadRegistry_ = false;
  QByteArray previousRegistry_;
  QString folder_;
  Catalog catalog_;
  ui::ScriptedPrompts prompts_;
  ui::ScopedPrompts scoped_{prompts_};
};

}  // namespace sliptest
