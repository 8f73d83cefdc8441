// The editor's main window and documents on the offscreen platform, driven
// through their named controls and scripted prompts.
#include "archive/archive_file.h"
#include "archive/frmeditcol.h"
#include "archive/frmmdi.h"
#include "archive/program.h"
#include "fixture.h"
#include "registry/registry.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QPushButton>

#include <algorithm>

#include <memory>

namespace archive::test {
namespace {

using ui::Answer;
using ui::ScriptedPrompts;

// Eight distinct numbers in ascending order, which makes a complete Totogol column. The
// damaged-archive test depends on kCol1 holding 30: it moves bit 29 of that column's mask to bit
// 31.
const std::vector<int> kCol1 = {1, 4, 9, 12, 17, 22, 25, 30};
const std::vector<int> kCol2 = {2, 3, 5, 7, 11, 13, 19, 23};

// A main window of the game, not loaded yet, answering through scripts.
struct ScriptedEditor {
  // Members are built in the order declared, so the game and the scripted prompts are in place
  // before the main window exists. They go in reverse order, so the window is destroyed while both
  // still stand.
  explicit ScriptedEditor(const GameTraits& g) : game(g) {}
  GameScope game;
  ScriptedPrompts prompts;
  ui::ScopedPrompts scoped{prompts};
  FrmMdi main;
};

// Each test here runs once per game. A test usually writes an archive to dir_, lets main_ open it,
// triggers actions by name, and then compares the window, the Doc() record, the work file and the
// archive on disk. Answers have to be queued in prompts_ before the action that asks for them.
// Totogol archives are a 128-byte header and 14-byte records; the other game's are 21-byte records
// from byte 0, so offsets in the tests branch on Totogol().
class EditorWindowTest : public EditorTest {
 protected:
  // Appended straight to base names and to the "*" of the dialog filter, so the extension has to
  // bring its own dot.
  QString Ext() const { return QString::fromLatin1(GetParam()->archiveExtension); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // For actions owned by the main window; those of a document window go through TriggerDoc. A
  // failed ASSERT leaves just this helper, and the calling test runs on.
  void Trigger(const char* name) {
    QAction* a = main_->action(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // currentSubWindow() answers even when the application is not the active one, which
  // activeSubWindow() does not promise. The result is null when no document window is current.
  FrmEditCol* Active() const { return qobject_cast<FrmEditCol*>(main_->area()->currentSubWindow()); }
  // Looks the window up at the time of the call, so after an open or a close the action goes to
  // whichever document is current by then.
  void TriggerDoc(const char* name) {
    FrmEditCol* w = Active();
    ASSERT_NE(w, nullptr);
    QAction* a = w->action(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  int Windows() const { return int(main_->area()->subWindowList().size()); }
  // A reference to the live record: setting modified through it changes what the next save or
  // close does. Flags are -1 for set and 0 for clear. Needs an open document, because the active
  // slot number is the index.
  EditDocRec& Doc() { return main_->docs()[main_->ActiveDocument()]; }
  QString Status() const { return Active()->findChild<QLabel*>(QStringLiteral("Panel1"))->text(); }

  // An archive of the game: complete, incomplete and empty columns.
  QByteArray Archive(int complete, int incomplete) const {
    // A draw carries both numbers and signs, so one list serves either game. Even positions get
    // kCol2 and odd ones kCol1: Archive(3, 0) holds kCol2, kCol1, kCol2 as contests 1, 2 and 3.
    // Expected work files elsewhere rely on this order.
    std::vector<Draw> d;
    for (int i = 0; i < complete; ++i)
      d.push_back({int16_t(i + 1), 1998, i % 2 ? kCol1 : kCol2, i % 2 ? "1X21X21X21X21" : "2222211111XXX"});
    // Three numbers of eight, or three signs of thirteen. Contests count from 50, which keeps
    // these records apart from the complete ones numbered from 1.
    for (int i = 0; i < incomplete; ++i) d.push_back({int16_t(50 + i), 1999, {1, 2, 3}, "1X2.........."});
    return Totogol() ? TotogolArchive(d) : TotocalcioArchive(d);
  }
  // The archive that saving Archive(complete, n) writes.
  QByteArray Saved(int complete) const { return Archive(complete, 0); }

  QTemporaryDir dir_;
};

TEST_P(EditorWindowTest, StartUpRegistersTheArchiveType) {
  EXPECT_EQ(main_->windowTitle(), Product());
  const QString progId = QString::fromLatin1(GetParam()->progId);
  // Reads a key's default value. A key that cannot be opened and a value that cannot be read both
  // give "<missing>", so absence can be tested with the same comparison as presence.
  auto text = [](const QString& path) {
    registry::Key k;
    std::string value;
    if (registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), path.toStdString(), k) != registry::kOk ||
        registry::getString(k, "", value) != registry::kOk)
      return QStringLiteral("<missing>");
    return QString::fromStdString(value);
  };
  auto named = [](const QString& path, const char* name) {
    registry::Key k;
    std::string value;
    if (registry::openKey(registry::Key::root(registry::Hive::ClassesRoot), path.toStdString(), k) != registry::kOk ||
        registry::getString(k, name, value) != registry::kOk)
      return QStringLiteral("<missing>");
    return QString::fromStdString(value);
  };
  EXPECT_EQ(text(Ext()), progId);
  EXPECT_EQ(named(Ext() + QLatin1Char('\\') + progId + QStringLiteral("\\ShellNew"), "FileName"),
            QString::fromLatin1(GetParam()->shellNewTemplate));
  EXPECT_EQ(text(progId), QString::fromLatin1(GetParam()->typeDescription));
  EXPECT_EQ(text(progId + QStringLiteral("\\Shell\\New")), QStringLiteral("&Nuovo"));
  // The same shape that Execute() takes: a quoted verb followed by quoted paths.
  EXPECT_EQ(text(progId + QStringLiteral("\\Shell\\Open\\ddeexec")), QStringLiteral("\"Open\" \"%1\""));
  EXPECT_EQ(text(progId + QStringLiteral("\\Shell\\Open\\ddeexec\\Application")), Product());
  // No print verb is registered, in step with Execute(), which refuses "PRINT".
  EXPECT_EQ(text(progId + QStringLiteral("\\Shell\\Print")), QStringLiteral("<missing>"));

  // With no document open only the new and open buttons show.
  for (const char* key : {"tbFileNew", "tbOpenFile"}) EXPECT_TRUE(main_->action(key)->isVisible()) << key;
  for (const char* key : {"tbSaveFile", "tbCut", "tbCopy", "tbPaste"}) EXPECT_FALSE(main_->action(key)->isVisible()) << key;
}

// Slots count from 1 and give new documents their title. Slots 1 and 2 are taken, 1 is closed, and
// the next new document becomes "Nuovo 1" again although 2 is still open.
TEST_P(EditorWindowTest, NewDocumentsTakeTheLowestFreeSlot) {
  Trigger("mnuFNew");
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(Active()->windowTitle(), QStringLiteral("Nuovo 1"));
  EXPECT_EQ(Doc().untitled, -1);
  EXPECT_EQ(Doc().checkPassed, -1);
  EXPECT_EQ(Doc().scrollValue, -32768);
  // Copied now, because Doc() follows the active window and will soon name another document's work
  // file.
  const QString work = Doc().workPath;
  EXPECT_TRUE(QFileInfo::exists(work));
  EXPECT_EQ(QFileInfo(work).size(), 0);
  EXPECT_EQ(Status(), QStringLiteral("Colonne:  0   "));
  EXPECT_TRUE(main_->action("tbSaveFile")->isVisible());

  // This time through the document window's own action, which must end in the same place as the
  // main window's.
  TriggerDoc("mnuFNew");
  EXPECT_EQ(Active()->windowTitle(), QStringLiteral("Nuovo 2"));
  // window() takes the slot number, so this closes the first document while the second is the
  // active one.
  main_->window(1)->close();
  EXPECT_FALSE(QFileInfo::exists(work));  // the work file goes with its window
  Trigger("mnuFNew");
  EXPECT_EQ(Active()->windowTitle(), QStringLiteral("Nuovo 1"));
  main_->window(1)->close();
  main_->window(2)->close();
  EXPECT_EQ(Windows(), 0);
  EXPECT_FALSE(main_->action("tbSaveFile")->isVisible());
  // Closing new documents that were not changed must raise no question.
  EXPECT_EQ(prompts_.unscripted(), 0);
}

TEST_P(EditorWindowTest, OpenShowsTheArchive) {
  const QString path = Path(QStringLiteral("a") + Ext());
  WriteFile(path, Archive(3, 2));
  // Queued before the trigger, since the file dialog is answered while the action runs.
  prompts_.answerPath(path);
  Trigger("mnuFOpen");
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(prompts_.records().front().file.filter, QStringLiteral("Archivio Storico (*%1)").arg(Ext()));
  EXPECT_EQ(Active()->windowTitle(), path);
  EXPECT_EQ(Doc().validCount, 5);  // every record until a check or a save counts them
  EXPECT_EQ(Status(), QStringLiteral("Colonne:  5   "));
  // Heading index 1 is the second record, contest 2, so headings count from 0 while slots count
  // from 1.
  EXPECT_EQ(Active()->findChild<QLabel*>(QStringLiteral("ColName(1)"))->text(), QStringLiteral(" 1998\n2  "));
  EXPECT_TRUE(Messages().empty());

  // The same archive again: a window and a work file of its own.
  const QString firstWork = Doc().workPath;
  // Opens by path without a dialog, so no further answer is needed in the script.
  ASSERT_TRUE(main_->OpenArchive(path));
  EXPECT_EQ(Windows(), 2);
  EXPECT_NE(Doc().workPath, firstWork);
}

TEST_P(EditorWindowTest, RefusedArchivesLeaveNoDocument) {
  // The folder where a leftover work file would show. Files are counted before and after, so what
  // other programs or tests left there earlier does not matter.
  const QDir temp(QString::fromLocal8Bit(qgetenv("TMP")));
  const qsizetype tempFiles = temp.entryList(QDir::Files).size();
  const QString missing = Path(QStringLiteral("missing") + Ext());
  EXPECT_FALSE(main_->OpenArchive(missing));
  // For a missing file Totogol gives two messages, the failed open and then the wrong format; the
  // other game's last message is the failed open, under its own title.
  if (Totogol()) {
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].message.text, QStringLiteral("Impossibile aprire il file ") + missing);
    EXPECT_EQ(Messages()[0].message.title, QStringLiteral("Errore"));
    EXPECT_EQ(Messages()[1].message.text, QStringLiteral("Il formato del file non è quello richiesto."));
    // Forgets the messages of the missing file, so the text checked below can come from the second
    // attempt alone.
    prompts_.clear();
    const QString text = Path(QStringLiteral("text.qav"));
    WriteFile(text, "plain text, not an archive");
    EXPECT_FALSE(main_->OpenArchive(text));
    EXPECT_EQ(LastText(), QStringLiteral("Il formato del file non è quello richiesto."));
  } else {
    EXPECT_EQ(LastText(), QStringLiteral("Impossibile aprire il file: ") + missing);
    EXPECT_EQ(Messages().back().message.title, QStringLiteral("Ternarch"));
  }
  EXPECT_EQ(Windows(), 0);
  EXPECT_FALSE(main_->docs().AnyDocumentOpen());
  EXPECT_EQ(temp.entryList(QDir::Files).size(), tempFiles);  // no work file left behind
}

// A damaged archive opens, so that the check and the grid can repair it:
// its odd records read as incomplete, go back to the work file as they were
// read when their page is stored, and are left out of the save.
TEST_P(EditorWindowTest, DamagedArchivesOpenForRepair) {
  // Record 0 stays a good column while records 1 and 2 are spoiled, which gives the 1 good and 2
  // bad that the save and the check must both find.
  QByteArray damaged = Archive(3, 0);
  QByteArray expectedWork;
  const int size = int(GetParam()->workRecordSize);
  if (Totogol()) {
    // The header claims 9 records where 3 are present. The work file must still come out as 3
    // records, so the count in the header cannot be what decides.
    PutLE32(damaged, 8, 9);                           // counts past the records
    // Number n is bit n - 1 of the mask. Clearing bit 29 and setting bit 31 keeps eight numbers in
    // the column, so a bare count of bits would not notice that 32 is out of range.
    PutLE32(damaged, 128 + 14, (Mask(kCol1) & ~(1u << 29)) | 0x80000000u);  // 30 becomes 32
    damaged[128 + 2 * 14 + 8] = char(120);           // contest 120
  } else {
    damaged[21 + 3] = char(0x50);                     // year 2128
    // Signs begin at byte 7 of a record, so 7 + 4 is the fifth sign of the third record: row 4,
    // column 2 in the grid.
    damaged[2 * 21 + 7 + 4] = 'x';                    // a lower-case sign
    // The last byte of the good first record. It must survive the import, the save and a later
    // edit of that same record.
    damaged[20] = 9;                                  // byte 20, carried as read
  }
  const QString path = Path(QStringLiteral("damaged") + Ext());
  WriteFile(path, damaged);
  ASSERT_TRUE(main_->OpenArchive(path));
  // Opening reads the archive into a work file and must leave the archive itself as it was.
  EXPECT_EQ(ReadFile(path), damaged);
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(Messages().size(), 1u);  // the note on what reads as incomplete
  EXPECT_TRUE(LastText().contains(QStringLiteral("importate come incomplete"))) << LastText().toStdString();
  const QByteArray work = ReadFile(Doc().workPath);
  ASSERT_EQ(work.size(), 3 * size);
  if (!Totogol()) {
    EXPECT_EQ(work, damaged);  // byte for byte
  }
  // Saved unchanged, the two stay out, counted.
  prompts_.clear();
  // The document is not marked as changed, so the save runs without a check first and drops the
  // bad columns instead of refusing.
  TriggerDoc("mnuFSave");
  ASSERT_FALSE(Messages().empty());
  EXPECT_TRUE(LastText().contains(QStringLiteral("\n 2 colonne sono incomplete"))) << LastText().toStdString();
  const QByteArray saved = ReadFile(path);
  // Just the first record is left. For Totogol the header is skipped, since its count rightly
  // differs from the damaged one.
  EXPECT_EQ(Totogol() ? saved.mid(128) : saved, Totogol() ? damaged.mid(128, 14) : damaged.left(21));

  // The grid shows what the file holds.
  QTableWidget* grid = Active()->grid();
  // Grid rows are positions in a column and grid columns are records. The 32 that replaced 30 is
  // still the highest number of record 1, so it sits in the last of the eight rows.
  if (Totogol())
    EXPECT_EQ(grid->item(7, 1)->text(), QStringLiteral("32"));
  else
    EXPECT_EQ(grid->item(4, 2)->text(), QStringLiteral("x"));

  // The check reports both.
  std::vector<QString> totals;
  // The function runs while the check's result dialog is open. The labels must be read before
  // accept() ends the dialog, and totals has to outlive the trigger because it is captured by
  // reference.
  prompts_.answerDialog([&](QDialog& r) {
    for (const char* n : {"CheckedCols", "GoodCols", "BadCols"}) totals.push_back(r.findChild<QLabel*>(QLatin1String(n))->text());
    r.accept();
  });
  TriggerDoc("mnuTCheckFile");
  // Three columns are checked although the save wrote one: the columns left out of the archive are
  // still in the work file, where they can be repaired.
  EXPECT_EQ(totals, (std::vector<QString>{QStringLiteral(" 3"), QStringLiteral(" 1"), QStringLiteral(" 2")}));

  // An edit of the first record stores the page: the other two go back as
  // they were read.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
  // The click on the top left cell places the cell editor there; typing goes to this line edit and
  // not to the grid.
  QLineEdit* editor = Active()->cellEditor();
  ASSERT_TRUE(editor->isVisible());
  // With the old text selected, the typed 1 replaces it. The first record begins with 2 in both
  // games, so the record really changes, and in Totogol 1, 3, 5... is still ascending.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("1"));
  QTest::keyClick(editor, Qt::Key_Down);
  // Leaving the cell with Down takes the entry into the page, which is now dirty but not yet
  // stored. CommitPage() writes it to the work file.
  ASSERT_EQ(Doc().pageDirty, -1);
  ASSERT_TRUE(Active()->CommitPage());
  const QByteArray stored = ReadFile(Doc().workPath);
  // From the second record on, the bytes must equal those imported, so storing the page may not
  // tidy up values it cannot represent as a valid column.
  EXPECT_EQ(stored.mid(size), work.mid(size));
  EXPECT_NE(stored.left(size), work.left(size));
  if (!Totogol()) {
    EXPECT_EQ(stored[20], char(9));
  }

}

TEST_P(EditorWindowTest, ImportWarnsOfWhatItLeftOut) {
  QByteArray bytes = Archive(2, 0);
  if (Totogol()) {
    // A nine-number record is built in an archive of its own, and its 14 bytes are laid over the
    // empty middle record, which starts at 128 + 14.
    QByteArray nine = TotogolArchive({{7, 2000, {1, 2, 3, 4, 5, 6, 7, 8, 9}}});
    bytes = TotogolArchive({{1, 1998, kCol1}, {7, 2000, {}}, {2, 1998, kCol2}});
    bytes.replace(128 + 14, 14, nine.mid(128, 14));
  }
  // Five bytes are fewer than a record of either game, so the file ends in a partial record that
  // is reported and not imported.
  bytes.append(QByteArray(5, '\0'));
  const QString path = Path(QStringLiteral("w") + Ext());
  WriteFile(path, bytes);
  ASSERT_TRUE(main_->OpenArchive(path));
  // One message carries every warning; for Totogol the overfull column comes first in its text.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].message.title, QStringLiteral("Attenzione"));
  EXPECT_TRUE(LastText().contains(QStringLiteral("colonna incompleta, che non è stata importata")));
  if (Totogol()) {
    EXPECT_TRUE(LastText().startsWith(QStringLiteral("1 colonne contengono più di 8 numeri")));
    // The overfull column is kept, not dropped: its first seven numbers stay, and the eighth place
    // holds kOverfullMark in place of 8 and 9.
    EXPECT_EQ(ReadFile(Doc().workPath),
              TotogolWork({{1, 1998, kCol1}, {7, 2000, {1, 2, 3, 4, 5, 6, 7, kOverfullMark}}, {2, 1998, kCol2}}));
  }
}

// An unchanged document saves at once, leaving its incomplete columns out;
// a changed one is checked first and refused while any is incomplete.
TEST_P(EditorWindowTest, SaveFollowsTheCheckRule) {
  const QString path = Path(QStringLiteral("s") + Ext());
  WriteFile(path, Archive(3, 2));
  ASSERT_TRUE(main_->OpenArchive(path));
  // The main window's button this time; the document is unchanged, so there is no check and the
  // two incomplete columns are left out.
  Trigger("tbSaveFile");
  EXPECT_EQ(ReadFile(path), Saved(3));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].message.title, QStringLiteral("Attenzione"));
  EXPECT_TRUE(LastText().contains(QStringLiteral("\n 2 colonne sono incomplete")));
  // Five after opening, three now: the save counted the columns it wrote.
  EXPECT_EQ(Doc().validCount, 3);
  EXPECT_EQ(Status(), QStringLiteral("Colonne:  3   "));

