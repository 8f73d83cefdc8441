// The checkers' main window, slip window and win search, driven through
// their named controls on the offscreen platform.
#include "checker/faskched.h"
#include "checker/fmain.h"
#include "checker/fsearch.h"
#include "checker/fstampaschede.h"
#include "docstore.h"
#include "fixture.h"
#include "window_fixture.h"
#include "registry/registry.h"
#include "ui/prompt.h"
#include "ui/scaling.h"

#include "ui/dde.h"
#include "ui/desktop.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

using namespace checker;
using namespace ctest;
using ui::ScriptedPrompts;

// Runs the checker's main window through its work once per game: registration at start-up, opening
// and refusing files, slips and their marks, the win search, help, the splitter and the execute
// channel. The helper here reads a class key's default value from the registry for the start-up
// test. The other tests write a file, open it and compare the window's state with values worked
// out apart from it, such as mark positions or a brute force count of wins. Prompts are scripted
// ahead of the action that raises them, and the script is cleared where a later step counts
// messages afresh.
bool classesDefault(const std::string& path, std::string& out) {
  registry::Key key;
  if (registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), path, key) != registry::kOk) return false;
  registry::Value v;
  if (registry::getValue(key, "", v) != registry::kOk) return false;
  out.assign(v.data.begin(), v.data.end());
  return true;
}

TEST_P(WindowTest, StartUpRegistersTheOpenVerbAndLeavesTheFileCommandsOff) {
  const std::string prog = game().progId;
  // Must be the same path that the fixture hands to FMain, since the window registers the program
  // path it was given.
  const std::string exe = std::string("/opt/suite/") + game().programFile;
  const std::pair<std::string, std::string> expected[] = {
      {game().extension, prog},
      {prog, game().typeDescription},
      {prog + "\\DefaultIcon", exe},
      {prog + "\\Shell\\Open\\Command", exe},
      {prog + "\\Shell\\Open\\ddeexec", "\"Open\" \"%1\""},
      {prog + "\\Shell\\Open\\ddeexec\\Application", game().programFile},
      {prog + "\\Shell\\Open\\ddeexec\\Topic", "System"},
  };
  for (const auto& [key, value] : expected) {
    std::string v;
    ASSERT_TRUE(classesDefault(key, v)) << key;
    EXPECT_EQ(v, value) << key;
  }
  registry::Key k;
  // Start-up must not leave verbs for New or Print, nor a key named after the program id below the
  // extension.
  for (const std::string& absent : {prog + "\\Shell\\New", prog + "\\Shell\\Print", std::string(game().extension) + "\\" + prog})
    EXPECT_NE(registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), absent, k), registry::kOk) << absent;

  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title));
  // The about command has a different object name in the two games, so it is looked up by game
  // here and in the about test.
  const QString info = totogol() ? QStringLiteral("MInfo") : QStringLiteral("Info");
  for (const QString& on : {QStringLiteral("FileApri"), QStringLiteral("FileEsci"), QStringLiteral("GuidaInLinea"), info,
                            QStringLiteral("Open"), QStringLiteral("Help")})
    EXPECT_TRUE(w().findChild<QAction*>(on)->isEnabled()) << on.toStdString();
  // These commands need an open file, a slip or hits, and nothing has been opened yet.
  for (const char* off : {"FileClose", "FileEsportaColonnare", "SchedaPrima", "RicercaVincite", "CloseAll", "Prev",
                          "Next", "First", "Last", "At", "DelSched", "Search", "SNext", "DelSpo"})
    EXPECT_FALSE(action(off)->isEnabled()) << off;
  for (const char* menu : {"MenuScheda", "MenuSpoglio", "MenuFinestre"})
    EXPECT_FALSE(w().findChild<QMenu*>(QLatin1String(menu))->menuAction()->isEnabled()) << menu;
  EXPECT_TRUE(action("DelSearch")->isSeparator());
  EXPECT_EQ(action("GuidaInLinea")->text(), QString::fromUtf8(game().helpCaption));
}

TEST_P(WindowTest, OpensByTheDialogAndByTheExecuteChannel) {
  const QString p = write(sample());
  script.answerPath(p);
  action("FileApri")->trigger();
  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title) + QLatin1Char(' ') + p);
  // The slot count is checked along with the tree because the tree's top level shows just the two
  // contests.
  EXPECT_EQ(w().slotCount(), 2 + 3 + 2 + 1);
  ASSERT_EQ(w().TreeView1->topLevelItemCount(), 2);
  EXPECT_EQ(w().TreeView1->topLevelItem(0)->text(0), QLatin1String(kC1));
  // A node carries its full key, contest and system joined by a backslash; node() and slipWindow()
  // are asked for the same text.
  EXPECT_EQ(w().TreeView1->topLevelItem(0)->child(1)->data(0, kKeyRole).toString(), QStringLiteral("%1\\Beta").arg(kC1));
  EXPECT_TRUE(action("RicercaVincite")->isEnabled());
  EXPECT_TRUE(action("DelSpo")->isEnabled());
  // Export stays off although a file is open, as no slip window has been opened.
  EXPECT_FALSE(action("FileEsportaColonnare")->isEnabled());
  EXPECT_EQ(action("DelSched")->toolTip(), QStringLiteral("Elimina &scheda"));
  EXPECT_EQ(action("EliminaScheda")->text(), QStringLiteral("Elimina &scheda"));

  // "Apri" closes the shown file before asking: a cancel leaves none.
  script.answerPath(QString());
  action("FileApri")->trigger();
  EXPECT_FALSE(w().file().isOpen());
  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title));
  EXPECT_EQ(w().TreeView1->topLevelItemCount(), 0);
  EXPECT_FALSE(action("FileClose")->isEnabled());

  // Of several paths the last that opens stays open; "Print" does nothing.
  const QString other = write({ContestDef{kC2, true, {SystemDef{"Solo", {col(1)}}}}}, "altro");
  // The verb is accepted in lower case too. The first path opens, the missing one gives a message,
  // and the third replaces the first; the call still reports true in spite of the failure in the
  // middle.
  EXPECT_TRUE(w().Execute(QStringLiteral("\"open\" \"%1\" \"%2\" \"%3\"").arg(p, qfile("manca.spo"), other)));
  EXPECT_EQ(w().file().path(), other);
  EXPECT_TRUE(w().file().isOpen());
  // Counts over the whole test so far, so it also shows that the cancelled dialog and the two good
  // paths raised no message.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], QStringLiteral("Impossibile aprire ") + qfile("manca.spo"));
  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title) + QLatin1Char(' ') + other);
  // The verb is accepted but leaves the open file as it was, although its argument names another
  // existing file.
  EXPECT_TRUE(w().Execute(QStringLiteral("\"Print\" \"%1\"").arg(p)));
  EXPECT_EQ(w().file().path(), other);
  action("FileClose")->trigger();
  EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title));
}

