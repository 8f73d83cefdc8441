/*
 * Drives the condition viewer through its real Qt window and checks what the user would see:
 * boxes, caption, menus, scrolling, zoom, closing and the editor requests it sends. A test fills
 * the fake list source, optionally puts a system document on disk, then shows the viewer, which
 * builds its boxes from that source; later changes to the source reach the boxes only through a
 * refresh or a menu command. Widgets are found by object name, editor requests are collected in a
 * vector, and dialogs and messages go to a script. The viewer, the current system and the settings
 * are program-wide state, so the fixture resets them around each test.
 */
#include "fake_condlist.h"
#include "print/fpvwgoto.h"
#include "print/target.h"
#include "printing/condbox.h"
#include "printing/hooks.h"
#include "printing/viewer.h"
#include "qcrecords/kinds.h"
#include "quintor/bindings.h"
#include "quintor/elements.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "seam_doubles.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rec = quintcore::records;

namespace {

using quintor::printing::CondBoxInfoRec;
using quintor::printing::CondBoxRowRec;

using quintor::AppSettings;
using quintor::CurrentSystem;
using quintor::printing::Viewer;
using ui::ScriptedPrompts;

class ViewerTest : public testing::Test {
 protected:
  // The seam double is installed before the viewer state is reset and the hooks are put in, so an
  // editor request made at any later point lands in opened. The list source is set before the
  // hooks because showing the viewer reads it.
  void SetUp() override {
    quintor::ResetShellGlobals();
    seams_ = std::make_unique<qtest::SeamsDouble>();
    seams_->editors.onOpen = [this](const quintor::ElementEditorRequest& r) { opened.push_back(r); };
    quintor::printing::ResetViewerState();
    quintor::printing::setCondLists(&lists);
    quintor::printing::InstallPrintingHooks();
  }
  // The order matters. The viewer goes first, while the list source it draws from is still set.
  // The document is closed next, because its handle is known only from CurrentSystem() and the
  // globals are reset right after.
  void TearDown() override {
    if (Viewer* v = quintor::printing::CurrentViewer()) delete v;
    if (CurrentSystem().sisHandle != 0) quintor::Docstore().CloseXFile(CurrentSystem().sisHandle);
    quintor::printing::setCondLists(nullptr);
    quintor::ResetShellGlobals();
    seams_.reset();
  }

  // A system document on disk, with its statistics flag, whose tree node
  // reads "Prova".
  void OpenSystem(bool statistics = false) {
    // The document lives in the temporary folder, which is removed with the fixture after TearDown
    // has closed the file.
    const QString path = dir.filePath(QStringLiteral("prova.qsy"));
    const QByteArray p = path.toLocal8Bit();
    const uint32_t handle = quintor::Docstore().CreateXFile(p.constData());
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
    // without a current system.
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(quintor::WriteSistemaFlags(handle, path, -1, statistics ? 1 : 0, 0));
    CurrentSystem().sisHandle = handle;
    CurrentSystem().sisPath = path;
    node.setText(0, QStringLiteral("Prova"));
    // The node is a fixture member that belongs to no tree, so the pointer stays good until after
    // TearDown.
    CurrentSystem().sisNode = &node;
  }

  Viewer* Show() {
    quintor::Reports().showViewer();
    Viewer* v = quintor::printing::CurrentViewer();
    // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return void. The
    // events are then processed so that layout and painting are settled before a test measures
    // anything.
    EXPECT_NE(v, nullptr);
    QApplication::processEvents();
    return v;
  }