  // Changed, with an incomplete column: refused, nothing written.
  prompts_.clear();
  // Writing the work file directly takes the place of edits in the grid. This bypasses the
  // program's own bookkeeping, so modified has to be set by hand below. The second column has two
  // numbers or two signs and is incomplete.
  WriteFile(Doc().workPath, Totogol() ? TotogolWork({{1, 1998, kCol2}, {9, 2000, {4, 5}}})
                                      : TotocalcioWork({{1, 1998, {}, "2222211111XXX"}, {9, 2000, {}, "1X"}}));
  Doc().modified = -1;
  TriggerDoc("mnuFSave");
  EXPECT_EQ(ReadFile(path), Saved(3));
  EXPECT_EQ(LastText(), Totogol() ? QStringLiteral("Salvataggio impossile!\nIl file contiene  1 colonna incompleta o "
                                                   "contenente simboli duplicati !")
                                  : QStringLiteral("Salvataggio impossile!\nIl file contiene  1 colonna incompleta !"));
  EXPECT_EQ(Doc().modified, -1);
  // The check ran and failed, which sets 0; a new document starts at -1.
  EXPECT_EQ(Doc().checkPassed, 0);

  // Changed and complete: checked, then saved.
  prompts_.clear();
  // The same two columns, in the same order, that Archive(2, 0) holds, so the result can be
  // compared with Saved(2). The refused save left modified set, and the check therefore runs
  // again.
  WriteFile(Doc().workPath, Totogol() ? TotogolWork({{1, 1998, kCol2}, {2, 1998, kCol1}})
                                      : TotocalcioWork({{1, 1998, {}, "2222211111XXX"}, {2, 1998, {}, "1X21X21X21X21"}}));
  TriggerDoc("mnuFSave");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ReadFile(path), Saved(2));
  EXPECT_EQ(Doc().modified, 0);
  EXPECT_EQ(Doc().checkPassed, -1);
}

