/*
 * Checks printing from the text formats up to the preview window. Jobs write real PDF files that
 * are read back page by page, while other draw targets paint an image or record the calls. Dialogs
 * are answered by scripts that must be queued before the call that opens the dialog. The current
 * printer is shared and keeps its settings from one call to the next, so the tests that use it set
 * it up or restore it.
 */
#include "pdftext.h"
#include "print/format.h"
#include "print/fpvwgoto.h"
#include "print/job.h"
#include "print/preview.h"
#include "print/printers.h"
#include "print/target.h"
#include "registry/registry.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using ui::ScriptedPrompts;

// Currency always shows two decimals, with a no-break space before the euro sign, whereas
// FormatNumber adds none to a whole number. A time of midnight is left out of the date text.
TEST(PrintFormat, ItalianTexts) {
  EXPECT_EQ(print::FormatCurrency(1234.5), QStringLiteral("1.234,50\u00A0€"));
  EXPECT_EQ(print::FormatCurrency(0), QStringLiteral("0,00\u00A0€"));
  EXPECT_EQ(print::FormatThousands(1234567), QStringLiteral("1.234.567"));
  EXPECT_EQ(print::FormatThousands(999), QStringLiteral("999"));
  EXPECT_EQ(print::FormatThousands(0), QStringLiteral("0"));
  EXPECT_EQ(print::FormatGeneralDate(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), QStringLiteral("07/03/2024"));
  EXPECT_EQ(print::FormatGeneralDate(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))),
            QStringLiteral("07/03/2024 09:05:02"));
  EXPECT_EQ(print::FormatNumber(12.5), QStringLiteral("12,5"));
  EXPECT_EQ(print::FormatNumber(-3), QStringLiteral("-3"));
}

class PdfJob : public testing::Test {
 protected:
  QString pdf() const { return dir.filePath(QStringLiteral("out.pdf")); }
  void toPdf() {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf());
  }
  // Declared before the printer and so destroyed after it: the folder outlives the printer that
  // writes into it.
  QTemporaryDir dir;
  QPrinter printer{QPrinter::HighResolution};
};

// A page break is only remembered until something is drawn. The first break gives a blank page 1,
// the texts land on pages 2 and 3, and the two breaks at the end add nothing.
TEST_F(PdfJob, PageBreaksBecomePagesOnlyWhenDrawnAfter) {
  toPdf();
  print::GraphicJob job(printer, QStringLiteral("Prova"));
  job.newPage();  // a break before the first drawing leaves a blank first page
  EXPECT_EQ(job.pagesDrawn(), 0);
  // The same target serves every page of the job, so the reference is kept across newPage.
  print::DrawTarget& t = job.target();
  // Measuring opens nothing.
  EXPECT_GT(t.textWidth(QStringLiteral("Riepilogo")), 0.5);
  EXPECT_FALSE(job.started());
  t.drawText(2, 2, QStringLiteral("Prima pagina"));
  job.newPage();
  t.drawText(2, 2, QStringLiteral("Seconda pagina"));
  job.newPage();
  job.newPage();
  EXPECT_EQ(job.pagesDrawn(), 3);
  // The PDF can be read only after end() has finished it.
  ASSERT_TRUE(job.end());
  EXPECT_EQ(qtest::PdfPageCount(pdf()), 3);
  const QStringList pages = qtest::PdfPageTexts(pdf());
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(pages[0].trimmed().isEmpty());
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Prima pagina")));
  EXPECT_TRUE(pages[2].contains(QStringLiteral("Seconda pagina")));
  // The printer keeps the user's choice for the next job.
  EXPECT_EQ(printer.outputFileName(), pdf());
}

