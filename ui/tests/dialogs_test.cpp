/*
 * Drives the confirm box, the about box and the navigation bar without a user. A test first hands
 * the script a callback, then calls the routine that opens the dialog; the callback runs while the
 * dialog is up, reads its widgets and closes it. The result is then checked together with what the
 * script recorded. The navigation bar gets its surroundings through hooks that only note their
 * calls, and it finds the open editor through the placement state shared by the whole process,
 * which the tests set and clear.
 */
#include "shell/dialogs.h"
#include "shell/placement.h"
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using shell::FConfirm;
using ui::ScriptedPrompts;

// The scope holds a reference to the script and is declared after it, so it is destroyed first and
// never refers to a script that is gone.
class Dialogs : public testing::Test {
 protected:
  // At 96 dots per inch a pixel is 15 units, which is why the positions below are written as 1875
  // / 15 or 120 * 15.
  void SetUp() override { ui::InitScreenScaleFromDpi(96, 96); }
  ScriptedPrompts script;
  ui::ScopedPrompts scope{script};
};

// sendEvent delivers the key before it returns, so the effect can be checked on the next line. No
// key release follows.
void press(QWidget* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Looks the button up by its object name, not its caption, and gives null when there is none.
QPushButton* button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(QLatin1String(name)); }

TEST_F(Dialogs, ConfirmAnswersTheCodeOfEachButton) {
  const struct {
    const char* name;
    int16_t code;
  } cases[] = {{"BYes", 1}, {"BYesForAll", 2}, {"BNo", 3}, {"BAnnull", 4}};
  for (const auto& c : cases) {
    // The callback has to be set before ShowConfirm, which returns only once the dialog is closed.
    // It may hold c by reference because it is used up within the same turn of the loop.
    script.answerDialog([&c](QDialog& d) { button(d, c.name)->click(); });
    EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Incolla"), QStringLiteral("Sostituire?"), true), c.code) << c.name;
  }
  // Closed without a button.
  script.answerDialog([](QDialog& d) { d.reject(); });
  // Rejecting the dialog without a click gives a code of its own, so a caller can tell it from BNo
  // and BAnnull.
  EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Incolla"), QStringLiteral("Sostituire?"), true), FConfirm::Closed);
  EXPECT_EQ(script.unscripted(), 0);
  ASSERT_FALSE(script.records().empty());
  EXPECT_EQ(script.records()[0].name, QStringLiteral("FConfirm"));
  EXPECT_EQ(script.records()[0].title, QStringLiteral("Incolla"));
}

TEST_F(Dialogs, ConfirmWithYesForAllTakesEnterAsYesForAllAndEscapeAsNo) {
  script.answerDialog([](QDialog& d) {
    EXPECT_TRUE(button(d, "BYesForAll")->isVisible());
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LMessage"))->text(), QStringLiteral("Il nome esiste già"));
    // The key goes to the dialog itself and not to a button, so the answer does not depend on
    // which button has the focus.
    press(&d, Qt::Key_Return);
  });
  EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Conferma"), QStringLiteral("Il nome esiste già"), true), 2);
  script.answerDialog([](QDialog& d) { press(&d, Qt::Key_Escape); });
  EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Conferma"), QStringLiteral("x"), true), 3);
}