TEST_P(EditorWindowTest, SavingANewDocumentAsksForItsName) {
  Trigger("mnuFNew");
  WriteFile(Doc().workPath, Totogol() ? TotogolWork({{1, 1998, kCol2}}) : TotocalcioWork({{1, 1998, {}, "2222211111XXX"}}));
  Doc().modified = -1;
  prompts_.answerPath(QString());  // cancelled: nothing saved, still new
  TriggerDoc("mnuFSave");
  ASSERT_EQ(prompts_.records().size(), 1u);
  // An untitled document offers its window title as the file name.
  EXPECT_EQ(prompts_.records()[0].file.fileName, QStringLiteral("Nuovo 1"));
  EXPECT_TRUE(prompts_.records()[0].file.confirmOverwrite);
  EXPECT_EQ(Doc().untitled, -1);

  const QString path = Path(QStringLiteral("new") + Ext());
  prompts_.answerPath(path);
  // No new change is made before this second try: the cancelled dialog must have left the column
  // and the changed mark in place.
  TriggerDoc("mnuFSave");
  EXPECT_EQ(ReadFile(path), Saved(1));
  EXPECT_EQ(Active()->windowTitle(), path);
  EXPECT_EQ(Doc().untitled, 0);
  EXPECT_EQ(Doc().modified, 0);

  // "Salva come..." under another name: the document follows it.
  const QString other = Path(QStringLiteral("other") + Ext());
  // The action's name differs between the games and is taken from the traits.
  prompts_.answerPath(other);
  TriggerDoc(GetParam()->saveHistName);
  // Once the document has a file, the dialog offers its full path instead of "Nuovo 1".
  EXPECT_EQ(prompts_.records().back().file.fileName, path);
  EXPECT_EQ(ReadFile(other), Saved(1));
  EXPECT_EQ(Active()->windowTitle(), other);
}