// Only a successful end() puts a file in place. Page breaks and measuring do not count as drawing,
// and a job that was aborted or merely destroyed must leave an earlier file of the same name as it
// was.
TEST_F(PdfJob, NothingDrawnSendsNothingAndAbortKeepsTheOldFile) {
  toPdf();
  {
    print::GraphicJob job(printer, QStringLiteral("Vuoto"));
    job.newPage();
    job.target().textHeight(QStringLiteral("x"));
    EXPECT_FALSE(job.end());
  }
  EXPECT_FALSE(QFile::exists(pdf()));
  {
    // The inner block closes the file, so its content is on disk before the next job starts.
    QFile old(pdf());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
  }
  {
    print::GraphicJob job(printer, QStringLiteral("Annullato"));
    job.target().drawText(1, 1, QStringLiteral("mai"));
    job.abort();
    EXPECT_FALSE(job.end());
  }
  {
    print::GraphicJob job(printer, QStringLiteral("Lasciato"));
    job.target().drawLine(1, 1, 5, 5);
  }  // not ended: aborted
  QFile old(pdf());
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("vecchio"));
  // Hidden files are counted too, so a partial file left behind by one of the aborted jobs would
  // make this more than 1.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(PrintTargets, ImageTargetDrawsInCentimetres) {
  print::ImageTarget t(10.0, 5.0, 96.0);
  EXPECT_NEAR(t.pageWidth(), 10.0, 0.05);
  EXPECT_NEAR(t.pageHeight(), 5.0, 0.05);
  t.fillRect(1, 1, 2, 1, Qt::black);
  const QImage& image = t.image();
  // 1 cm at 96 dpi is 37.8 pixels.
  EXPECT_EQ(image.pixelColor(57, 57), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
  // Arial 10 on paper: a line about 0.4 cm high.
  print::ImageTarget paper(21, 29.7, 300);
  // 10 points are 10 / 72 x 2.54 = 0.35 cm; the line height is somewhat more than the font size.
  EXPECT_NEAR(paper.textHeight(QStringLiteral("l")), 0.41, 0.05);
}

TEST(PrintTargets, RecordingTargetKeepsWhatWasDrawn) {
  print::RecordingTarget t;
  t.setFont({QStringLiteral("Arial"), 20, true, false});
  // Sizes here are computed: three characters at size 20 make 1.2, that is 0.4 each, and the line
  // height is 1.0.
  EXPECT_DOUBLE_EQ(t.textWidth(QStringLiteral("abc")), 1.2);
  EXPECT_DOUBLE_EQ(t.textHeight(QStringLiteral("abc")), 1.0);
  t.setForeColor(Qt::blue);
  t.drawText(1, 2, QStringLiteral("abc"));
  t.drawLine(0, 0, 3, 4);
  // Setting a font or a colour records nothing by itself. Each drawing call keeps the font and
  // colour in force at that moment.
  ASSERT_EQ(t.ops().size(), 2u);
  EXPECT_EQ(t.ops()[0].color, QColor(Qt::blue));
  EXPECT_TRUE(t.ops()[0].font.bold);
  // Asking for one kind filters the list, so the line is at index 0 here although it was drawn
  // second.
  EXPECT_EQ(t.ops(print::RecordingTarget::Kind::Line)[0].y2, 4);
}

// ---- The printer and its dialog ----

class NoPrinters final : public print::PrinterCatalog {
 public:
  // Both answers come from public fields, so a test can change what is installed between two
  // calls.
  QStringList names() override { return list; }
  bool pdfAvailable() override { return pdf; }
  QStringList list;
  bool pdf = false;
};

class PrinterSetup : public testing::Test {
 protected:
  void SetUp() override {
    print::setPrinters(&catalog);
    // This printer outlives the test, so each setting the tests rely on is put back to a known
    // value.
    QPrinter& p = print::CurrentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString());
    p.setPageOrientation(QPageLayout::Portrait);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setCopyCount(1);
    p.setColorMode(QPrinter::GrayScale);
  }
  // The catalog is a member of the fixture and was handed over by pointer, so it must be withdrawn
  // before the fixture is destroyed.
  void TearDown() override { print::setPrinters(nullptr); }
  NoPrinters catalog;
  ScriptedPrompts script;
  // Declared after script, and so destroyed first, while the prompts it refers to still exist.
  ui::ScopedPrompts scope{script};
};