TEST_F(Dialogs, ConfirmWithoutYesForAllPutsSiNextToNo) {
  int yesLeft = -1, yesForAllLeft = -1;
  script.answerDialog([&](QDialog& d) {
    EXPECT_FALSE(button(d, "BYesForAll")->isVisible());
    EXPECT_FALSE(button(d, "BYesForAll")->isEnabled());
    // The positions are copied out while the dialog is open, as it cannot be relied on after
    // ShowConfirm returns. They start at -1, so a callback that never ran fails the checks.
    yesLeft = button(d, "BYes")->x();
    yesForAllLeft = button(d, "BYesForAll")->x();
    press(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Conferma"), QStringLiteral("x"), false), 3);
  // 1875 units at 15 to the pixel are 125 pixels. The hidden button stands at 0, out of the way of
  // BYes.
  EXPECT_EQ(yesLeft, 1875 / 15);
  EXPECT_EQ(yesForAllLeft, 0);
}

TEST_F(Dialogs, ConfirmShowsTheNormalPointerAndPutsBackTheOneItFound) {
  ui::Hourglass busy;
  // Starts as the hourglass, the opposite of what is expected, so the check fails if the callback
  // never runs.
  ui::Pointer inside = ui::Pointer::Hourglass;
  script.answerDialog([&](QDialog& d) {
    inside = ui::screenPointer();
    button(d, "BYes")->click();
  });
  EXPECT_EQ(shell::ShowConfirm(QStringLiteral("Conferma"), QStringLiteral("x"), true), 1);
  EXPECT_EQ(inside, ui::Pointer::Default);
  EXPECT_EQ(ui::screenPointer(), ui::Pointer::Hourglass);
}

TEST_F(Dialogs, AboutBoxShowsProductVersionAndDescription) {
  shell::AboutInfo info;
  info.product = QStringLiteral("Quintor");
  info.description = QStringLiteral("Sistemi condizionati per il Totogol");
  // Only the product and the description are set here; the version between them is supplied
  // without the test's help.
  EXPECT_EQ(shell::AboutText(info), QStringLiteral("Quintor Version 1.5 Rev. 2\nSistemi condizionati per il Totogol"));
  QString data;
  script.answerDialog([&data](QDialog& d) {
    data = d.findChild<QLabel*>(QStringLiteral("Data"))->text();
    EXPECT_NE(d.findChild<QLabel*>(QStringLiteral("Image1")), nullptr);
    button(d, "AppInfoOk")->click();
  });
  shell::ShowAbout(info);
  EXPECT_EQ(data, shell::AboutText(info));
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].name, QStringLiteral("FAppInfo"));
  EXPECT_EQ(script.records()[0].title, QStringLiteral("Informazioni su..."));
  EXPECT_EQ(script.unscripted(), 0);
}

// Adds a main window with a toolbar and a navigation bar whose hooks write into the members below.
// The hooks capture this, so the bar must not outlive the fixture; TearDown drops it while the
// main window still exists.
class Navigate : public Dialogs {
 protected:
  void SetUp() override {
    // The base SetUp comes first, since the bar's positions are converted with the screen scale it
    // sets.
    Dialogs::SetUp();
    toolbar = main.addToolBar(QStringLiteral("Toolbar1"));
    main.resize(600, 400);
    main.show();
    shell::NavigateHooks hooks;
    hooks.hasCurrentSystem = [this] { return hasSystem; };
    hooks.navigateEditor = [this](const QString& key) { navigated << key; };
    hooks.openSelected = [this] { ++opened; };
    bar = std::make_unique<shell::FNavigate>(&main, toolbar, hooks);
  }
  void TearDown() override {
    bar.reset();
    // The current editor is shared state and points at a widget local to a test. Left set, it
    // would dangle into the next test.
    shell::editorPlacement().currentEditor = nullptr;
  }

  QRect screenRect() const { return bar->screen()->geometry(); }

  QMainWindow main;
  QToolBar* toolbar = nullptr;
  std::unique_ptr<shell::FNavigate> bar;
  bool hasSystem = true;
  QStringList navigated;
  int opened = 0;
};

TEST_F(Navigate, TheBarHasItsFourButtons) {
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Sfoglia"));
  EXPECT_NE(bar->findChild<QToolBar*>(QStringLiteral("NavigateBar")), nullptr);
  const char* keys[] = {"firstButton", "prevButton", "nextButton", "lastButton"};
  const char* tips[] = {"primo elemento", "precedente elemento", "successivo elemento", "ultimo elemento"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = bar->button(QLatin1String(keys[i]));
    ASSERT_NE(a, nullptr) << keys[i];
    EXPECT_EQ(a->toolTip(), QLatin1String(tips[i]));
  }
}

TEST_F(Navigate, FirstOpenedAtItsOwnersToolbarTwoWidthsFromTheRightThenWhereItWasClosedUnlessOffScreen) {
  main.move(40, 30);
  // Lets the move take effect before ShowUp, which places the bar by the toolbar's position on the
  // screen.
  QApplication::processEvents();
  bar->ShowUp();
  ASSERT_TRUE(bar->isVisible());
  const QRect first = bar->frameGeometry();
  // Where the owner stands does not matter across.
  EXPECT_EQ(first.left(), screenRect().width() - 2 * first.width());
  EXPECT_EQ(first.top(), toolbar->mapToGlobal(QPoint(0, 0)).y());
  // The whole title shows.
  EXPECT_GT(first.width(), QFontMetrics(QApplication::font()).horizontalAdvance(bar->windowTitle()) + 3 * 28);

  bar->move(120, 90);
  bar->close();
  // Closing stores the place in units, not pixels: 120 gives 1800 and 90 gives 1350. The next
  // ShowUp turns them back into the same pixels.
  EXPECT_DOUBLE_EQ(bar->lastLeft(), 120 * 15);
  EXPECT_DOUBLE_EQ(bar->lastTop(), 90 * 15);
  bar->ShowUp();
  EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(120, 90));

  // Closed off screen: it comes back at a sixth of the height and a tenth
  // of the width.
  bar->move(screenRect().width() + 50, -200);
  bar->close();
  bar->ShowUp();
  // The divisions are whole: on a screen of 800 by 800 the bar comes back at 80 across and 133
  // down.
  EXPECT_EQ(bar->frameGeometry().left(), screenRect().width() / 10);
  EXPECT_EQ(bar->frameGeometry().top(), screenRect().height() / 6);
}