// A name typed without an extension gets the kind's own; one that would
// then replace a file asks first. The dialogs start in the data folder.
TEST_P(EditorWindowTest, SaveAsAddsTheExtensionAndStartsInTheDataFolder) {
  const QString data = Path(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/quintor-suite")));
  // The environment belongs to the whole process, so the old value is kept and put back at the
  // end.
  const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.toLocal8Bit());
  Trigger("mnuFNew");
  WriteFile(Doc().workPath, Totogol() ? TotogolWork({{1, 1998, kCol2}}) : TotocalcioWork({{1, 1998, {}, "2222211111XXX"}}));
  prompts_.answerPath(Path(QStringLiteral("Prova")));
  TriggerDoc(GetParam()->saveHistName);
  EXPECT_EQ(prompts_.records().back().file.folder, data + QStringLiteral("/quintor-suite"));
  // Nothing may be written under the bare name, neither as the archive nor as a leftover beside
  // it.
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Prova"))));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("Prova") + Ext())), Saved(1));
  EXPECT_EQ(Active()->windowTitle(), Path(QStringLiteral("Prova") + Ext()));

  // The column file the same way.
  const QString column = QString::fromLatin1(GetParam()->columnExtension);
  // The column file has an extension of its own, which must be added here in place of the
  // archive's.
  prompts_.answerPath(Path(QStringLiteral("Colonne")));
  TriggerDoc(GetParam()->saveColName);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Colonne") + column)));

  // Prova.<ext> is there now: "No" writes nothing, "Yes" replaces it.
  WriteFile(Doc().workPath, QByteArray());
  // The work file is now empty, so the two answers can be told apart on disk: "No" leaves the
  // one-column archive of Saved(1), "Yes" replaces it with Saved(0).
  Doc().modified = -1;
  prompts_.clear();
  prompts_.answerPath(Path(QStringLiteral("Prova")));
  prompts_.answer(Answer::No);
  TriggerDoc(GetParam()->saveHistName);
  ASSERT_FALSE(Messages().empty());
  // The question names the file with the added extension and without its folder.
  EXPECT_TRUE(Messages().back().message.text.startsWith(QStringLiteral("Prova") + Ext() + QStringLiteral(" esiste già.")));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("Prova") + Ext())), Saved(1));
  prompts_.answerPath(Path(QStringLiteral("Prova")));
  prompts_.answer(Answer::Yes);
  TriggerDoc(GetParam()->saveHistName);
  EXPECT_EQ(ReadFile(Path(QStringLiteral("Prova") + Ext())), Saved(0));
  // A name with a dot is taken as typed.
  prompts_.answerPath(Path(QStringLiteral("Prova.bak")));
  TriggerDoc(GetParam()->saveHistName);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Prova.bak"))));

  // Apri starts there too.
  prompts_.answerPath(QString());
  // Cancelling is enough here: the starting folder is recorded even when no file is chosen.
  TriggerDoc("mnuFOpen");
  EXPECT_EQ(prompts_.records().back().file.folder, data + QStringLiteral("/quintor-suite"));
  qputenv("XDG_DATA_HOME", savedXdg);
}