// With nothing configured and nothing chosen before, the open dialog
// starts in the suite's data folder, whatever the working folder is.
TEST_P(WindowTest, TheFirstOpenDialogStartsInTheDataFolder) {
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  // Set before the dialog is asked for, and put back straight after it, so that the changed folder
  // affects just this one request.
  qputenv("XDG_DATA_HOME", QFile::encodeName(qfile("share")));
  const QString data = qfile("share/quintor-suite");
  ASSERT_TRUE(QDir().mkpath(data));
  // An empty path is a cancel; the test needs the recorded request, not an opened file.
  script.answerPath(QString());
  action("FileApri")->trigger();
  qputenv("XDG_DATA_HOME", old);
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(script.records()[0].file.folder, data);
  EXPECT_TRUE(script.records()[0].file.fileName.isEmpty());
}

// A long contest name fits the tree panel whole: nothing is hidden past
// its right edge.
TEST_P(WindowTest, TheTreeShowsLongNamesWhole) {
  const QString p = write({ContestDef{"Concorso 51 del 28-12-2004", true, {SystemDef{"Sistema di prova", {col(1)}}}}});
  ASSERT_TRUE(w().Execute(ui::OpenCommandFor({p})));
  const int before = w().findChild<QWidget*>(QStringLiteral("Picture1"))->width();
  QTreeWidget* tree = w().TreeView1;
  // The system's name is a child item and takes up width only once its contest is expanded. The
  // events are then processed so that a pending layout is done before anything is measured.
  tree->expandAll();
  QApplication::processEvents();
  EXPECT_GE(w().findChild<QWidget*>(QStringLiteral("Picture1"))->width(), before);
  for (QTreeWidgetItem* item : {tree->topLevelItem(0), tree->topLevelItem(0)->child(0)}) {
    const QRect text = tree->visualItemRect(item);
    // Works out the width a name needs from its depth: one indentation for a contest, two for a
    // system, then the icon and the text. The second check uses the item's actual left edge
    // instead.
    const int needed = tree->indentation() * (item->parent() ? 2 : 1) + tree->iconSize().width() +
                       tree->fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_LE(needed, tree->viewport()->width()) << item->text(0).toStdString();
    EXPECT_LE(text.left() + tree->fontMetrics().horizontalAdvance(item->text(0)), tree->viewport()->width());
  }
  // A scroll range of zero means that the content does not reach past the viewport.
  EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
}

// The open dialog proposes the configured results-check file, else the
// name it had last.
TEST_P(WindowTest, TheOpenDialogProposesTheConfiguredFile) {
  const QString p = write(sample());
  registry::Key k;
  const std::string key = std::string("Software\\Ardeno\\") + game().settingsProduct + "\\1.0\\Directory";
  ASSERT_EQ(registry::createKey(registry::Key::root(registry::Hive::CurrentUser), key, k), registry::kOk);
  // With this value in place the first dialog must propose p. It is deleted before the second
  // dialog, which proposes p again as the name it had last, even though the first was cancelled.
  // The second is answered with the other file, so the third proposes that one.
  ASSERT_EQ(registry::setString(k, "Spoglio", p.toStdString()), registry::kOk);
  script.answerPath(QString());
  action("FileApri")->trigger();
  ASSERT_EQ(registry::deleteValue(k, "Spoglio"), registry::kOk);
  const QString other = write(sample(), "altro");
  script.answerPath(other);
  action("FileApri")->trigger();
  script.answerPath(QString());
  action("FileApri")->trigger();
  std::vector<QString> proposed;
  // The script records other kinds of prompt as well, so the file dialogs are picked out before
  // their proposals are compared in order.
  for (const auto& r : script.records())
    if (r.kind == ScriptedPrompts::Kind::OpenFile) {
      proposed.push_back(r.file.fileName);
      EXPECT_TRUE(r.file.filter.isEmpty());
    }
  EXPECT_EQ(proposed, (std::vector<QString>{p, p, other}));
}