TEST_F(Navigate, ButtonsNeedASystemThenStepTheEditorOrOpenTheSelection) {
  // hasCurrentSystem is asked when a button is triggered, not when the bar is built, so changing
  // the member is enough. Without a system the message is all that happens and neither hook is
  // called.
  hasSystem = false;
  bar->button(QStringLiteral("nextButton"))->trigger();
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text,
            QStringLiteral("Operazione non disponibile: occorre selezionare un sistema "));
  EXPECT_TRUE(navigated.isEmpty());
  EXPECT_EQ(opened, 0);

  hasSystem = true;
  QWidget editor;
  shell::editorPlacement().currentEditor = &editor;
  // With an editor open the hook receives the key of the button pressed, in the order of the
  // presses.
  bar->button(QStringLiteral("prevButton"))->trigger();
  bar->button(QStringLiteral("lastButton"))->trigger();
  EXPECT_EQ(navigated, (QStringList{QStringLiteral("prevButton"), QStringLiteral("lastButton")}));
  EXPECT_EQ(opened, 0);

  shell::editorPlacement().currentEditor = nullptr;
  bar->button(QStringLiteral("firstButton"))->trigger();
  bar->button(QStringLiteral("lastButton"))->trigger();
  EXPECT_EQ(opened, 2);  // whichever button
  // Still the one message from the start, so none of the four later presses complained.
  EXPECT_EQ(script.messages().size(), 1u);
}

class KeyCounter : public QWidget {
 public:
  int f5 = 0;

 protected:
  // Adds one for F5 and nothing for other keys, and does not pass the event on to the base class.
  void keyPressEvent(QKeyEvent* e) override { f5 += e->key() == Qt::Key_F5; }
};

TEST_F(Navigate, F5GoesToTheOpenEditorOrElseToTheMainWindow) {
  KeyCounter editor;
  editor.show();
  shell::editorPlacement().currentEditor = &editor;
  bar->ShowUp();
  press(bar.get(), Qt::Key_F5);
  EXPECT_EQ(editor.f5, 1);

  // Without an editor the main window's own F5 (its immediate calculation).
  shell::editorPlacement().currentEditor = nullptr;
  QAction* calc = main.addAction(QStringLiteral("Calcolo immediato"));
  calc->setShortcut(Qt::Key_F5);
  int calculations = 0;
  QObject::connect(calc, &QAction::triggered, [&calculations] { ++calculations; });
  // A window's shortcut answers only while that window is active, so the activation is processed
  // before the key is sent.
  main.activateWindow();
  QApplication::processEvents();
  press(bar.get(), Qt::Key_F5);
  EXPECT_EQ(calculations, 1);
  EXPECT_EQ(editor.f5, 1);

  // A disabled main window gets nothing.
  main.setEnabled(false);
  press(bar.get(), Qt::Key_F5);
  EXPECT_EQ(calculations, 1);
}

}  // namespace
