/*
 * Checks the prompt layer, the screen pointer guards and the wait window. Some tests install a
 * ScriptedPrompts through ScopedPrompts, queue answers, call the ui functions and then read back
 * what the script recorded. Others open real Qt widgets and drive them from zero-delay timers,
 * which fire once the modal call or the step loop handles events. The pointer and the default
 * locale belong to the whole process, so those tests set a known start or put the old value back.
 */
#include "ui/pointer.h"
#include "ui/prompt.h"
#include "ui/waitwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::ScriptedPrompts;

// A style word is a sum of three parts: buttons, icon and default button. 21 is 16 + 5, a critical
// icon with Retry and Cancel; 3 + 32 + 256 is Yes, No, Cancel with a question icon and the second
// button as default.
TEST(Prompt, StyleWordsGiveButtonsIconAndDefault) {
  const struct {
    int style;
    Buttons buttons;
    Icon icon;
    // Counted from zero, so 256 gives 1 and 512 gives 2.
    int def;
  } cases[] = {
      {0, Buttons::Ok, Icon::None, 0},
      {16, Buttons::Ok, Icon::Critical, 0},
      {21, Buttons::RetryCancel, Icon::Critical, 0},
      {36, Buttons::YesNo, Icon::Question, 0},
      {48, Buttons::Ok, Icon::Exclamation, 0},
      {64 + 1, Buttons::OkCancel, Icon::Information, 0},
      {3 + 32 + 256, Buttons::YesNoCancel, Icon::Question, 1},
      {2 + 512, Buttons::AbortRetryIgnore, Icon::None, 2},
  };
  for (const auto& c : cases) {
    const ui::Message m = ui::messageFromStyle(QStringLiteral("t"), c.style, QStringLiteral("T"));
    EXPECT_EQ(m.buttons, c.buttons) << c.style;
    EXPECT_EQ(m.icon, c.icon) << c.style;
    EXPECT_EQ(m.defaultButton, c.def) << c.style;
  }
}

TEST(Prompt, ScriptRecordsEachBoxAndPlaysBackItsAnswers) {
  // The script comes before the scope that refers to it: locals are destroyed in reverse, so the
  // scope ends first.
  ScriptedPrompts script;
  ui::ScopedPrompts scope(script);
  ui::setApplicationTitle(QStringLiteral("Quintor"));
  script.answer(Answer::No);
  script.answer(Answer::Cancel);
  // Answers are played in the order queued. No is among the buttons of style 3, and Cancel, the
  // next one, among those of style 5.
  EXPECT_EQ(ui::msgBox(QStringLiteral("Vuoi salvare?"), 3 + 32), Answer::No);
  EXPECT_EQ(ui::msgBox(QStringLiteral("Riprovo?"), 5, QStringLiteral("Stampa")), Answer::Cancel);
  // Nothing queued: Enter on the default button.
  EXPECT_EQ(ui::msgBox(QStringLiteral("Sicuro?"), 4 + 256), Answer::No);
  // A queued answer the box does not offer is not played.
  script.answer(Answer::Retry);
  // Style 0 offers Ok alone, so the queued Retry cannot be played and the default button answers.
  EXPECT_EQ(ui::msgBox(QStringLiteral("Fatto")), Answer::Ok);

  const auto boxes = script.messages();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].message.text, QStringLiteral("Vuoi salvare?"));
  EXPECT_EQ(boxes[0].message.title, QStringLiteral("Quintor"));  // no title: the program's
  EXPECT_EQ(boxes[0].message.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(boxes[0].message.icon, Icon::Question);
  EXPECT_EQ(boxes[1].message.title, QStringLiteral("Stampa"));
  EXPECT_EQ(boxes[1].answer, Answer::Cancel);
  // "Sicuro?" and "Fatto" are the two that fell back on their default button.
  EXPECT_EQ(script.unscripted(), 2);
  // The Retry that was not played has left the queue as well, so it cannot answer a later box.
  EXPECT_EQ(script.pending(), 0u);
}

TEST(Prompt, ScriptAnswersFileFontPrintAndFormRequests) {
  ScriptedPrompts script;
  ui::ScopedPrompts scope(script);
  script.answerPath(QStringLiteral("/tmp/a.qsy"));
  script.answerPath(QString());
  ui::FileRequest open;
  open.title = QStringLiteral("Apri");
  open.filter = QStringLiteral("Sistemi (*.qsy)");
  EXPECT_EQ(ui::prompts().openFile(open, nullptr), QStringLiteral("/tmp/a.qsy"));
  EXPECT_EQ(ui::prompts().saveFile(open, nullptr), QString());
  EXPECT_FALSE(ui::prompts().chooseFont({}, nullptr).has_value());

  QDialog form;
  // The record takes its name from the object name and its title from the window title; both are
  // checked below.
  form.setObjectName(QStringLiteral("FTest"));
  form.setWindowTitle(QStringLiteral("Prova"));
  auto* ok = new QPushButton(QStringLiteral("Ok"), &form);
  ok->setObjectName(QStringLiteral("OkButton"));
  // 7 is neither Accepted (1) nor Rejected (0), so getting it back proves that the form's own
  // result code came through.
  QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(7); });
  // The queued function receives the running form and finds the button by its object name; without
  // the name set above, findChild would return null.
  script.answerDialog([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("OkButton"))->click(); });
  EXPECT_EQ(ui::prompts().execDialog(form), 7);
  EXPECT_FALSE(form.isVisible());
  // A form nobody drives closes without a choice.
  EXPECT_EQ(ui::prompts().execDialog(form), int(QDialog::Rejected));

  const auto& r = script.records();
  // Open, save, font and two runs of the form, in the order of the calls.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(r[0].file.filter, QStringLiteral("Sistemi (*.qsy)"));
  EXPECT_EQ(r[1].kind, ScriptedPrompts::Kind::SaveFile);
  EXPECT_EQ(r[2].kind, ScriptedPrompts::Kind::Font);
  EXPECT_EQ(r[3].kind, ScriptedPrompts::Kind::Dialog);
  EXPECT_EQ(r[3].name, QStringLiteral("FTest"));
  EXPECT_EQ(r[3].title, QStringLiteral("Prova"));
  // The font request and the second run of the form had nothing queued.
  EXPECT_EQ(script.unscripted(), 2);
}