TEST_P(WindowTest, EveryRefusedFileGivesItsMessageAndStaysAsItWas) {
  // A well-formed file of the other game must be refused by this one, with the same text as a file
  // that is in use.
  const Game& foreign = totogol() ? TotocalcioGame() : TotogolGame();
  const QString other = qfile("altro.spo");
  ASSERT_TRUE(ctest::WriteSpoglio(foreign, other.toStdString(), {ContestDef{kC1, true, {SystemDef{"A", {}}}}}));
  const QString empty = write({}, "vuoto");
  const QString p = write(sample());
  // Taken after p has been written and kept until the loop is over, so that the window meets a
  // file already held elsewhere.
  const uint32_t held = OpenXFile(p.toStdString().c_str(), 0, 0);  // another program has it
  ASSERT_NE(held, 0u);
  const std::pair<QString, QString> cases[] = {
      {qfile("manca.spo"), QStringLiteral("Impossibile aprire ") + qfile("manca.spo")},
      {other, other + QStringLiteral(" è un file non valido o in uso da altre applicazioni.")},
      {p, p + QStringLiteral(" è un file non valido o in uso da altre applicazioni.")},
      {empty, empty + QStringLiteral(" non contiene sviluppi")},
  };
  for (const auto& [path, text] : cases) {
    // Lets the count below apply to this case alone.
    script.clear();
    // The bytes are compared after the attempt, to show that a refusal writes nothing to the file.
    // This covers the foreign, the held and the empty file as well as the missing one.
    const std::vector<uint8_t> before = ctest::FileBytes(path.toStdString());
    script.answerPath(path);
    action("FileApri")->trigger();
    ASSERT_EQ(script.messages().size(), 1u) << path.toStdString();
    const ui::Message m = script.messages()[0].message;
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
    EXPECT_EQ(m.buttons, ui::Buttons::Ok);
    EXPECT_EQ(m.title, QString::fromUtf8(ui::applicationTitle().toUtf8()));
    EXPECT_EQ(ctest::FileBytes(path.toStdString()), before);
    EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title));
    EXPECT_FALSE(action("FileClose")->isEnabled());
  }
  CloseXFile(held);
}

TEST_P(WindowTest, TheSlipWindowShowsEachSlip) {
  openSample();
  const QString alfa = QStringLiteral("%1\\Alfa").arg(kC1);
  FStampaSchede* s = doubleClick(alfa);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->windowTitle(), alfa);
  // The tag on a system's node holds the number of the slip its window shows, and is emptied when
  // that window closes, as the end of this test checks.
  EXPECT_EQ(node(alfa)->data(0, kTagRole).toString(), QStringLiteral("1"));
  EXPECT_EQ(s->curSched, 1);
  EXPECT_EQ(s->lastSched, 3);
  EXPECT_EQ(status(), QStringLiteral("Scheda: 1/ 3"));
  EXPECT_EQ(label(s, QStringLiteral("LInfo")), QStringLiteral("Scheda: 1/ 3"));
  EXPECT_EQ(label(s, QStringLiteral("LData")), QStringLiteral("15-02-2004"));
  EXPECT_EQ(label(s, QStringLiteral("TeamName_0")), QStringLiteral("Casa 1"));
  // Home names sit at even indexes and guest names at odd ones, so match n has its guest at 2n -
  // 1: with 13 matches the last label would be TeamName_25.
  EXPECT_EQ(label(s, QStringLiteral("TeamName_%1").arg(2 * game().matches - 1)),
            QStringLiteral("Ospite %1").arg(game().matches));
  // Contest 7: Totogol shows the units only, Totocalcio both digits.
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("Picture2_0"))->isVisible(), !totogol());
  EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("Picture2_1"))->isVisible());

  // The marks of the first slip's columns, against the columns themselves.
  std::vector<QPoint> expected;
  // The first slip holds columns 0 to 3. The expected points are listed column by column, since
  // marks() is compared in order as well as in content.
  for (int c = 0; c < 4; ++c) {
    const Col k = col(c);
    if (totogol()) {
      int h = 0;
      for (uint8_t n : k.values) {
        // Numbers above 15 go to the second half of the column, 210 further right, and start again
        // at the top. For example 16 in column 0 lies at 2866 + 210 = 3076 and 1806. The values
        // are sorted, so once h is 1 it can stay so for the rest of the column.
        if (n > 15) h = 1;
        expected.emplace_back(2866 + 420 * c + 210 * h, 1806 + 210 * ((n - 1) % 15));
      }
    } else {
      for (int m = 0; m < 13; ++m)
        for (int j = 0; j < 3; ++j)
          if (k.values[size_t(m)] & (1 << j)) expected.emplace_back(2886 + 600 * c + 180 * j, 1701 + 210 * m);
    }
  }
  EXPECT_EQ(s->marks(), expected);
  if (totogol()) {
    const Col k = col(0);  // 8 numbers: 4 on the first line, 4 on the second
    QString first = QStringLiteral("1:  ");
    QString second;
    // For column 0 the lines read "1:  01  04  07  10  " and "13  16  19  22  ", with two digits
    // per number and two blanks after it.
    for (size_t i = 0; i < k.values.size(); ++i)
      (i < 4 ? first : second) += QStringLiteral("%1  ").arg(k.values[i], 2, 10, QLatin1Char('0'));
    EXPECT_EQ(label(s, QStringLiteral("Label1_0")), first);
    EXPECT_EQ(label(s, QStringLiteral("Label1_1")), second);
    // A Totogol column has three labels, so index 12 is the first label of the fifth column, while
    // this slip has four.
    EXPECT_EQ(label(s, QStringLiteral("Label1_12")), QString());  // column 5 is not on this slip
  } else {
    // Seed 0 puts a double on the first match, so the label must show "1X" and not a single sign.
    const Col k = col(0);
    QString m0;
    for (int j = 0; j < 3; ++j)
      if (k.values[0] & (1 << j)) m0 += QLatin1Char("1X2"[j]);
    EXPECT_EQ(label(s, QStringLiteral("Label1_0")), m0);
  }
  EXPECT_FALSE(s->crossed());
  Shot(&w(), totogol() ? "quintally-slip" : "ternally-slip");

  // Slip 2 is annulled: the cross and the restore command.
  action("Next")->trigger();
  EXPECT_EQ(s->curSched, 2);
  EXPECT_TRUE(s->crossed());
  EXPECT_EQ(action("EliminaScheda")->text(), QStringLiteral("Ripristina &scheda"));
  EXPECT_EQ(action("DelSched")->toolTip(), QStringLiteral("Ripristina &scheda"));
  action("SchedaUltima")->trigger();
  EXPECT_EQ(s->curSched, 3);
  EXPECT_FALSE(s->crossed());
  EXPECT_EQ(action("EliminaScheda")->text(), QStringLiteral("Elimina &scheda"));
  EXPECT_EQ(int(s->marks().size()) > 0, true);
  // The third slip holds columns 8 and 9 of ten. The third place starts at label 2 * 3 = 6 in
  // Totogol and 2 * 13 = 26 in Totocalcio, and must be blank rather than keep the text of the slip
  // shown before.
  EXPECT_EQ(label(s, totogol() ? QStringLiteral("Label1_6") : QStringLiteral("Label1_26")), QString());  // column 3 is empty
  action("Next")->trigger();  // already the last
  EXPECT_EQ(s->curSched, 3);
  action("First")->trigger();
  EXPECT_EQ(status(), QStringLiteral("Scheda: 1/ 3"));

  // "Seleziona": a slip in range loads; another number is refused.
  script.answerDialog([](QDialog& d) {
    Shot(&d, "faskched");
    auto& a = static_cast<FAskSched&>(d);
    EXPECT_EQ(a.IScheda->text(), QStringLiteral(" 1"));
    // With three slips 9 is out of range: the message appears and the dialog stays open for
    // another try. The text "3x" is then taken as 3, so trailing letters do not matter.
    a.IScheda->setText(QStringLiteral("9"));
    d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    EXPECT_TRUE(d.isVisible());
    a.IScheda->setText(QStringLiteral("3x"));
    d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  });
  action("SelezionaScheda")->trigger();
  EXPECT_EQ(s->curSched, 3);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], QStringLiteral("Inserire un numero compreso tra 1 e 3"));

  // "Chiudi Tutte" with three windows leaves none and empties the panel.
  doubleClick(QStringLiteral("%1\\Beta").arg(kC1));
  doubleClick(QStringLiteral("%1\\Gamma").arg(kC2));
  EXPECT_EQ(w().mdi->subWindowList().size(), 3);
  action("CloseAll")->trigger();
  EXPECT_TRUE(w().mdi->subWindowList().isEmpty());
  EXPECT_EQ(status(), QString());
  EXPECT_EQ(node(alfa)->data(0, kTagRole).toString(), QString());
}