TEST_F(PrinterSetup, CheckPrinterSaysWhyItCannotPrint) {
  // 0 means that printing is impossible and that the user has been told why; -1 means that it can
  // go ahead.
  EXPECT_EQ(print::CheckPrinter(), 0);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text, QStringLiteral("Nessuna stampante definita."));
  EXPECT_EQ(script.messages()[0].message.title, QStringLiteral("Errore stampa"));
  EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Critical);
  // PDF output alone is enough: the list of printers is still empty when the second check
  // succeeds, and no further message appears.
  catalog.pdf = true;
  ASSERT_TRUE(print::ArialAvailable()) << "fonts-liberation is needed";
  EXPECT_EQ(print::CheckPrinter(), -1);
  EXPECT_EQ(script.messages().size(), 1u);
}

// An accepted answer of pages 0 to 0 means all pages and is returned as -1 and -1. The dialog's
// settings go into the current printer and are still there when it is opened again.
TEST_F(PrinterSetup, PageRangeAndSettingsOfTheDialog) {
  int16_t from = 0, to = 0;
  // Cancelled: nothing changes.
  script.answerPrint({false, 0, 0});
  EXPECT_EQ(print::PrinterDialog(1, -1, from, to), 0);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(script.records().back().print.minPage, 1);
  // The maximum of -1 arrives as 65535, which is the same 16 bits read without a sign.
  EXPECT_EQ(script.records().back().print.maxPage, 65535);
  // All pages, landscape, into a PDF file.
  const QString file = QDir::temp().filePath(QStringLiteral("quintor-dialog.pdf"));
  // The callback plays the user who changes settings while the dialog is open.
  script.answerPrint({true, 0, 0}, [&](QPrinter& p) {
    p.setPageOrientation(QPageLayout::Landscape);
    p.setOutputFileName(file);
    p.setCopyCount(3);
  });
  EXPECT_EQ(print::PrinterDialog(1, -1, from, to), 1);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(to, -1);
  QPrinter& p = print::CurrentPrinter();
  EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(p.outputFileName(), file);
  EXPECT_EQ(p.copyCount(), 3);
  // Pages 2 to 4; the dialog starts from the current settings.
  QPageLayout::Orientation seen = QPageLayout::Portrait;
  script.answerPrint({true, 2, 4}, [&](QPrinter& q) { seen = q.pageLayout().orientation(); });
  EXPECT_EQ(print::PrinterDialog(1, -1, from, to), 1);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 4);
  EXPECT_EQ(seen, QPageLayout::Landscape);
  // The draft's call offers no range at all.
  script.answerPrint({true, 0, 0});
  // The last argument replaces the upper limit of 65535 seen above with 0. Accepting still means
  // all pages.
  EXPECT_EQ(print::PrinterDialog(-1, -1, from, to, 0), 1);
  EXPECT_EQ(script.records().back().print.maxPage, 0);
  EXPECT_EQ(from, -1);
  EXPECT_EQ(script.unscripted(), 0);
}

// The bits in fields decide which members are used. Copies and colour are filled in with 7 and 1
// but not marked, so the printer keeps its 2 copies and its colour mode.
TEST_F(PrinterSetup, OnlyMarkedSettingsAreCopied) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setCopyCount(2);
  printer.setColorMode(QPrinter::Color);
  print::DevMode m;
  m.deviceName = QStringLiteral("Nessuna così");  // not installed: the printer stays
  m.fields = print::kDmOrientation | print::kDmPaperSize;
  // 2 is landscape and 1 is portrait.
  m.orientation = 2;
  m.paperSize = 8;  // A3
  m.copies = 7;
  m.color = 1;
  ASSERT_TRUE(print::ApplyDevMode(m, printer));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
  EXPECT_EQ(printer.copyCount(), 2);
  EXPECT_EQ(printer.colorMode(), QPrinter::Color);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  // Length and width make a page of their own; a refused setting changes nothing.
  m.fields = print::kDmPaperLength | print::kDmPaperWidth;
  // Lengths are in tenths of a millimetre, so 2000 by 1500 makes a page 200 mm high and 150 mm
  // wide.
  m.paperLength = 2000;
  m.paperWidth = 1500;
  ASSERT_TRUE(print::ApplyDevMode(m, printer));
  EXPECT_NEAR(printer.pageLayout().pageSize().size(QPageSize::Millimeter).width(), 150, 0.5);
  EXPECT_NEAR(printer.pageLayout().pageSize().size(QPageSize::Millimeter).height(), 200, 0.5);
  m.fields = print::kDmOrientation | print::kDmCopies;
  m.orientation = 1;
  m.copies = 0;
  // The orientation alone would be valid, but zero copies are refused and the record is applied as
  // a whole or not at all. The printer therefore stays in landscape.
  EXPECT_FALSE(print::ApplyDevMode(m, printer));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