// Exporting columns is not a save. It skips incomplete columns even in a changed document, where
// an archive save would be refused, and leaves the document's state alone.
TEST_P(EditorWindowTest, ColumnFileIsAnExport) {
  const QString path = Path(QStringLiteral("c") + Ext());
  WriteFile(path, Archive(3, 1));
  ASSERT_TRUE(main_->OpenArchive(path));
  // Set beforehand so that the check at the end can show the export did not clear it.
  Doc().modified = -1;
  const QString target = Path(QStringLiteral("c") + QString::fromLatin1(GetParam()->columnExtension));
  prompts_.answerPath(target);
  TriggerDoc(GetParam()->saveColName);
  const ScriptedPrompts::Record& ask = prompts_.records()[0];
  // Totogol offers the archive's path with the column extension; the other game offers a fixed
  // name.
  EXPECT_EQ(ask.file.fileName, Totogol() ? target : QStringLiteral("Storico"));
  EXPECT_EQ(ask.file.filter, QStringLiteral("File Colonnare (*%1)").arg(QString::fromLatin1(GetParam()->columnExtension)));
  const QByteArray b = ReadFile(target);
  // A 128-byte header, then the three complete columns: 128 + 3 * 5 = 143 bytes for Totogol, 128 +
  // 3 * 6 = 146 for the other game. The count at offset 8 leaves out the incomplete column.
  EXPECT_EQ(b.size(), 128 + 3 * (Totogol() ? 5 : 6));
  EXPECT_EQ(GetLE32(b, 8), 3u);
  EXPECT_TRUE(LastText().contains(QStringLiteral(" 1 colonna è incompleta")));
  // The document keeps its name, its flags and its archive.
  EXPECT_EQ(Doc().name, path);
  EXPECT_EQ(Doc().modified, -1);
  EXPECT_EQ(ReadFile(path), Archive(3, 1));
}