  template <typename T>
  T* Child(Viewer* v, const char* name) {
    return v->findChild<T*>(QLatin1String(name));
  }
  // The kind entries all share one object name, so the "index" property is what tells them apart.
  // Null when no entry has that index.
  QAction* KindItem(Viewer* v, int k) {
    for (QAction* a : v->findChildren<QAction*>(QStringLiteral("ViewerMenuCondTypes")))
      if (a->property("index").toInt() == k) return a;
    return nullptr;
  }
  // A pixel column inside the box (from the first shown).
  int PixelIn(Viewer* v, int box) {
    // Edges are in twips, and each is the right edge of a shown box. The first box starts at 50,
    // any other at the edge before it; taking 75 off the right edge keeps the middle clear of the
    // gap. With edges 1550 and 3050 and 15 twips to the pixel, box 1 gives (1550 + 3050 - 75) / 2
    // / 15, about pixel 151.
    const auto& e = v->boxEdges();
    const double left = box == 0 ? 50 : e[size_t(box - 1)];
    return int(std::lround((left + e[size_t(box)] - 75) / 2 / v->twipsPerPixel()));
  }
  // A plain click comes first, as with a real mouse. Tests that count the requests therefore also
  // show that the single click opens nothing by itself.
  void DoubleClick(Viewer* v, int x) {
    QWidget* strip = Child<QWidget>(v, "Content");
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 40));
    QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, 40));
  }

  QTemporaryDir dir;
  QTreeWidgetItem node;
  qtest::FakeCondLists lists;
  ScriptedPrompts script;
  // Bound to script, so it must be declared after it: members are destroyed in reverse order, and
  // the scope has to end while script still exists.
  ui::ScopedPrompts scope{script};
  std::vector<quintor::ElementEditorRequest> opened;
  std::unique_ptr<qtest::SeamsDouble> seams_;
};

TEST_F(ViewerTest, NoSystemLeavesAnEmptyStripAndTheMenusOff) {
  Viewer* v = Show();
  EXPECT_EQ(v->boxCount(), 0);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Lista Condizioni [0 Condizioni]"));
  EXPECT_EQ(AppSettings().viewerMode, -1);
  // The index is streamed into the failure message, since the line alone would not tell which of
  // the 18 entries failed.
  for (int k = 1; k <= 18; ++k) EXPECT_FALSE(KindItem(v, k)->isEnabled()) << k;
  EXPECT_FALSE(KindItem(v, 0)->isVisible());
  EXPECT_FALSE(Child<QAction>(v, "ViewerMenuFindByName")->isEnabled());
  EXPECT_FALSE(Child<QAction>(v, "ViewerMenuUpdate")->isEnabled());
  EXPECT_TRUE(Child<QAction>(v, "ViewerMenuShowDisabled")->isEnabled());
  EXPECT_TRUE(Child<QAction>(v, "ViewerMenuShowStats")->isEnabled());
  EXPECT_EQ(Child<QScrollBar>(v, "HScroll")->maximum(), 0);
}

TEST_F(ViewerTest, ShowFlagsCaptionAndStateColours) {
  OpenSystem(true);
  lists.conditions = qtest::OneOfEachKind();
  // The last argument is the state: 0 for a disabled condition, 2 for a statistics one. Both are
  // left out of the first list, so 20 conditions give 18 boxes until the two menu entries are
  // switched on.
  lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Posizioni"), 40, QStringLiteral("Spenta"),
                                                  {{QStringLiteral("Punti"), {QStringLiteral("1")}}}, 0));
  lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Posizioni"), 41, QStringLiteral("Stat"),
                                                  {{QStringLiteral("Punti"), {QStringLiteral("1")}}}, 2));
  Viewer* v = Show();
  EXPECT_EQ(lists.flagsAsked.back(), 256u);  // the system keeps statistics
  EXPECT_EQ(v->boxCount(), 18);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Prova [18 Condizioni]"));
  // The maximum is the number of boxes less one, so that even the last box can be scrolled to the
  // left end: 18 boxes give 17.
  EXPECT_EQ(Child<QScrollBar>(v, "HScroll")->maximum(), 17);
  Child<QAction>(v, "ViewerMenuShowStats")->trigger();
  // The request flags add up: 256 for a system with statistics, 2 to show statistics conditions, 1
  // to show disabled ones. The first toggle thus asks for 258 and the second for 259, each
  // bringing in one more box.
  EXPECT_EQ(lists.flagsAsked.back(), 256u + 2u);
  EXPECT_EQ(v->boxCount(), 19);
  Child<QAction>(v, "ViewerMenuShowDisabled")->trigger();
  EXPECT_EQ(lists.flagsAsked.back(), 256u + 3u);
  EXPECT_EQ(v->boxCount(), 20);
  // One list held at a time.
  EXPECT_EQ(lists.openLists(), 1);

  // The last two boxes drawn in grey and blue: seen on the strip's picture.
  Child<QScrollBar>(v, "HScroll")->setValue(18);
  const QImage strip = Child<QWidget>(v, "Content")->grab().toImage();
  bool grey = false, blue = false;
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x) {
      const QColor c = strip.pixelColor(x, y);
      // The match is exact, so blended pixels at the rim of a letter do not count; one pixel of
      // the pure colour is enough.
      grey = grey || c == QColor(128, 128, 128);
      blue = blue || c == QColor(0, 0, 255);
    }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(blue);
}

