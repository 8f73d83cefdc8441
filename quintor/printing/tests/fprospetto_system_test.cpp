// "Anteprima Prospetto" over a real system document: the font, the printer
// and the zoom chosen are kept in the system's "layoutProspetto" and come
// back the next time; a system document left closed is opened again when
// the window stops.
#include "engine_system.h"
#include "pdftext.h"
#include "print/printers.h"
#include "printing/fprospetto.h"
#include "quintor/document.h"
#include "quintor/reports.h"
#include "quintor/sistema.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace {

using qtest::Child;
using namespace quintor;
using printing::FProspetto;

// The stored record: i16 zoom index, i16 size, i16 bold, i16 italic,
// then the font's name in 33 bytes.
struct StoredLayout {
  int16_t mode = 0, size = 0, bold = 0, italic = 0;
  QString name;
};
StoredLayout Decode(const QByteArray& b) {
  StoredLayout l;
  if (b.size() != 41) return l;
  char raw[41];
  std::memcpy(raw, b.constData(), sizeof raw);
  std::memcpy(&l.mode, raw, 2);
  std::memcpy(&l.size, raw + 2, 2);
  std::memcpy(&l.bold, raw + 4, 2);
  std::memcpy(&l.italic, raw + 6, 2);
  l.name = QString::fromLatin1(raw + 8, int(qstrnlen(raw + 8, 33)));
  return l;
}

class ProspettoSystem : public qtest::EngineSystemTest {
 protected:
  void SetUp() override {
    EngineSystemTest::SetUp();
    writeSystem();
    PrintMode() = 1;
    Riepilogo() = BuildRiepilogo(true);
    Riepilogo().sistemaName = QStringLiteral("calcolo.qsy");
  }
  void TearDown() override {
    QPrinter& p = print::CurrentPrinter();
    p.setOutputFileName(QString());
    p.setPageOrientation(QPageLayout::Portrait);
    EngineSystemTest::TearDown();
  }
  static void click(QWidget& w, const char* key) { Child<QToolButton>(w, QString::fromLatin1(key))->click(); }
  static QAction* item(QWidget& w, const char* name) { return Child<QAction>(w, QString::fromLatin1(name)); }
  static QString panel(QWidget& w, const char* name) { return Child<QLabel>(w, QString::fromLatin1(name))->text(); }
  QByteArray stored(const QString& name = QStringLiteral("layoutProspetto")) {
    QByteArray b;
    return ReadWholeItem(doc(), name, b, 1 << 16) ? b : QByteArray();
  }
};