// Covers the three answers in turn, from the document's own close action and from closing the main
// window. A refused or cancelled save has to stop the close, or the changes would be lost.
TEST_P(EditorWindowTest, ClosingAChangedDocumentAsks) {
  const QString path = Path(QStringLiteral("q") + Ext());
  WriteFile(path, Archive(2, 0));
  ASSERT_TRUE(main_->OpenArchive(path));
  const QString work = Doc().workPath;
  Doc().modified = -1;

  prompts_.answer(Answer::Cancel);
  TriggerDoc("mnuFClose");
  EXPECT_EQ(Windows(), 1);
  const ui::Message m = Messages().back().message;
  EXPECT_EQ(m.text, QStringLiteral("Il file [") + path + QStringLiteral("] e' stato modificato.\nVuoi salvare le modifiche ?"));
  EXPECT_EQ(m.buttons, ui::Buttons::YesNoCancel);
  EXPECT_EQ(m.icon, ui::Icon::Question);
  EXPECT_EQ(m.title, Product());

  // Yes saves; the window closes once nothing is left unsaved.
  WriteFile(work, ReadFile(work).left(int(GetParam()->workRecordSize)));
  // The work file was cut from two records to one, so a real save shows as Saved(1) on disk. The
  // changed mark is still set from before the cancelled close.
  prompts_.answer(Answer::Yes);
  TriggerDoc("mnuFClose");
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(ReadFile(path), Saved(1));
  EXPECT_FALSE(QFileInfo::exists(work));

  // Yes on a new document whose save dialog is cancelled keeps it open.
  Trigger("mnuFNew");
  // A new document is unchanged, and without this mark it would close without a question.
  Doc().modified = -1;
  prompts_.answer(Answer::Yes);
  prompts_.answerPath(QString());
  // Two answers are used here: Yes to saving, then an empty path from the save dialog. The main
  // window must then stay open along with its document.
  main_->close();
  EXPECT_EQ(Windows(), 1);
  EXPECT_TRUE(main_->docs().AnyDocumentOpen());

  // No closes without saving.
  prompts_.answer(Answer::No);
  // The failed close left the document marked as changed, so the question comes again.
  main_->close();
  EXPECT_EQ(Windows(), 0);
  // Each queued answer was asked for; one left over would mean a question that did not appear.
  EXPECT_EQ(prompts_.pending(), 0u);
}

// A save that cannot be written says why and loses nothing: the old archive
// stays byte for byte, the document stays changed.
TEST_P(EditorWindowTest, FailedSaveKeepsArchiveAndChanges) {
  // All forty columns are complete, so the check passes and the save gets as far as writing. They
  // need 128 + 40 * 14 = 688 bytes, or 40 * 21 = 840, both well over the limit of 300 used below.
  std::vector<Draw> many;
  for (int16_t i = 1; i <= 40; ++i) many.push_back({i, 1999, kCol1, "1X21X21X21X21"});
  const QString path = Path(QStringLiteral("f") + Ext());
  const QByteArray old = Archive(1, 0);
  WriteFile(path, old);
  ASSERT_TRUE(main_->OpenArchive(path));
  WriteFile(Doc().workPath, Totogol() ? TotogolWork(many) : TotocalcioWork(many));
  Doc().modified = -1;

  {
    // The work file is written before the limit starts, and the limit ends with this block, so it
    // touches the save alone and not the setup or the comparisons.
    FileSizeLimit limit(300);
    TriggerDoc("mnuFSave");
  }

  EXPECT_TRUE(LastText().startsWith(QStringLiteral("Errore di scrittura su file ") + path + QLatin1Char(':')))
      << LastText().toStdString();
  EXPECT_EQ(Messages().back().message.title, QStringLiteral("Errore"));
  // The old archive must survive a write that breaks off partway, so the save cannot start by
  // emptying the target.
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(Doc().modified, -1);
}