TEST_F(ViewerTest, HitTestScrollAndDoubleClickOpenTheEditor) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  const QString key = QStringLiteral("Resti\\7.107");
  // The parent folder has to exist before the element's folder, and the element's folder before
  // its info item. The name written here is the one the editor request is expected to carry.
  ASSERT_EQ(quintor::Docstore().CreateFolder(CurrentSystem().sisHandle, "Resti", nullptr), 1);
  ASSERT_EQ(quintor::Docstore().CreateFolder(CurrentSystem().sisHandle, "Resti\\7.107", nullptr), 1);
  ASSERT_TRUE(quintor::WriteInfoItem(CurrentSystem().sisHandle, key, quintor::MakeInfoItem(12, QStringLiteral("I resti"))));
  Viewer* v = Show();
  const auto& edges = v->boxEdges();
  ASSERT_GE(edges.size(), 3u);
  for (size_t i = 1; i < edges.size(); ++i) EXPECT_GT(edges[i], edges[i - 1]);
  // Strict bounds: an edge itself hits nothing; the gap is the left box's.
  EXPECT_EQ(v->hitTest(0), -1);
  EXPECT_EQ(v->hitTest(1), 0);
  EXPECT_EQ(v->hitTest(edges[0]), -1);
  EXPECT_EQ(v->hitTest(edges[0] - 10), 0);
  EXPECT_EQ(v->hitTest(edges[0] + 1), 1);
  EXPECT_EQ(v->hitTest(edges.back() + 1), -1);

  // Box 6 of the list is the Resti, element 7: scrolled to box 5 it is
  // the second shown.
  Child<QScrollBar>(v, "HScroll")->setValue(5);
  // PixelIn counts from the first box shown. With the scroll at 5, box 1 on the strip is box 6 of
  // the list, whose key ends in 7.107 because element numbers start at 1.
  DoubleClick(v, PixelIn(v, 1));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].itemKey, key);
  EXPECT_EQ(opened[0].itemName, QStringLiteral("I resti"));
  EXPECT_EQ(opened[0].kindCode, rec::kKindResti);
  EXPECT_EQ(opened[0].editor, QStringLiteral("FResti"));
  EXPECT_EQ(opened[0].listView, nullptr);
  EXPECT_EQ(opened[0].caller, nullptr);
  // In the gap after the first box shown: that box (Simmetrie 6).
  const int gap = int(std::lround((v->boxEdges()[0] - 30) / v->twipsPerPixel()));
  DoubleClick(v, gap);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].itemKey, QStringLiteral("Simmetrie\\6.106"));
}