TEST(Prompt, QtBoxesOfferTheButtonsInItalianAndAnswerTheOnePressed) {
  ui::QtPrompts qt;
  QStringList seen;
  // Queued before the box opens, because message() does not return until a button is pressed. The
  // timer fires inside the box's own event loop, when it is the active modal widget.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The texts are gathered in a loop of their own, before the click that ends the box.
    for (QAbstractButton* b : box->buttons()) seen << b->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("No")) b->click();
  });
  const ui::Message m = ui::messageFromStyle(QStringLiteral("Vuoi salvare?"), 3 + 32, QStringLiteral("Quintor"));
  EXPECT_EQ(qt.message(m, nullptr), Answer::No);
  // The order in which the box lists its buttons is not under test, so the texts are compared
  // sorted.
  seen.sort();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Annulla"), QStringLiteral("No"), QStringLiteral("Sì")}));
}

// A folder holding a compound document, whose type reads "Memorizzazione
// documento composto OLE2" in Italian: the names stay in sight beside it.
TEST(Prompt, FileDialogKeepsTheNamesInSightBesideALongType) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"riduttori.qmr", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0')},
               {"spoglio.qtl", QByteArray(512, 'x')},
               {"storico.qav", QByteArray(128, 'y')}};
  for (const auto& f : files) {
    QFile out(dir.filePath(QString::fromLatin1(f.name)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes);
  }
  // A default-constructed QLocale copies the current default, which is put back at the end.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  {
    // The inner block destroys the dialog before the locale changes back. The path names a file,
    // so the dialog opens on that file's folder.
    QFileDialog dialog(nullptr, QStringLiteral("Apri"), dir.filePath(QStringLiteral("spoglio.qtl")));
    // Only Qt's own dialog has the child named "treeView" looked up below; a native one has no
    // such widget.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    ui::FitFileDialog(dialog);
    dialog.show();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    // The file model reads the folder in the background, so the rows arrive some time after
    // show(). Three files were written, hence three rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 3; }, 20000));
    // Column 2 is the type, the long text that competes with the names for room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->index(0, 2, details->rootIndex()).data().isValid(); }));
    QApplication::processEvents();
    QHeaderView* header = details->header();
    // The longest name in the view's own font, plus 24 pixels, is the least the column may
    // measure.
    const int nameWidth = QFontMetrics(details->font()).horizontalAdvance(QStringLiteral("riduttori.qmr")) + 24;
    EXPECT_GE(header->sectionSize(0), nameWidth);
    // A negative position would mean that the view has scrolled the start of the names out on the
    // left; the next check does the same for the right edge.
    EXPECT_GE(header->sectionViewportPosition(0), 0);
    EXPECT_LE(header->sectionViewportPosition(0) + header->sectionSize(0), details->viewport()->width());
  }
  QLocale::setDefault(before);
}

TEST(Pointer, GuardsPutBackThePointerTheyFoundOnEveryWayOut) {
  ui::setScreenPointer(ui::Pointer::Default);
  // With early true the function returns while the guard is alive; with false it also goes through
  // a nested guard. Both ways must end on the pointer found at the start.
  auto job = [](bool early) {
    ui::Hourglass busy;
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Hourglass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    if (early) return 1;
    {
      ui::ScopedPointer normal(ui::Pointer::Default);  // a dialog inside the job
      // Default means no override cursor at all, not an arrow laid over the hourglass.
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Hourglass);
    return 0;
  };
  job(true);
  EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
  // Null here means that Qt's stack of override cursors is empty again, so no guard left an entry
  // behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  job(false);
  EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitWindow, TheAnnullaButtonSetsTheCancelFlagThatStopsTheJob) {
  ui::WaitWindow wait(QStringLiteral("Stampa in corso..."));
  EXPECT_EQ(wait.cancelButton()->text(), QStringLiteral("&Annulla"));
  wait.start();
  EXPECT_TRUE(wait.isVisible());
  EXPECT_TRUE(wait.isModal());
  int units = 0;
  while (wait.step()) {
    // The click is posted, not made directly, so it takes effect only if step() lets the event
    // loop run.
    if (++units == 3) QTimer::singleShot(0, wait.cancelButton(), &QPushButton::click);
    // Keeps the loop from running forever should the cancel flag never be seen.
    ASSERT_LT(units, 1000);
  }
  EXPECT_TRUE(wait.cancelled());
  // The click may be delivered some steps after it was posted, so 3 is a lower bound.
  EXPECT_GE(units, 3);
  wait.finish();
  EXPECT_FALSE(wait.isVisible());

  // With false as the third argument the button's text has no mnemonic.
  ui::WaitWindow plain(QStringLiteral("Ricerca..."), nullptr, false);
  EXPECT_EQ(plain.cancelButton()->text(), QStringLiteral("Annulla"));
  plain.start();
  plain.close();  // closing it asks the job to stop as well
  EXPECT_TRUE(plain.cancelled());
}

}  // namespace