// Menus, zoom to either end, a font and a printer chosen (and a font
// dialog cancelled), all kept in the system document.
TEST_F(ProspettoSystem, FontPrinterAndZoomKeptInTheSystem) {
  ASSERT_EQ(int(sis().layoutProspetto.mode), 2);
  prompts_.answerDialog([&](QDialog& w) {
    auto& preview = static_cast<FProspetto&>(w);
    EXPECT_EQ(panel(w, "panelZoom"), QStringLiteral("75%"));
    QStringList file, vista;
    for (QAction* a : Child<QMenu>(w, QStringLiteral("FileMenu"))->actions()) file << a->text();
    for (QAction* a : Child<QMenu>(w, QStringLiteral("VistaMenu"))->actions()) vista << a->text();
    EXPECT_EQ(file, (QStringList{QStringLiteral("&Imposta Stampante..."), QStringLiteral("&Stampa..."),
                                 QStringLiteral("&Chiudi")}));
    EXPECT_EQ(vista, (QStringList{QStringLiteral("&Carattere..."), QStringLiteral("&Ingrandisci"),
                                  QStringLiteral("&Riduci"), QStringLiteral("Pagina &Successiva"),
                                  QStringLiteral("Pagina &Precedente"), QStringLiteral("Pa&gina")}));
    // One page: neither page button, neither page item.
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Knext"))->isEnabled());
    EXPECT_FALSE(item(w, "NextPageVisualizza")->isEnabled());
    EXPECT_FALSE(item(w, "PrevPageVisualizza")->isEnabled());

    // Down to 25% from the menu: the button and its item go off, and one
    // more press does nothing.
    item(w, "ZoomMMenu")->trigger();
    click(w, "Kzoomm");
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.25);
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kzoomm"))->isEnabled());
    EXPECT_FALSE(item(w, "ZoomMMenu")->isEnabled());
    preview.command(QStringLiteral("Kzoomm"));
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 0.25);
    for (int i = 0; i < 4; ++i) click(w, "Kzoomp");
    EXPECT_DOUBLE_EQ(preview.zoomFactor(), 1.5);
    EXPECT_FALSE(Child<QToolButton>(w, QStringLiteral("Kzoomp"))->isEnabled());
    EXPECT_FALSE(item(w, "ZoomPMenu")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>(w, QStringLiteral("Kzoomm"))->isEnabled());
    // At 150% the page passes the window: the bars move the picture.
    auto* bar = Child<QScrollBar>(w, QStringLiteral("VScroll1"));
    QLabel* pct1 = Child<QLabel>(w, QStringLiteral("pct1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 100; })) << bar->maximum();
    const QPoint home = pct1->pos();
    bar->setValue(100);
    EXPECT_EQ(pct1->pos(), home - QPoint(0, 100));
    auto* across = Child<QScrollBar>(w, QStringLiteral("HScroll1"));
    ASSERT_GT(across->maximum(), 10);
    across->setValue(10);
    EXPECT_EQ(pct1->pos(), home - QPoint(10, 100));
    click(w, "Kzoomm");
    EXPECT_EQ(panel(w, "panelZoom"), QStringLiteral("100%"));
    const QImage portrait = preview.picture();
    EXPECT_GT(portrait.height(), portrait.width());

    // A font from its menu item: page 1 drawn again, in another picture.
    prompts_.answerFont(QFont(QStringLiteral("Courier New"), 14, QFont::Bold));
    item(w, "FontVisualizza")->trigger();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(panel(w, "panelPag"), QStringLiteral("Pag:  1"));
    EXPECT_NE(preview.picture(), portrait);
    // A cancelled font dialog changes nothing.
    const QImage withFont = preview.picture();
    prompts_.answerFont(std::nullopt);
    click(w, "Kfont");
    EXPECT_EQ(preview.picture(), withFont);

    // The printer turned to landscape: the page is drawn across.
    prompts_.answerPrint({true, 0, 0}, [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); });
    click(w, "Ksetup");
    EXPECT_GT(preview.picture().width(), preview.picture().height());
    EXPECT_EQ(preview.currentPage(), 1);
    // Cancelled: nothing changes.
    const QImage landscape = preview.picture();
    prompts_.answerPrint({false, 0, 0});
    item(w, "SetupFile")->trigger();
    EXPECT_EQ(preview.picture(), landscape);
    item(w, "ExitFile")->trigger();
  });
  {
    FProspetto preview;
    preview.init();
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(prompts_.unscripted(), 0);
  ASSERT_TRUE(SaveSistema(sis().sisPath));
  const StoredLayout after = Decode(stored());
  EXPECT_EQ(after.mode, 3);
  EXPECT_EQ(after.size, 14);
  EXPECT_EQ(after.bold, -1);
  EXPECT_EQ(after.italic, 0);
  EXPECT_EQ(after.name, QStringLiteral("Courier New"));

  // The next opening starts from them; closing at once changes nothing.
  const QByteArray kept(reinterpret_cast<const char*>(&sis().layoutProspetto), 41);
  prompts_.answerDialog([&](QDialog& w) {
    EXPECT_EQ(panel(w, "panelZoom"), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(static_cast<FProspetto&>(w).zoomFactor(), 1.0);
    click(w, "Kclose");
  });
  {
    FProspetto preview;
    preview.init();
  }
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&sis().layoutProspetto), 41), kept);
}

// The system document closed while the preview is open: cancelling the
// print stops the window, which opens the document again.
TEST_F(ProspettoSystem, ClosedSystemReopenedWhenThePrintIsCancelled) {
  const QString pdf = file(QStringLiteral("annullato.pdf"));
  bool stopSeen = false;
  prompts_.answerDialog([&](QDialog& w) {
    CloseStorage(sis().sisHandle);
    ASSERT_EQ(doc(), 0u);
    prompts_.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("FProspettoStop") && top->isVisible()) {
          stopSeen = true;
          top->findChild<QPushButton*>(QStringLiteral("Annulla"))->click();
        }
    });
    click(w, "Kprint");
  });
  FProspetto preview;
  preview.init();
  EXPECT_TRUE(stopSeen);
  EXPECT_FALSE(preview.isVisible());
  EXPECT_FALSE(QFileInfo::exists(pdf) && QFileInfo(pdf).size() > 0);
  ASSERT_NE(doc(), 0u);
  EXPECT_FALSE(stored(QStringLiteral("flags")).isEmpty());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A second print asked while one runs starts no second loop: one printer
// dialog, and the file holds each page once.
TEST_F(ProspettoSystem, OnePrintLoopAtATime) {
  const QString pdf = file(QStringLiteral("una.pdf"));
  prompts_.answerDialog([&](QDialog& w) {
    auto& preview = static_cast<FProspetto&>(w);
    prompts_.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
    prompts_.answerPrint({true, 0, 0}, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
    int asked = 0;
    QTimer::singleShot(0, [&] {
      ++asked;
      preview.command(QStringLiteral("Kprint"));
    });
    click(w, "Kprint");
    EXPECT_EQ(asked, 1);
    click(w, "Kclose");
  });
  FProspetto preview;
  preview.init();
  int dialogs = 0;
  for (const auto& r : prompts_.records())
    if (r.kind == ui::ScriptedPrompts::Kind::Print) ++dialogs;
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(prompts_.pending(), 1u);
  EXPECT_EQ(qtest::PdfPageCount(pdf), 1);
}

}  // namespace
