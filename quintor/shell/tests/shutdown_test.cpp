// The end of the run: every open system is closed, asked about in memory
// mode, and Cancel keeps the program going.
#include "fixture.h"

#include "quintor/commands.h"
#include "quintor/document.h"
#include "quintor/fmainmdi.h"
#include "quintor/sistema.h"
#include "shell/settings.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace {

using namespace quintor;
using qtest::ShellTest;

class ShutdownTest : public ShellTest {
 protected:
  // The filter keeps the records whose buttons are Yes, No and Cancel, so plain notices do not
  // count as questions. They come out in the order they were shown and as copies, so clearing the
  // prompts later does not touch a list already taken.
  std::vector<ui::ScriptedPrompts::Record> questions() const {
    std::vector<ui::ScriptedPrompts::Record> out;
    for (const auto& r : prompts_.messages())
      if (r.message.buttons == ui::Buttons::YesNoCancel) out.push_back(r);
    return out;
  }
};

TEST_F(ShutdownTest, InMemoryModeEachModifiedSystemIsAskedAboutAndCancelStopsTheShutdown) {
  useMemoryMode(true);
  const QString a = file(QStringLiteral("a.qsy"));
  const QString b = file(QStringLiteral("b.qsy"));
  const QString c = file(QStringLiteral("c.qsy"));
  for (const QString& p : {a, b, c}) NewSistema(p, tree_.get());
  // a and c hold changes, b does not.
  SetMemFileModified(FindMemFile(a), -1);
  SetMemFileModified(FindMemFile(c), -1);
  // Answers are queued before the call and used up in the order of the questions. Closing starts
  // with c, the system created last, and works back to a, so swapping these two lines would stop
  // the shutdown at c.
  prompts_.answer(ui::Answer::No);      // c: dropped
  prompts_.answer(ui::Answer::Cancel);  // a: the shutdown stops
  EXPECT_FALSE(QuitApplication());
  const auto asked = questions();
  ASSERT_EQ(asked.size(), 2u) << "b is closed without a question";
  EXPECT_EQ(asked[0].message.text, QStringLiteral("Vuoi salvare il sistema c.qsy ?"));
  EXPECT_EQ(asked[0].message.title, QStringLiteral("Quintor"));
  EXPECT_EQ(asked[0].message.icon, ui::Icon::Question);
  EXPECT_EQ(asked[1].message.text, QStringLiteral("Vuoi salvare il sistema a.qsy ?"));
  // Cancel does not undo the closings already made: c and b are gone, while a stays open and
  // current and the engine has not been told to quit.
  EXPECT_EQ(treeKeys(), QStringList{CanonicalPath(a)});
  EXPECT_EQ(sis().sisPath, CanonicalPath(a));
  EXPECT_TRUE(engine_.callsOf("quit").empty());
  EXPECT_FALSE(QFileInfo::exists(c)) << "No drops the changes";

  // Asked again, Yes saves it to disk before it closes.
  prompts_.clear();
  // The cancelled attempt left the modified mark of a in place, so one question is expected again.
  prompts_.answer(ui::Answer::Yes);
  EXPECT_TRUE(QuitApplication());
  EXPECT_EQ(questions().size(), 1u);
  EXPECT_TRUE(treeKeys().isEmpty());
  EXPECT_EQ(sis().sisHandle, 0u);
  EXPECT_TRUE(qtest::DocumentFree(a));
  // Yes is -1 here. Memory mode had written nothing to disk for a, so finding the magic in the
  // file shows that the save took place.
  EXPECT_EQ(FileHasMagic(a, kMagicSistema), -1);
  EXPECT_EQ(engine_.callsOf("quit").size(), 1u);
}

TEST_F(ShutdownTest, AnUntitledSystemAsksItsNameAndAFailedSaveStopsTheShutdown) {
  useMemoryMode(true);
  NewCommand();
  ASSERT_EQ(sis().sisNode->text(0), QStringLiteral("SisCond1.qsy"));
  ASSERT_TRUE(IsUntitledSistema());
  SetMemFileModified(sis().sisHandle, -1);
  prompts_.answer(ui::Answer::Yes);
  prompts_.answerPath(QString());  // the name is not given: nothing saved
  // A save that fails counts like Cancel: the system keeps its node, and the next attempt can ask
  // both questions again.
  EXPECT_FALSE(QuitApplication());
  EXPECT_EQ(treeKeys().size(), 1);

  const QString named = file(QStringLiteral("mio.qsy"));
  prompts_.answer(ui::Answer::Yes);
  prompts_.answerPath(named);
  EXPECT_TRUE(QuitApplication());
  EXPECT_EQ(FileHasMagic(named, kMagicSistema), -1);
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("SisCond1.qsy"))));
}

TEST_F(ShutdownTest, InDiskModeEverySystemIsSavedAndClosedWithoutAQuestion) {
  const QString a = file(QStringLiteral("a.qsy"));
  const QString b = file(QStringLiteral("b.qsy"));
  NewSistema(a, tree_.get());
  NewSistema(b, tree_.get());
  EXPECT_TRUE(QuitApplication());
  EXPECT_TRUE(prompts_.messages().empty());
  EXPECT_TRUE(treeKeys().isEmpty());
  EXPECT_TRUE(qtest::DocumentFree(a));
  EXPECT_TRUE(qtest::DocumentFree(b));
  // The engine hears of the quit last, after whatever calls the closing of the two systems made.
  EXPECT_EQ(engine_.routines().back(), "quit");
}

TEST_F(ShutdownTest, ClosingTheMainWindowIsTheShutdownAndCancelKeepsItOpen) {
  // The mode is stored before the window loads, so that the window starts up with it.
  ASSERT_TRUE(shell::WriteMemoryMode(-1));
  FMainMDI main;
  ASSERT_TRUE(main.Load());
  ASSERT_EQ(Workspace().tree, main.TreeView);
  AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
  main.show();
  NewCommand();
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Quintor (SisCond1.qsy)"));
  SetMemFileModified(sis().sisHandle, -1);
  prompts_.clear();
  prompts_.answer(ui::Answer::Cancel);
  // QWidget::close() returns false when the close event is refused, which is how the Cancel
  // reaches the caller.
  EXPECT_FALSE(main.close());
  EXPECT_TRUE(main.isVisible());
  EXPECT_NE(sis().sisHandle, 0u);
  prompts_.answer(ui::Answer::No);
  EXPECT_TRUE(main.close());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(sis().sisHandle, 0u);
  // Two attempts to close give one quit, so the cancelled one never reached the engine.
  EXPECT_EQ(engine_.callsOf("quit").size(), 1u);
}

}  // namespace