TEST_F(ViewerTest, KindMenuFindDialogAndPages) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  // A Link whose box has two pages.
  lists.conditions.insert(lists.conditions.begin() + 12,
                          qtest::MakeCondition(QStringLiteral("Link"), 30, QStringLiteral("Sequenza lunga"),
                                               {{QStringLiteral("Membri"), {QStringLiteral("a")}}}, 1, 2));
  Viewer* v = Show();
  ASSERT_EQ(v->boxCount(), 20);
  auto* scroll = Child<QScrollBar>(v, "HScroll");
  // "Tipo Condizione" "Cadenza" (item 7): the first Cadenza box is box 1.
  ASSERT_TRUE(KindItem(v, 7)->isEnabled());
  KindItem(v, 7)->trigger();
  EXPECT_EQ(scroll->value(), 1);
  // The menu's numbering is not the list's order: entry 7 leads to box 1 and entry 6 to box 11,
  // the first of the three Link boxes.
  KindItem(v, 6)->trigger();  // "Link"
  EXPECT_EQ(scroll->value(), 11);

  // Typing "se" picks the first entry in sorted order beginning with it;
  // "Ok" keeps the choice and scrolls there.
  script.answerDialog([](QDialog& d) {
    auto* names = d.findChild<QListWidget*>(QStringLiteral("CondNames"));
    ASSERT_NE(names, nullptr);
    EXPECT_NE(names->findItems(QStringLiteral("Sequenza lunga (1/2)"), Qt::MatchExactly).size(), 0);
    EXPECT_NE(names->findItems(QStringLiteral("Sequenza lunga (2/2)"), Qt::MatchExactly).size(), 0);
    QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("NameText")), QStringLiteral("se"));
    ASSERT_NE(names->currentItem(), nullptr);
    // "Sequel9" comes before "Sequenza lunga" since l sorts before n, and the match ignores case.
    // The typed text must stay "se" and not be completed to the chosen entry.
    EXPECT_EQ(names->currentItem()->text(), QStringLiteral("Sequel9"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("NameText"))->text(), QStringLiteral("se"));
    // A click copies the entry without searching again.
    QListWidgetItem* other = names->findItems(QStringLiteral("Sequenza lunga (2/2)"), Qt::MatchExactly)[0];
    names->setCurrentItem(other);
    // setCurrentItem does not emit itemClicked, so the signal is sent by hand to stand for the
    // mouse click.
    emit names->itemClicked(other);
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("NameText"))->text(), QStringLiteral("Sequenza lunga (2/2)"));
    d.findChild<QPushButton*>(QStringLiteral("OkCommand"))->click();
  });
  Child<QAction>(v, "ViewerMenuFindByName")->trigger();
  EXPECT_EQ(scroll->value(), 13);  // the second page of the Link
  // "Annulla" chooses nothing.
  scroll->setValue(0);
  script.answerDialog([](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("NameText")), QStringLiteral("pos"));
    d.findChild<QPushButton*>(QStringLiteral("CancelCommand"))->click();
  });
  Child<QAction>(v, "ViewerMenuFindByName")->trigger();
  EXPECT_EQ(scroll->value(), 0);
  // Nothing asked the user a question beyond the two dialogs answered above.
  EXPECT_EQ(script.unscripted(), 0);
}

TEST_F(ViewerTest, UnknownKindIsToldAtEveryScanAndStillCounted) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  qtest::FakeCondition odd = qtest::MakeCondition(QStringLiteral("Somme"), 50, QStringLiteral("Strana"), {});
  // Only the kind name of the page is overwritten, so the condition is sound in every other way
  // and reaches the viewer's scan like the rest.
  shell::StringToBytes(QStringLiteral("Sconosciuta"), odd.pages[0].kindName);
  lists.conditions.push_back(odd);
  Viewer* v = Show();
  EXPECT_EQ(v->boxCount(), 19);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text, QStringLiteral("Tipo di Condizione errato: Sconosciuta"));
  EXPECT_EQ(script.messages()[0].message.title, QStringLiteral("Quintor"));
  Child<QAction>(v, "ViewerMenuUpdate")->trigger();
  // One message for each scan: the first came from showing the viewer, the second from the update
  // command.
  EXPECT_EQ(script.messages().size(), 2u);
}