// The engine passes its dialog data as raw bytes at fixed offsets. The provider takes the page
// limits from the first buffer, runs the dialog, and writes the flags and the chosen range back
// there and the printer settings into the second.
TEST_F(PrinterSetup, EngineDialogRecordsAreFilled) {
  std::array<uint8_t, print::kPrinterDlgSize> dialog{};
  std::array<uint8_t, print::kDevModeSize> devMode{};
  const uint16_t pages[] = {1, 1, 1, 9, 1};  // from, to, min, max, copies
  // Five 16-bit values fill bytes 24 to 33 in the order listed, so the chosen range is read back
  // at 24 and 26.
  std::memcpy(&dialog[24], pages, sizeof pages);
  script.answerPrint({true, 3, 5}, [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); });
  ASSERT_EQ(print::EnginePrinterDialogProvider(nullptr, dialog.data(), devMode.data()), 1);
  uint32_t flags;
  // Copied out with memcpy because a byte buffer must not be read through a pointer to a wider
  // type.
  std::memcpy(&flags, &dialog[20], 4);
  EXPECT_EQ(flags, print::kPdPageNums);
  uint16_t from, to;
  std::memcpy(&from, &dialog[24], 2);
  std::memcpy(&to, &dialog[26], 2);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 5);
  const print::DevMode m = print::DevModeFromBytes(devMode.data());
  EXPECT_EQ(m.orientation, 2);
  // 9 is A4, the page size set by the fixture.
  EXPECT_EQ(m.paperSize, 9);
  EXPECT_NE(m.fields & print::kDmOrientation, 0u);
  uint16_t size;
  std::memcpy(&size, &devMode[36], 2);
  EXPECT_EQ(size, 156);
  script.answerPrint({false, 0, 0});
  EXPECT_EQ(print::EnginePrinterDialogProvider(nullptr, dialog.data(), devMode.data()), 0);
}

// ---- The number dialog ----

void Type(QWidget* w, const QString& keys) {
  // toLatin1 yields 0 for a character outside Latin-1, so keys may hold Latin-1 text only.
  for (QChar c : keys) QTest::keyClick(w, c.toLatin1());
}