// A stored system with more columns per slip than the slip has room for,
// and a damaged Totogol record of 30 numbers.
TEST_P(WindowTest, OversizedSlipsAreDrawnWithinTheSlip) {
  std::vector<Col> cols;
  for (int i = 0; i < 9; ++i) cols.push_back(col(i));
  if (totogol()) {
    Col all;
    for (int n = 1; n <= 30; ++n) all.values.push_back(uint8_t(n));
    // Replaces the first column by one with more numbers than a generated column has, to reach the
    // limit on the numbers drawn.
    cols[0] = all;
  }
  // Nine columns on one slip, with contest number 123, which is wider than the two digits shown.
  write({ContestDef{kC1, true, {SystemDef{"Largo", cols, 9, 123}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(qfile(std::string("spoglio") + game().extension))));
  FStampaSchede* s = doubleClick(QStringLiteral("%1\\Largo").arg(kC1));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->curSched, 1);
  for (const QPoint& m : s->marks()) {
    // The bound is the left edge just past the last place on the slip: six columns of 420 in
    // Totogol, so 5386, and four of 600 in Totocalcio, so 5286.
    EXPECT_LT(m.x(), totogol() ? 2866 + 420 * 6 : 2886 + 600 * 4);
  }
  if (totogol()) {
    // 14 numbers at most: 4, 5 and 5 on the three lines.
    EXPECT_EQ(label(s, QStringLiteral("Label1_2")).count(QStringLiteral("  ")), 5);
    EXPECT_EQ(s->marks().size() > 14, true);  // the other columns' marks
  }
  // Contest 123 shows its last two digits.
  EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("Picture2_0"))->isVisible());
}