TEST_F(ViewerTest, RefreshKeepsTheBoxWhileItExists) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  Viewer* v = Show();
  auto* scroll = Child<QScrollBar>(v, "HScroll");
  scroll->setValue(10);
  quintor::Reports().refreshViewer();
  EXPECT_EQ(scroll->value(), 10);
  lists.conditions.resize(4);
  quintor::Reports().refreshViewer();
  EXPECT_EQ(v->boxCount(), 4);
  // Box 10 is gone once 4 remain, and the viewer goes back to the first box rather than to the
  // last one left.
  EXPECT_EQ(scroll->value(), 0);
  // Off: the refresh leaves the viewer alone.
  lists.conditions.resize(2);
  AppSettings().viewerMode = 0;
  quintor::Reports().refreshViewer();
  // The source now holds 2 conditions, so a count still at 4 shows that the list was not read
  // again.
  EXPECT_EQ(v->boxCount(), 4);
}

TEST_F(ViewerTest, HeightZoomsTheStrip) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  Viewer* v = Show();
  QWidget* strip = Child<QWidget>(v, "Content");
  const int stripHeight = strip->height();
  const int bar = Child<QScrollBar>(v, "HScroll")->height();
  EXPECT_DOUBLE_EQ(v->fontSize(), 7);
  const double widthBefore = v->boxEdges().back();
  // Doubles the strip alone, as the scroll bar keeps its height: a strip of 200 pixels with a bar
  // of 16 makes a window of 416. Twice the strip should give twice the font, from 7 to 14 points.
  v->resize(v->width(), stripHeight * 2 + bar);
  QApplication::processEvents();
  EXPECT_NEAR(v->fontSize(), 14, 0.01);
  // 14 lines of "l" and a margin, in the new font.
  QPixmap probe(1, 1);
  print::PainterTarget t(probe, print::kTwips);
  t.setFont({QStringLiteral("Arial"), v->fontSize(), false, false});
  const int expected = int(std::lround((14 * t.textHeight(QStringLiteral("l")) + 75) / v->twipsPerPixel()));
  EXPECT_EQ(strip->height(), expected);
  // The window does not keep the height it was given but takes the one that fits the whole lines
  // of the new font.
  EXPECT_EQ(v->height(), expected + bar);
  // The last edge divided by 18 is the average box width at the old font. A factor of 1.5 instead
  // of 2 leaves room for boxes that differ in width.
  EXPECT_GT(v->boxEdges()[0], widthBefore / 18 * 1.5);  // boxes grew with the font
  // Never below 2000 twips; the font never below 3 points.
  v->resize(v->width(), 10);
  QApplication::processEvents();
  EXPECT_GE(v->height() * v->twipsPerPixel(), 2000);
  // One pixel above the smallest height allowed, where the font is at its smallest: at 15 twips to
  // the pixel, 2000 twips round up to 134, and the window gets 135.
  v->resize(v->width(), int(std::ceil(2000 / v->twipsPerPixel())) + 1);
  QApplication::processEvents();
  EXPECT_GE(v->fontSize(), 3);
}

TEST_F(ViewerTest, ClosingAndKeys) {
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  ASSERT_TRUE(shell::WriteRegValue(-1, QStringLiteral("Viewer Mode")));
  // Closed by the program: the setting stays.
  Viewer* v = Show();
  quintor::Reports().unloadViewer();
  QApplication::processEvents();
  // processEvents does not carry out deferred deletions, so they are sent explicitly; until then
  // the viewer object could still exist.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(quintor::printing::CurrentViewer(), nullptr);
  int16_t stored = 0;
  ASSERT_TRUE(shell::ReadRegValue(stored, QStringLiteral("Viewer Mode")));
  EXPECT_EQ(stored, -1);
  EXPECT_EQ(AppSettings().viewerMode, -1);

  // F5 goes to the open editor.
  QLineEdit editor;
  editor.show();
  shell::editorPlacement().currentEditor = &editor;
  int f5 = 0;
  // Watches the editor only. The key is sent to the strip, so a count of 1 means the viewer passed
  // it on. Returning false lets the editor handle the event as usual.
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) ++*n;
      return false;
    }
  } counter(&f5);
  editor.installEventFilter(&counter);
  v = Show();
  QTest::keyClick(Child<QWidget>(v, "Content"), Qt::Key_F5);
  EXPECT_EQ(f5, 1);
  // The editor is a local widget, so the shell must stop pointing to it before the test ends.
  shell::editorPlacement().currentEditor = nullptr;

  // Closed by the user: off and stored off.
  v->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AppSettings().viewerMode, 0);
  ASSERT_TRUE(shell::ReadRegValue(stored, QStringLiteral("Viewer Mode")));
  EXPECT_EQ(stored, 0);

  // F3 turns it off through the shell's toggle; the position is remembered.
  AppSettings().viewerMode = -1;
  v = Show();
  v->move(123, 45);
  QApplication::processEvents();
  QTest::keyClick(Child<QWidget>(v, "Content"), Qt::Key_F3);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AppSettings().viewerMode, 0);
  EXPECT_EQ(quintor::printing::CurrentViewer(), nullptr);
}