TEST_P(EditorWindowTest, ExecuteCommands) {
  const QString a = Path(QStringLiteral("a") + Ext());
  const QString b = Path(QStringLiteral("b") + Ext());
  WriteFile(a, Archive(1, 0));
  WriteFile(b, Archive(2, 0));
  // The verb is matched without regard to case, and one command may name several archives.
  EXPECT_TRUE(main_->Execute(QStringLiteral("\"open\" \"%1\" \"%2\"").arg(a, b)));
  EXPECT_EQ(Windows(), 2);
  EXPECT_TRUE(main_->Execute(QStringLiteral("\"NEW\" \"%1\"").arg(a)));
  EXPECT_EQ(Windows(), 3);
  // The path after "NEW" is not opened. The title shows slot 3 because the two archives already
  // hold slots 1 and 2; opened files and new documents share one numbering.
  EXPECT_EQ(Active()->windowTitle(), QStringLiteral("Nuovo 3"));
  // An unknown verb returns false and opens nothing.
  EXPECT_FALSE(main_->Execute(QStringLiteral("\"PRINT\" \"%1\"").arg(a)));
  EXPECT_EQ(Windows(), 3);

  // A token naming no archive is reported, and the next is still opened.
  prompts_.clear();
  // The result is true even though the first path fails: it tells that the verb was accepted, not
  // that each file opened.
  EXPECT_TRUE(main_->Execute(QStringLiteral("\"Open\" \"%1\" \"%2\"").arg(Path(QStringLiteral("none") + Ext()), a)));
  EXPECT_EQ(Windows(), 4);
  EXPECT_FALSE(Messages().empty());
}

TEST_P(EditorWindowTest, AboutBox) {
  QString text;
  // The label is read before the click, because the click ends the dialog.
  prompts_.answerDialog([&](QDialog& d) {
    text = d.findChild<QLabel*>(QStringLiteral("Data"))->text();
    d.findChild<QPushButton*>(QStringLiteral("AppInfoOk"))->click();
  });
  Trigger("mnuAppInfo");
  EXPECT_EQ(text, Product() + QStringLiteral(" Version 1.5 Rev. 2\n") + QString::fromLatin1(GetParam()->comments));
}

TEST_P(EditorWindowTest, HelpOpensTheProgramsPage) {
  // The two programs share one help folder and have a subfolder each.
  const QString book = Totogol() ? QStringLiteral("quintor") : QStringLiteral("ternal");
  ASSERT_TRUE(QDir(dir_.path()).mkpath(book));
  WriteFile(dir_.filePath(book + QStringLiteral("/700.html")), "<html></html>");
  // Set just around the trigger and removed right after, so that later tests do not look in this
  // temporary folder.
  qputenv("QUINTOR_HELP_DIR", dir_.path().toLocal8Bit());
  Trigger("mnuHelp");
  qunsetenv("QUINTOR_HELP_DIR");
  ASSERT_EQ(prompts_.records().size(), 1u);
  // The page is recorded by the scripted prompts, so the test can see which one was asked for
  // without a browser.
  const ScriptedPrompts::Record r = prompts_.records()[0];
  EXPECT_EQ(r.kind, ScriptedPrompts::Kind::HelpPage);
  EXPECT_TRUE(r.name.endsWith(book + QStringLiteral("/700.html"))) << r.name.toStdString();
}

// The product name becomes the test's suffix. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(BothGames, EditorWindowTest, ::testing::Values(&kQuintarch, &kTernarch),
                         [](const auto& info) { return std::string(info.param->product); });

// Arguments are paths as the shell gives them, quotes already gone.
TEST(EditorProgram, ArgumentsArePaths) {
  // A relative name is joined to the current folder, an absolute one is kept, spaces included, and
  // an empty argument is dropped.
  const QString cwd = QDir::currentPath();
  EXPECT_EQ(ArgumentPaths({QStringLiteral("file.qav"), QStringLiteral("/abs/b c.qav"), QString()}),
            (QStringList{cwd + QStringLiteral("/file.qav"), QStringLiteral("/abs/b c.qav")}));
  // The quotes are put back here, giving one command in the form that Execute() reads.
  EXPECT_EQ(OpenCommandText({QStringLiteral("/a.qav"), QStringLiteral("/b c.qav")}),
            QStringLiteral("\"OPEN\" \"/a.qav\" \"/b c.qav\""));
}