TEST_P(WindowTest, TheWinSearchListsTheHitsOfTheBruteForce) {
  openSample();
  // Low classes are ticked too, so that the search finds several hits to step through; scope 0
  // covers the systems of both contests.
  search(winBoxes(), totogol() ? std::vector<int>{3, 4, 5, 6, 7, 8} : std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13}, 0);
  ASSERT_TRUE(w().searchState().done);

  // The brute force: every stored, not annulled column of every system.
  std::vector<std::tuple<QString, int, int, int, uint32_t>> expected;
  // Walks contests, systems, columns and classes in rising order. The window's hits are compared
  // as a sequence, so this nesting also fixes the order in which they must be listed.
  for (const ContestDef& c : sample())
    for (const SystemDef& s : c.systems) {
      const QString key = QString::fromStdString(c.name + "\\" + s.name);
      for (size_t i = 0; i < s.columns.size(); ++i) {
        if (s.columns[i].annulled) continue;
        std::vector<uint32_t> classes(size_t(game().classes), 0);
        // One stored column can score in several classes, so its points are counted per class, and
        // a class with a count becomes one hit with that number of wins.
        for (int p : ctest::SinglePoints(game(), s.columns[i], winEntries())) ++classes[size_t(p)];
        for (int k = 0; k < game().classes; ++k)
          if (classes[size_t(k)] && w().searchState().column.classes[k])
            expected.emplace_back(key, int(i) / s.perSlip, int(i) % s.perSlip + 1, k, classes[size_t(k)]);
      }
    }
  std::vector<std::tuple<QString, int, int, int, uint32_t>> found;
  for (const Hit& h : w().hits()) found.emplace_back(h.system, h.slipIndex, h.position, h.points, h.wins);
  ASSERT_EQ(found, expected);
  // Two empty lists would compare equal, and the steps below read the first hit.
  ASSERT_FALSE(found.empty());

  // The tree holds a class node per system and class, with the hits below.
  for (const Hit& h : w().hits()) {
    QTreeWidgetItem* hit = node(h.key());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(0), h.nodeText());
    EXPECT_EQ(hit->data(0, kTagRole).toString(), QStringLiteral("SearchTag"));
    // The levels are system, class, hit: a hit's parent is the class node and its grandparent the
    // system's.
    EXPECT_EQ(hit->parent(), node(ClassKey(h.system, h.points)));
    EXPECT_EQ(hit->parent()->parent(), node(h.system));
  }
  // The first hit is shown on its slip with its win data.
  const Hit first = w().hits()[0];
  FStampaSchede* s = w().slipWindow(first.system);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->curSched, first.slipIndex + 1);
  EXPECT_EQ(label(s, QStringLiteral("LVincita")),
            QStringLiteral("Gruppo: %1\nPunti: %2\nVincite: %3").arg(first.position).arg(first.points).arg(first.wins));
  EXPECT_EQ(w().TreeView1->currentItem(), node(first.key()));
  w().TreeView1->expandAll();
  Shot(&w(), totogol() ? "quintally-search" : "ternally-search");

  // Stepping through every hit, then the end.
  for (size_t i = 1; i < w().hits().size(); ++i) {
    // A step can lead into another system, so the slip window is looked up again by the hit's own
    // system instead of reusing the first one.
    action("SNext")->trigger();
    ASSERT_EQ(w().selectedHit(), int(i));
    FStampaSchede* shown = w().slipWindow(w().hits()[i].system);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->curSched, w().hits()[i].slipIndex + 1);
    EXPECT_EQ(w().TreeView1->currentItem(), node(w().hits()[i].key()));
  }
  script.clear();
  action("ProssimaVincita")->trigger();
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text, QStringLiteral("Nessun'altra colonna"));
  EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Information);

  // A double click on a hit node shows that hit.
  const Hit third = w().hits()[std::min<size_t>(2, w().hits().size() - 1)];
  emit w().TreeView1->itemDoubleClicked(node(third.key()), 0);
  EXPECT_EQ(w().selectedHit(), int(std::min<size_t>(2, w().hits().size() - 1)));

  // "Annulla Ricerca" clears the hits and their nodes.
  action("AnnullaRicerca")->trigger();
  EXPECT_TRUE(w().hits().empty());
  EXPECT_EQ(node(ClassKey(first.system, first.points)), nullptr);
  EXPECT_EQ(node(first.system)->childCount(), 0);
  EXPECT_EQ(label(s, QStringLiteral("LVincita")), QString());
  script.clear();
  // With no hits the command gives a different message from the one at the end of a list.
  action("ProssimaVincita")->trigger();
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].message.text, QStringLiteral("Nessuna colonna"));
}