#ifdef QS_SCREENSHOTS
// Pictures of the viewer and of a page preview, drawn under Xvfb:
// QS_SCREENSHOT_DIR names the folder.
TEST_F(ViewerTest, Screenshot) {
  const QString target = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(target.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  OpenSystem();
  lists.conditions = qtest::OneOfEachKind();
  lists.conditions.push_back(qtest::MakeCondition(QStringLiteral("Posizioni"), 40, QStringLiteral("Spenta"),
                                                  {{QStringLiteral("Punti"), {QStringLiteral("1")}}}, 0));
  Viewer* v = Show();
  Child<QAction>(v, "ViewerMenuShowDisabled")->trigger();
  v->resize(1000, v->height());
  // Gives the window time to be laid out and painted at its new size before it is grabbed.
  QTest::qWait(300);
  ASSERT_TRUE(v->grab().save(target + QStringLiteral("/viewer.png")));
  script.answerDialog([&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("NameText")), QStringLiteral("pu"));
    QTest::qWait(200);
    d.grab().save(target + QStringLiteral("/find.png"));
  });
  Child<QAction>(v, "ViewerMenuFindByName")->trigger();
  print::FPvwGoto number;
  number.setWindowTitle(QStringLiteral("Vai a pagina"));
  number.setLabel(QStringLiteral("Numero della pagina:"));
  number.show();
  QTest::keyClicks(number.findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("12"));
  QTest::qWait(200);
  ASSERT_TRUE(number.grab().save(target + QStringLiteral("/goto.png")));

  // A preview page: the kind label and boxes of three conditions.
  print::ImageTarget page(21, 12, 110);
  CondListRec list{};
  lists.getCondList(1, list, 3);
  double x = 1;
  CondIndexRec index{0, 0};
  // Ends after three conditions, or sooner when getCondAt answers 0 because the list has no more.
  for (int i = 0; i < 3 && lists.getCondAt(list, index) != 0; ++i) {
    CondBoxInfoRec info{};
    lists.getCondBoxInfo(list, info);
    const QString kind = quintor::printing::BoxText(info.kindName);
    const auto label = quintor::printing::MeasureKindLabel(page, kind, int(info.kindRow), 1);
    quintor::printing::DrawKindLabel(page, kind, x, 1, int(info.kindRow), label.width, 1, true);
    const auto size = quintor::printing::MeasureCondBox(page, lists, list, info);
    quintor::printing::DrawCondBox(page, lists, list, info, x + label.width + 0.2, 1, size, {});
    // Of the 0.8 added, 0.2 is the space already left between label and box, so 0.6 remains before
    // the next label.
    x += label.width + size.width + 0.8;
    lists.getNextIndex(list, index);
  }
  // This list was asked for by the test itself and not by the viewer, so the test must give it
  // back.
  lists.deleteCondList(list);
  ASSERT_TRUE(page.image().save(target + QStringLiteral("/preview.png")));
}
#endif

}  // namespace