// A folder printer is listed with the installed printers, offered before
// Qt's print dialog, and a report printed on it lands in its folder as a
// PDF file; a later choice in Qt's dialog takes its place.
TEST(FolderPrinters, ListedChosenAndTheJobLandsInTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("stampe"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The entry must exist before the names are read below. It outlives this test unless removed, as
  // is done at the end.
  ASSERT_EQ(registry::setFolderPrinter("Cartella", folder.toStdString()), registry::kOk);
  // Without a catalog of a test's own, the program's list is used, which includes the folder
  // printers.
  print::setPrinters(nullptr);
  ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
  const QStringList names = print::printers().names();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.first(), QStringLiteral("Cartella"));

  QStringList offered;
  // Runs when PrinterDialog opens its dialog, not here, so the variables it captures must live
  // until then.
  script.answerDialog([&](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("CStampante"));
    // A failed ASSERT leaves only this lambda, not the test.
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    combo->setCurrentIndex(0);
    d.findChild<QRadioButton*>(QStringLiteral("OPagine"))->click();
    d.findChild<QSpinBox*>(QStringLiteral("TDa"))->setValue(2);
    d.findChild<QSpinBox*>(QStringLiteral("TA"))->setValue(3);
    d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });
  int16_t from = 0, to = 0;
  ASSERT_EQ(print::PrinterDialog(1, -1, from, to), 1);
  // The last entry is not a printer but the way to Qt's own dialog, which is why the second round
  // picks count() - 1.
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Cartella"), QStringLiteral("Altre stampanti o file PDF...")}));
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 3);
  EXPECT_EQ(script.unscripted(), 0);
  QPrinter& printer = print::CurrentPrinter();
  EXPECT_EQ(print::FolderPrinterOf(printer), QStringLiteral("Cartella"));
  {
    print::GraphicJob job(printer, QStringLiteral("Prospetto"));
    job.target().drawText(1, 1, QStringLiteral("Pagina uno"));
    job.newPage();
    job.target().drawText(1, 1, QStringLiteral("Pagina due"));
    // The folder's file is looked for only after end() has succeeded, since an unfinished job
    // delivers nothing.
    ASSERT_TRUE(job.end()) << job.error().toStdString();
  }
  // The file name ends with the job's title and has no extension; the pattern leaves the part
  // before it open.
  const QStringList jobs = QDir(folder).entryList({QStringLiteral("*-Prospetto")}, QDir::Files);
  ASSERT_EQ(jobs.size(), 1);
  const QString pdf = folder + QLatin1Char('/') + jobs[0];
  EXPECT_EQ(qtest::PdfPageCount(pdf), 2);
  EXPECT_TRUE(qtest::PdfPageTexts(pdf).join(QLatin1Char('|')).contains(QStringLiteral("Pagina due")));
  // The folder stays the printer's choice for the next report.
  EXPECT_EQ(print::FolderPrinterOf(printer), QStringLiteral("Cartella"));
  EXPECT_EQ(print::DevModeOf(printer).deviceName, QStringLiteral("Cartella"));

  // The other printers: Qt's dialog, here a PDF file, replaces the folder.
  const QString file = dir.filePath(QStringLiteral("altro.pdf"));
  script.answerDialog([](QDialog& d) {
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("CStampante"));
    combo->setCurrentIndex(combo->count() - 1);
    d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
  });
  // This second answer is for Qt's dialog, which opens after the first one is accepted with its
  // last entry. Both must be queued before the call.
  script.answerPrint({true, 0, 0}, [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
  });
  ASSERT_EQ(print::PrinterDialog(1, -1, from, to), 1);
  EXPECT_EQ(print::FolderPrinterOf(printer), QString());
  EXPECT_EQ(printer.outputFileName(), file);
  // The printer is shared, so the output file is cleared again; the temporary folder it points
  // into is about to vanish.
  printer.setOutputFileName(QString());
  EXPECT_EQ(registry::removeFolderPrinter("Cartella"), registry::kOk);
}