// A second Quintarch started with a file hands it to this one and ends.
TEST(EditorProgram, SecondInstanceHandsItsFileOver) {
  ScriptedEditor editor(kQuintarch);
  FrmMdi& main = editor.main;
  ASSERT_TRUE(main.Load());
  // Has to be listening before the second process starts, or that process would find no one to
  // hand its file to.
  ASSERT_TRUE(main.StartDdeServer());
  QTemporaryDir dir;
  WriteFile(dir.filePath(QStringLiteral("given.qav")), TotogolArchive({{1, 1998, kCol1}}));

  QProcess second;
  // The second process gets a relative name in a folder that is not this process's own. It must
  // turn it into a full path before passing it on, which the window title below confirms.
  second.setWorkingDirectory(dir.path());
  second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quintarch"), {QStringLiteral("given.qav")});
  ASSERT_TRUE(second.waitForStarted());
  QElapsedTimer bound;
  bound.start();
  // Both processes have to make progress: the second waits for an answer that this one gives from
  // its event loop. Blocking in one long waitForFinished() would stall them both, so it waits 10
  // ms at a time between rounds of events, for at most 60 seconds.
  while (second.state() != QProcess::NotRunning && bound.elapsed() < 60000) {
    QApplication::processEvents();
    second.waitForFinished(10);
  }
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  ASSERT_EQ(main.area()->subWindowList().size(), 1);
  EXPECT_EQ(main.area()->subWindowList()[0]->windowTitle(), dir.filePath(QStringLiteral("given.qav")));
  main.docs()[1].modified = 0;
}


#ifdef QS_SCREENSHOTS
// Under Xvfb (scripts/screenshots.sh): the main window with an open archive,
// a cell current, then columns 2 to 4 selected by their headings.
TEST(EditorScreenshot, MainWindow) {
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  // The editor is local to the loop, so one game's window is gone before the next game's is made.
  for (const GameTraits* each : {&kQuintarch, &kTernarch}) {
    const GameTraits& game = *each;
    const QString out = folder + QLatin1Char('/') + QString::fromLatin1(game.product).toLower();
    ScriptedEditor editor(game);
    FrmMdi& main = editor.main;
    ASSERT_TRUE(main.Load());
    QTemporaryDir dir;
    std::vector<Draw> draws;
    const char* signs[] = {"1X21X21X21X21", "2222211111XXX", "X1X1X1X1X1X1N", "1111111111111"};
    for (int i = 0; i < 12; ++i) {
      std::vector<int> numbers;
      // Shifts a fixed pattern by 2 for each draw and wraps it into 1 to 30. For i = 0 the last
      // number is 22; for i = 5 it is (21 + 10) % 30 + 1 = 2, below the first one, 11, so the
      // numbers must be sorted. The offsets differ by less than 30, so no number comes twice.
      for (int n : {0, 3, 8, 11, 13, 15, 19, 21}) numbers.push_back((n + 2 * i) % 30 + 1);
      std::sort(numbers.begin(), numbers.end());
      draws.push_back({int16_t(i + 1), 1998, numbers, signs[i % 4]});
    }
    const QString path = dir.filePath(QStringLiteral("Storico") + QString::fromLatin1(game.archiveExtension));
    WriteFile(path, game.game == Game::Totogol ? TotogolArchive(draws) : TotocalcioArchive(draws));
    ASSERT_TRUE(main.OpenArchive(path));
    main.resize(760, game.game == Game::Totogol ? 420 : 520);
    main.show();
    FrmEditCol* w = main.window(main.ActiveDocument());
    w->grid()->setCurrentCell(3, 6);
    // Showing a window and moving the current cell queue further layout and paint events; several
    // rounds let them settle before the picture is taken.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_TRUE(main.grab().save(out + QStringLiteral("-main.png")));
    QTest::mouseClick(w->heading(2), Qt::LeftButton, {}, QPoint(5, 5));
    // Shift extends the selection from the heading clicked before, giving columns 2 to 4.
    QTest::mouseClick(w->heading(4), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_TRUE(main.grab().save(out + QStringLiteral("-columns.png")));
  }
}
#endif


// The File menu of a document window lists the open windows; choosing one
// brings it to the front.
TEST(EditorWindowList, FileMenuListsTheWindows) {
  ScriptedEditor editor(kQuintarch);
  FrmMdi& main = editor.main;
  ASSERT_TRUE(main.Load());
  // Takes slot 1; the next one takes slot 2 and becomes the active window, whose menu is tested.
  FrmEditCol* first = main.NewDocument();
  FrmEditCol* second = main.NewDocument();
  ASSERT_NE(first, nullptr);
  QMenu* file = second->menu()->findChild<QMenu*>(QStringLiteral("mnuFile"));
  ASSERT_NE(file, nullptr);
  // Sent by hand, because the list is filled when the menu is about to show and no menu is really
  // opened here.
  emit file->aboutToShow();
  emit file->aboutToShow();  // shown twice, listed once
  // Searches the window's children, not just the menu. Entries from the first showing that were
  // taken off the menu but still owned by the window would be found here and make the list too
  // long.
  const QList<QAction*> list = second->findChildren<QAction*>(QStringLiteral("mnuWindowList"));
  QStringList texts;
  for (QAction* a : list) {
    EXPECT_TRUE(file->actions().contains(a));
    texts << a->text();
  }
  EXPECT_EQ(texts, (QStringList{QStringLiteral("&1 Nuovo 1"), QStringLiteral("&2 Nuovo 2")}));
  // The second window was active, so slot 1 becoming active can only come from the chosen entry.
  list.front()->trigger();
  EXPECT_EQ(main.ActiveDocument(), 1);
}

}  // namespace
}  // namespace archive::test