TEST_P(WindowTest, TheSearchDialogChecksItsEntriesAndTheScope) {
  openSample();
  QStringList partial = winBoxes();
  // One blank box is enough for the column to count as incomplete.
  partial[2] = QString();
  QStringList outOfRange = winBoxes();
  outOfRange[1] = QStringLiteral("31");
  struct Case {
    QStringList boxes;
    std::vector<int> classes;
    int scope;
    QString select;  // tree node selected first
    QString message;
  };
  std::vector<Case> cases = {
      {partial, {8}, 0, QString(), QStringLiteral("Colonna Incompleta")},
      {winBoxes(), {}, 0, QString(), QStringLiteral("Nessun Punteggio")},
      {winBoxes(), {8}, 1, QLatin1String(kC1), QStringLiteral("Selezionare Spoglio")},
      {winBoxes(), {8}, 2, QStringLiteral("%1\\Alfa").arg(kC1), QStringLiteral("Selezionare Concorso")},
  };
  if (totogol()) cases.push_back({outOfRange, {8}, 0, QString(), QStringLiteral("Inserire un numero compreso tra 1 e 30")});
  for (const Case& c : cases) {
    script.clear();
    // Done before the dialog opens, since the scope is checked against the current item of the
    // tree.
    if (!c.select.isEmpty()) w().TreeView1->setCurrentItem(node(c.select));
    script.answerDialog([&](QDialog& d) {
      auto& f = static_cast<FSearch&>(d);
      for (int i = 0; i < c.boxes.size(); ++i) f.TPron[size_t(i)]->setText(c.boxes[i]);
      for (QCheckBox* b : f.BPoints) b->setChecked(false);
      for (int k : c.classes) f.BPoints[size_t(k)]->setChecked(true);
      f.RType[c.scope]->setChecked(true);
      d.findChild<QPushButton*>(QStringLiteral("cmdRicerca"))->click();
      // A refused entry can leave the dialog up. It is then cancelled here, as otherwise the
      // trigger would not return.
      if (d.isVisible()) d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    });
    action("RicercaVincite")->trigger();
    ASSERT_FALSE(script.messages().empty()) << c.message.toStdString();
    EXPECT_EQ(script.messages()[0].message.text, c.message);
    EXPECT_EQ(script.messages()[0].message.icon, ui::Icon::Exclamation);
    EXPECT_TRUE(w().hits().empty());
  }

  // A remembered void Totogol entry shows "N" again.
  if (totogol()) {
    QStringList withVoid = winBoxes();
    withVoid[3] = QStringLiteral("N");
    // A completed dialog first, so that the next one has entries to remember; that one is
    // cancelled after its boxes have been read.
    search(withVoid, {8}, 0);
    script.answerDialog([](QDialog& d) {
      EXPECT_EQ(static_cast<FSearch&>(d).TPron[3]->text(), QStringLiteral("N"));
      EXPECT_EQ(static_cast<FSearch&>(d).TPron[0]->text(), QStringLiteral("1"));
      d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    });
    action("RicercaVincite")->trigger();
  }
}

TEST_P(WindowTest, ASearchIsReusedOnlyOverTheSameSystems) {
  openSample();
  // Class 0 is included, so that systems without a win still give hits and the scope can be read
  // from them.
  const std::vector<int> all = totogol() ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
                                         : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Scope 2 over one contest, then the other: the second runs.
  w().TreeView1->setCurrentItem(node(QLatin1String(kC1)));
  search(winBoxes(), all, 2);
  ASSERT_FALSE(w().hits().empty());
  for (const Hit& h : w().hits()) EXPECT_TRUE(h.system.startsWith(QLatin1String(kC1)));
  // The column and classes stay the same and just the selected contest changes. If the first
  // result were kept, the hits would still begin with the other contest's name.
  w().TreeView1->setCurrentItem(node(QLatin1String(kC2)));
  search(winBoxes(), all, 2);
  ASSERT_FALSE(w().hits().empty());
  for (const Hit& h : w().hits()) EXPECT_TRUE(h.system.startsWith(QLatin1String(kC2))) << h.system.toStdString();

  // Scope 1 follows the selected system, whichever of its nodes is selected.
  const QString beta = QStringLiteral("%1\\Beta").arg(kC1);
  w().TreeView1->setCurrentItem(node(beta));
  search(winBoxes(), all, 1);
  ASSERT_FALSE(w().hits().empty());
  for (const Hit& h : w().hits()) EXPECT_EQ(h.system, beta);
  // Copied because the next searches may rebuild the list, while its key is used to find the node
  // again.
  const Hit kept = w().hits().back();
  // Selects a hit node two levels below Beta; the search must still take Beta as its system.
  w().TreeView1->setCurrentItem(node(kept.key()));
  // Puts a mark on the node itself. A node built anew would have the same key but not this mark,
  // which tells a reused result from a repeated search.
  node(kept.key())->setData(0, Qt::UserRole + 9, QStringLiteral("visto"));
  search(winBoxes(), all, 1);  // reused: the very same nodes stay
  ASSERT_NE(node(kept.key()), nullptr);
  EXPECT_EQ(node(kept.key())->data(0, Qt::UserRole + 9).toString(), QStringLiteral("visto"));
  // A reused search still goes back to its first hit, although the last one was selected.
  EXPECT_EQ(w().TreeView1->currentItem(), node(w().hits()[0].key()));
  // Deleting a system since the open makes the same scope-1 search run again.
  w().file().setChanged();
  search(winBoxes(), all, 1);
  ASSERT_NE(node(kept.key()), nullptr);
  EXPECT_EQ(node(kept.key())->data(0, Qt::UserRole + 9).toString(), QString());
  const QString gamma = QStringLiteral("%1\\Gamma").arg(kC2);
  w().TreeView1->setCurrentItem(node(gamma));
  search(winBoxes(), all, 1);
  for (const Hit& h : w().hits()) EXPECT_EQ(h.system, gamma);
}