TEST(FPvwGoto, DigitsOnlyAndTheOkFlag) {
  print::FPvwGoto dialog;
  dialog.setWindowTitle(QStringLiteral("Vai a pagina"));
  dialog.setLabel(QStringLiteral("Pagina:"));
  dialog.show();
  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Ok"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("Annulla"));
  ASSERT_TRUE(text && ok && cancel && dialog.findChild<QLabel*>(QStringLiteral("Label1")));
  EXPECT_FALSE(ok->isEnabled());
  // The letter, the minus and the blank are dropped as they are typed, leaving "123".
  Type(text, QStringLiteral("1a2-3 "));
  EXPECT_EQ(text->text(), QStringLiteral("123"));
  QTest::keyClick(text, Qt::Key_Backspace);
  Type(text, QStringLiteral("456789"));
  // Backspace left "12". Of the six digits typed next, five fit and the final 9 is refused.
  EXPECT_EQ(text->text(), QStringLiteral("1245678"));  // at most 7
  ASSERT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_TRUE(dialog.ok());
  EXPECT_EQ(dialog.value(), 1245678);
  // Shown again: cleared; "Annulla" leaves the flag off.
  dialog.show();
  EXPECT_TRUE(text->text().isEmpty());
  EXPECT_FALSE(dialog.ok());
  Type(text, QStringLiteral("5"));
  cancel->click();
  // A digit had been typed, yet the flag is off, so a caller must look at ok() before using
  // value().
  EXPECT_FALSE(dialog.ok());
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

namespace {

// Checks that each menu entry reports its key to the callback, and then the geometry of the
// preview's scroll bars. The bars' ranges are whole hundredths of the unit in which the window and
// the page are measured.
TEST(PrintPreview, MenuCommandsAndScrollBars) {
  QWidget window;
  QMenu menu;
  std::vector<QString> run;
  print::AddPreviewMenuItems(menu, window, [&](const QString& key) { run.push_back(key); });
  ASSERT_EQ(menu.actions().size(), 10);
  EXPECT_EQ(menu.actions()[8]->text(), QStringLiteral("Sc&heda..."));
  for (const char* key : {"Ksetup", "Kprint", "Kfont", "Kzoomp", "Kzoomm", "Knext", "Kprev", "Kgroup", "Kpage"})
    menu.findChild<QAction*>(QLatin1String(key))->trigger();
  EXPECT_EQ(run.size(), 9u);
  EXPECT_EQ(run[7], QStringLiteral("Kgroup"));
  window.show();
  menu.findChild<QAction*>(QStringLiteral("Kclose"))->trigger();
  EXPECT_FALSE(window.isVisible());
  // Kclose closes the window itself and never reaches the callback, so the count stays at 9.
  EXPECT_EQ(run.size(), 9u);

  print::PreviewMeasures m;
  m.innerWidth = 20;
  m.innerHeight = 15;
  m.vScrollWidth = 0.5;
  m.statusHeight = 0.8;
  m.topPanelHeight = 1;
  m.pictureLeft = 0.5;
  m.pictureTop = 1.2;
  m.pictureWidth = 21;
  m.pictureHeight = 29.7;
  const print::PreviewScrollBars bars = print::ScreenSetup(m);
  ASSERT_TRUE(bars.horizontal.placed);
  EXPECT_DOUBLE_EQ(bars.horizontal.left, 10);
  EXPECT_DOUBLE_EQ(bars.horizontal.top, 15 - 0.7);
  // The bar takes the right half of the window less the vertical bar: 20 - 10 - 0.5.
  EXPECT_DOUBLE_EQ(bars.horizontal.width, 9.5);
  EXPECT_EQ(bars.horizontal.maximum, 250);  // (1 + 21 + 0.5 - 20) x 100
  ASSERT_TRUE(bars.vertical.placed);
  EXPECT_DOUBLE_EQ(bars.vertical.left, 19.5);
  EXPECT_DOUBLE_EQ(bars.vertical.height, 15 - 1 - 0.8);
  EXPECT_EQ(bars.vertical.maximum, 1630);  // (2.4 + 29.7 - 15 - 0.8) x 100
  // The scroll value is turned back into units and subtracted: 0.5 - 250 / 100 = -2.
  EXPECT_DOUBLE_EQ(print::PictureOffset(0.5, 250), -2.0);
  // A window too small for a bar leaves it where it was; a page that fits has nothing to scroll.
  m.innerWidth = 0.8;
  m.innerHeight = 1.5;
  m.pictureWidth = 0.1;
  const print::PreviewScrollBars small = print::ScreenSetup(m);
  // By the same sums nothing is left for either bar: 0.8 - 0.4 - 0.5 = -0.1 across and 1.5 - 1 -
  // 0.8 = -0.3 down.
  EXPECT_FALSE(small.horizontal.placed);
  EXPECT_FALSE(small.vertical.placed);
}

}  // namespace