TEST_P(WindowTest, CancellingTheSearchLeavesNoHits) {
  std::vector<Col> many;
  // Enough columns for the search to be still at work when the timer's call comes.
  for (int i = 0; i < 3000; ++i) many.push_back(col(i));
  write({ContestDef{kC1, true, {SystemDef{"Molti", many, 4}}}});
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(qfile(std::string("spoglio") + game().extension))));
  // Queued before the search starts. It fires once the running search lets events through, and by
  // then the wait window must exist.
  QTimer::singleShot(0, [this] {
    auto* wait = w().findChild<QDialog*>(QStringLiteral("FWaitRicerca"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Ricerca"));
    EXPECT_EQ(wait->findChild<QLabel*>(QStringLiteral("lSystem"))->text(), QStringLiteral("%1 - Molti").arg(kC1));
    // The frame's close box is refused and cancels too.
    wait->close();
    EXPECT_TRUE(wait->isVisible());
  });
  std::vector<int> all;
  for (int k = 0; k < game().classes; ++k) all.push_back(k);
  // With class 0 among the classes a finished search would have hits, so an empty list shows that
  // the cancel took effect.
  search(winBoxes(), all, 0);
  EXPECT_TRUE(w().hits().empty());
  EXPECT_FALSE(w().searchState().done);
  EXPECT_EQ(node(QStringLiteral("%1\\Molti").arg(kC1))->childCount(), 0);
  EXPECT_TRUE(messages().empty());  // not even "Nessuna colonna"
}

TEST_P(WindowTest, HelpAboutAndTheSplitter) {
  // Help by the context of the checkers, from the help folder.
  QDir(dir_.path()).mkpath(QStringLiteral("help/") + QFileInfo(QString::fromUtf8(game().helpFile)).completeBaseName().toLower());
  const QString page = QStringLiteral("%1/help/%2/500.html")
                           .arg(dir_.path(), QFileInfo(QString::fromUtf8(game().helpFile)).completeBaseName().toLower());
  { QFile f(page); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("<html></html>"); }
  qputenv("QUINTOR_HELP_DIR", QFile::encodeName(dir_.path() + QStringLiteral("/help")));
  action("Help")->trigger();
  qunsetenv("QUINTOR_HELP_DIR");
  // Guards the reads of back() below, which need at least one record.
  ASSERT_FALSE(script.records().empty());
  EXPECT_EQ(script.records().back().kind, ScriptedPrompts::Kind::HelpPage);
  EXPECT_EQ(script.records().back().name, QUrl::fromLocalFile(page).toString());

  QString about;
  script.answerDialog([&](QDialog& d) {
    // The text is copied out while the dialog exists; it is compared after the dialog has closed.
    about = d.findChild<QLabel*>(QStringLiteral("Data"))->text();
    d.findChild<QPushButton*>(QStringLiteral("AppInfoOk"))->click();
  });
  action(totogol() ? "MInfo" : "Info")->trigger();
  EXPECT_EQ(about, QString::fromUtf8(game().product) + QStringLiteral(" Version %1.%2 Rev. %3\n")
                                                         .arg(CHECKER_VERSION_MAJOR)
                                                         .arg(CHECKER_VERSION_MINOR)
                                                         .arg(CHECKER_VERSION_PATCH) +
                       QString::fromUtf8(game().comments));

  // The splitter widens the tree panel by the drag, never below nothing.
  QWidget* panel = w().findChild<QWidget*>(QStringLiteral("Picture1"));
  QWidget* bar = w().findChild<QWidget*>(QStringLiteral("Picture2"));
  const int before = panel->width();
  // Sends the event straight to the bar, with a global position that matches the local one, so no
  // real pointer is involved.
  auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton);
  mouse(QEvent::MouseMove, 41, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, 41, Qt::NoButton);
  // A press at 1 and a move to 41 is a drag of 40. The check reads the panel's maximum width,
  // which does not wait for the layout to give the panel its new size.
  EXPECT_EQ(panel->maximumWidth(), before + 40);
  mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
  mouse(QEvent::MouseMove, -5000, Qt::LeftButton);
  EXPECT_EQ(panel->maximumWidth(), 0);
}

// The boxes of the winning column take only what the game's column holds.
TEST_P(WindowTest, TheWinningColumnBoxesFilterTheirKeys) {
  openSample();
  script.answerDialog([this](QDialog& d) {
    auto& f = static_cast<FSearch&>(d);
    // Delivers the key directly to the box, so the result does not depend on which window has the
    // focus.
    auto type = [](QWidget* box, int key, const QString& text) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
      QApplication::sendEvent(box, &press);
    };
    QLineEdit* first = f.TPron[0];
    first->setFocus();
    // The box may open with an entry in it, which would change what the keys below can add.
    first->clear();
    if (totogol()) {
      type(first, Qt::Key_A, QStringLiteral("a"));
      type(first, Qt::Key_1, QStringLiteral("1"));
      type(first, Qt::Key_2, QStringLiteral("2"));
      type(first, Qt::Key_3, QStringLiteral("3"));
      // The letter is dropped, 1 and 2 are taken, and 3 is refused because the box already holds
      // two digits.
      EXPECT_EQ(first->text(), QStringLiteral("12"));
      type(f.TPron[7], Qt::Key_N, QStringLiteral("n"));
      EXPECT_EQ(f.TPron[7]->text(), QStringLiteral("N"));
      // After "N" a digit is refused, so a void entry cannot be mixed with a number; it has to be
      // removed with Backspace first.
      type(f.TPron[7], Qt::Key_5, QStringLiteral("5"));
      EXPECT_EQ(f.TPron[7]->text(), QStringLiteral("N"));
      type(f.TPron[7], Qt::Key_Backspace, QString());
      EXPECT_EQ(f.TPron[7]->text(), QString());
    } else {
      // In Totocalcio the key 3 enters the double's place as an X, a lower-case n becomes "N", and
      // 7 leaves the box blank.
      type(first, Qt::Key_3, QStringLiteral("3"));
      EXPECT_EQ(first->text(), QStringLiteral("X"));
      type(f.TPron[1], Qt::Key_N, QStringLiteral("n"));
      EXPECT_EQ(f.TPron[1]->text(), QStringLiteral("N"));
      type(f.TPron[2], Qt::Key_7, QStringLiteral("7"));
      EXPECT_EQ(f.TPron[2]->text(), QString());
    }
    d.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
    EXPECT_TRUE(f.bIsCancel);
  });
  // The toolbar's command opens the same dialog as the menu's "RicercaVincite".
  action("Search")->trigger();
  EXPECT_TRUE(w().hits().empty());
  EXPECT_TRUE(messages().empty());
}

// The execute channel itself: another client opens a file by the verb the
// shell writes.
TEST_P(WindowTest, TheExecuteChannelOpensAFileForAnotherProgram) {
  const QString p = write(sample());
  // The process id in the name keeps test programs that run at the same time from answering for
  // one another.
  const QString application = QStringLiteral("checkertest%1").arg(::getpid());
  ASSERT_TRUE(w().StartDdeServer(application));
  ui::DdeResult result = ui::DdeResult::Failed;
  std::atomic<bool> answered{false};
  // The client needs a thread of its own: its call waits for an answer that this thread has to
  // give. The result is written before the flag is set and read after the join, so the two threads
  // do not touch it at once.
  std::thread client([&] {
    result = ui::DdeExecute(application, QStringLiteral("\"Open\" \"%1\"").arg(p));
    answered = true;
  });
  // The server answers from the event loop; the client's own waits are bounded.
  while (!answered) QApplication::processEvents(QEventLoop::AllEvents, 10);
  client.join();
  EXPECT_EQ(result, ui::DdeResult::Accepted);
  EXPECT_EQ(w().file().path(), p);
}

// What another start hands over reaches the checker whole, and a path
// in any letters of the file system opens: a quote, blanks at either end,
// letters of the documents' code page and letters outside it.
TEST_P(WindowTest, AnyPathAFileSystemAllowsIsHandedOverAndOpensWhole) {
  const std::string ext = game().extension;
  // The file that a path cut at its quote or trimmed would open instead.
  write(sample(), "x");
  write(sample(), "y");
  // Makes both nested folders at once; the last two names below are written into them.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Città/ελληνικά 漢字")));
  // The third name looks like the end of one quoted argument and the start of the next, so a
  // parser that split it there would see two paths.
  const std::vector<std::string> names = {"x\"y", " y ", "x\"\" \"y", "Città/spoglio", "Città/ελληνικά 漢字/σύστημα 表"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const QString p = write(sample(), name.c_str());
    ASSERT_TRUE(QFile::exists(p));
    // The path goes through the same quoting that a second start uses, so this tests that
    // OpenCommandFor and Execute agree on how a quote inside a path is written.
    EXPECT_TRUE(w().Execute(ui::OpenCommandFor({p})));
    EXPECT_TRUE(messages().empty()) << (messages().empty() ? std::string() : messages().front().toStdString());
    EXPECT_TRUE(w().file().isOpen());
    EXPECT_EQ(w().file().path(), p);
    EXPECT_EQ(w().windowTitle(), QString::fromUtf8(game().title) + QLatin1Char(' ') + p);
    // It is that file the checker holds.
    bool held = false;
    // Lists this process's open descriptors, whose links name the files behind them. The window
    // could show the right path while holding a different file, and this would tell.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
      held = held || fd.symLinkTarget() == p;
    EXPECT_TRUE(held);
    ASSERT_NE(node(QStringLiteral("%1\\Alfa").arg(kC1)), nullptr);
    // Closes the file so that the next name starts with none open and cannot pass on the strength
    // of this one.
    action("FileClose")->trigger();
  }
}

// An item of a contest that is empty or a folder is no system: opening it
// says so, and no slip window is left.
TEST_P(WindowTest, AnItemThatHoldsNoSystemSaysSoAndOpensNoSlip) {
  const QString p = write(sample());
  {
    // Adds the two odd items to the store directly, below the first contest. The file must be
    // closed again before the window opens it, since a file held elsewhere is refused.
    const uint32_t f = OpenXFile(p.toStdString().c_str(), 0, 0);
    ASSERT_NE(f, 0u);
    ASSERT_EQ(CreateItem(f, (std::string(kC1) + "\\Vuoto").c_str(), nullptr, 0, nullptr), 1);
    ASSERT_EQ(CreateFolder(f, (std::string(kC1) + "\\Cartella").c_str(), nullptr), 1);
    CloseXFile(f);
  }
  ASSERT_TRUE(w().Execute(QStringLiteral("\"Open\" \"%1\"").arg(p)));
  for (const char* name : {"Vuoto", "Cartella"}) {
    SCOPED_TRACE(name);
    const QString key = QStringLiteral("%1\\%2").arg(QLatin1String(kC1), QLatin1String(name));
    script.clear();
    // Null here means that the node exists but no slip window came up; a missing node would fail
    // inside doubleClick().
    EXPECT_EQ(doubleClick(key), nullptr);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], key + QStringLiteral(" è un file non valido o in uso da altre applicazioni."));
    EXPECT_TRUE(w().mdi->subWindowList().isEmpty());
    // The tag stays empty, so the node is not left marked as having a slip on show.
    EXPECT_EQ(node(key)->data(0, kTagRole).toString(), QString());
  }
  // A real system still opens.
  EXPECT_NE(doubleClick(QStringLiteral("%1\\Alfa").arg(kC1)), nullptr);
}

// The parameters are pointers to the two game descriptions, so the tests compare games by id and
// not by copy. The product name becomes the test's suffix; GoogleTest needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Games, WindowTest, ::testing::Values(&TotogolGame(), &TotocalcioGame()),
                         [](const auto& info) { return std::string(info.param->product); });

}  // namespace
