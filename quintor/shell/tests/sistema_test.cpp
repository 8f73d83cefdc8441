// The life of system documents in both modes: new, open, save, save as,
// close and switch, with the root items and their defaults.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/document.h"
#include "quintor/kinds.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quintor;
using qtest::ShellTest;

// The inode number identifies the file itself and not its name: writing in place keeps it, while
// replacing the file by a copy changes it. A failed stat gives 0, so two missing files would
// compare as equal.
ino_t inodeOf(const QString& path) {
  struct stat st;
  return ::stat(FsPath(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

// Both modes for the tests that hold in each.
class SistemaModes : public ShellTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The mode is set once the base fixture is ready and before the test body runs, so each document
  // of a test is opened under the mode of its parameter.
  void SetUp() override {
    ShellTest::SetUp();
    useMemoryMode(GetParam());
  }
  bool memory() const { return GetParam(); }

  // The current document's bytes as they are on disk.
  QByteArray diskItem(const QString& item) {
    // Disk mode reads through the open handle, since the current system holds its file. Memory
    // mode must go to the file, because the handle would show changes not saved yet. A failed read
    // gives an empty array, so a caller that takes byte 0 relies on the item being there.
    QByteArray b;
    if (!memory()) return ReadWholeItem(sis().sisHandle, item, b, 1 << 20) ? b : QByteArray();
    return qtest::ReadFileItem(sis().sisPath, item, b) ? b : QByteArray();
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, SistemaModes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(SistemaModes, ANewSystemHasItsFoldersItemsAndNodeAndBecomesCurrent) {
  const QString path = file(QStringLiteral("nuovo.qsy"));
  NewSistema(path, tree_.get());
  ASSERT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));
  // A memory id other than 0 belongs to memory mode; in disk mode it stays 0.
  EXPECT_EQ(sis().sisMemId != 0, memory());
  EXPECT_TRUE(sis().pronPath.isEmpty());
  // Memory mode writes nothing to disk until the system is saved.
  EXPECT_EQ(QFileInfo::exists(path), !memory());

  const uint32_t h = sis().sisHandle;
  EXPECT_EQ(ReadMagic(h), kMagicSistema);
  const QStringList folders = qtest::KindFolderNames();
  EXPECT_EQ(folders.size(), 21);
  for (const QString& f : folders) EXPECT_TRUE(FolderExists(h, f)) << f.toStdString();
  EXPECT_TRUE(FolderExists(h, QStringLiteral("status")));
  EXPECT_EQ(ReadCounter(h), 0);
  // The handle is given, so the path may be empty. A new system starts with its results up to
  // date, unlike one whose flags item is missing, which reads as out of date.
  const SistemaFlagsRec flags = ReadSistemaFlags(h, QString());
  EXPECT_EQ(flags.outOfDate, 0);
  EXPECT_EQ(flags.statistics, 0);
  EXPECT_EQ(ReadModifiedFlag(h), 0);
  EXPECT_EQ(ReadSisConfigModif(h), -1);

  SisConfigRec config;
  CalcRidConfigs types;
  ASSERT_TRUE(ReadCalcConfig(h, config, types));
  EXPECT_EQ(config.resultPlace, 4);
  ASSERT_EQ(types.size(), 3u);
  EXPECT_STREQ(types[1].name, "standard 2");
  EXPECT_EQ(types[1].limit, 17);
  EXPECT_EQ(types[2].flags, 0x40);

  QByteArray table;
  ASSERT_TRUE(ReadWholeItem(h, QStringLiteral("Tabella Recuperi"), table, 4096));
  // The table is 27 records of 32 bytes, 27 * 32 = 864. Each record checked here has its key in
  // byte 0 and a zero-terminated text from byte 1. Record 0 has the key '*', and the letters
  // follow, so C is record 3 and starts at byte 96.
  ASSERT_EQ(table.size(), 864);
  EXPECT_EQ(table[0], '*');
  EXPECT_EQ(QByteArray(table.constData() + 1), "Punteggi");
  EXPECT_EQ(table[32 * 3], 'C');
  EXPECT_EQ(QByteArray(table.constData() + 32 * 3 + 1), "Tipo C");
  ASSERT_TRUE(ReadWholeItem(h, QStringLiteral("TabRecuperi Link"), table, 4096));
  // This table uses small letters as keys. Record 26 is the last one, at byte 832, and so has the
  // key z.
  EXPECT_EQ(table[32 * 26], 'z');

  ASSERT_EQ(treeKeys(), QStringList{CanonicalPath(path)});
  QTreeWidgetItem* node = sis().sisNode;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), QStringLiteral("nuovo.qsy"));
  EXPECT_EQ(node->childCount(), 21);
  // The slot of a kind node is not its place among the children: the first child has slot 2.
  EXPECT_EQ(NodeSlot(node->child(0)), 2);
  EXPECT_EQ(node->child(1)->text(0), QStringLiteral("Pronostici"));
  EXPECT_EQ(KindNodeOf(node, shell::kKindPronostici), node->child(1));
  // Any node below a system must lead back to the system's root item, and a kind node is tried
  // here.
  EXPECT_EQ(SistemaNodeOf(node->child(5)), node);
  EXPECT_EQ(tree_->currentItem(), node);
}

TEST_P(SistemaModes, TheRootItemsGiveTheirDefaultsWhenMissing) {
  // The document has its magic and nothing else, so the values read below come from the defaults
  // and not from stored items. Several differ from what a new system stores: the out of date flag,
  // the modified flag and the counter are -1 here and 0 there.
  const QString path = makeDocument(QStringLiteral("vuoto.qsy"), kMagicSistema, {});
  OpenSistema(path, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  const uint32_t h = sis().sisHandle;
  const SistemaFlagsRec flags = ReadSistemaFlags(h, QString());
  EXPECT_EQ(flags.outOfDate, -1);
  EXPECT_EQ(flags.statistics, 0);
  EXPECT_EQ(ReadCol4group(h), 6);
  EXPECT_EQ(ReadNumQuote(h), 1);
  EXPECT_EQ(ReadModifiedFlag(h), -1);
  EXPECT_EQ(sis().sisModified, -1);
  EXPECT_EQ(ReadCounter(h), -1);
  // Asking for the next number must not create the missing counter. It gives -1 again, and the
  // item is still absent afterwards.
  EXPECT_EQ(NextCounter(h), -1);
  EXPECT_FALSE(ItemExists(h, QStringLiteral("counter")));
  EXPECT_EQ(ReadSisConfigModif(h), -1);
  EXPECT_EQ(ReadPronAbilitato(h), QString());
  const PrintLayoutRec layout = ReadPrintLayout(h, QStringLiteral("layoutTabulato"));
  EXPECT_EQ(layout.mode, 2);
  EXPECT_STREQ(layout.name, "Arial");
  // With no handle the file is opened for the one access.
  EXPECT_EQ(ReadSistemaFlags(0, file(QStringLiteral("nessuno.qsy"))).outOfDate, -1);
}

TEST_P(SistemaModes, OpenRefusesAWrongMagicAndASystemAlreadyOpen) {
  const QString wrong = makeDocument(QStringLiteral("altro.qsy"), kMagicColonnare, {});
  OpenSistema(wrong, tree_.get());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8("Il file selezionato è di tipo errato :")));
  EXPECT_TRUE(messages()[0].endsWith(wrong));
  EXPECT_EQ(sis().sisHandle, 0u);
  EXPECT_TRUE(treeKeys().isEmpty());
  EXPECT_TRUE(qtest::DocumentFree(wrong));  // closed again
  // The table may be empty, as in disk mode, and the search is then skipped. Otherwise the refused
  // file must have left no entry behind.
  EXPECT_TRUE(Workspace().memFiles.empty() || FindMemFile(wrong) == 0);

  const QString good = makeDocument(QStringLiteral("buono.qsy"), kMagicSistema, qtest::KindFolderNames());
  OpenSistema(good, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  // Cleared so that the count below takes in the second opening alone.
  prompts_.clear();
  // The same file by another spelling of its path is the same system.
  OpenSistema(dir_.path() + QStringLiteral("/./sub/../buono.qsy"), tree_.get());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].endsWith(QString::fromUtf8("buono.qsy: risulta già aperto")));
  EXPECT_EQ(treeKeys().size(), 1);
}

TEST_P(SistemaModes, AnOlderDocumentGetsExactlyTheKindFoldersItLacks) {
  const QStringList all = qtest::KindFolderNames();
  // The first five kind folders are there from the start, so opening has to add the other 16 of
  // the 21.
  const QStringList some = all.mid(0, 5);
  const QString path = makeDocument(QStringLiteral("vecchio.qsy"), kMagicSistema, some);
  {
    // An element in a folder that is already there must survive.
    const uint32_t doc = Docstore().OpenXFile(FsPath(path).c_str(), 0, 0);
    ASSERT_NE(Docstore().CreateFolder(doc, "Pronostici\\1.120", nullptr), 0);
    // The document must be let go before OpenSistema, which cannot open a file that another handle
    // holds.
    Docstore().CloseXFile(doc);
  }
  OpenSistema(path, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  for (const QString& f : all) EXPECT_TRUE(FolderExists(sis().sisHandle, f)) << f.toStdString();
  EXPECT_TRUE(FolderExists(sis().sisHandle, QStringLiteral("Pronostici\\1.120")));
}

TEST_P(SistemaModes, SaveWritesTheLayoutsAndTheSaveAsMovesTheSystem) {
  const QString first = file(QStringLiteral("primo.qsy"));
  NewSistema(first, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  // Both values are changed in the current system's record alone, so finding them in the document
  // afterwards shows that the save wrote them.
  sis().col4group = 4;
  sis().layoutProspetto.size = 14;
  SetMemFileModified(sis().sisHandle, -1);
  ASSERT_TRUE(SaveSistema(sis().sisPath));
  EXPECT_TRUE(messages().isEmpty());
  int16_t col = 0;
  ASSERT_EQ(diskItem(QStringLiteral("col4group")).size(), 2);
  // The array returned by diskItem is a temporary that lives to the end of this statement, so its
  // bytes are still valid during the copy. The line above has made sure that there are two.
  std::memcpy(&col, diskItem(QStringLiteral("col4group")).constData(), 2);
  EXPECT_EQ(col, 4);
  // A layout takes four 16-bit words and a name of 33 bytes: 4 * 2 + 33 = 41.
  EXPECT_EQ(diskItem(QStringLiteral("layoutProspetto")).size(), 41);
  // In memory mode the save clears the mark. In disk mode the handle has no entry in the memory
  // table, and an unknown handle gives -1 whatever was saved.
  EXPECT_EQ(GetMemFileModified(sis().sisHandle), memory() ? 0 : -1);
  // Every save makes the engine forget the kept calculation, without
  // marking the results out of date.
  ASSERT_EQ(engine_.callsOf("invalidateCalc").size(), 1u);
  EXPECT_EQ(ReadSistemaFlags(sis().sisHandle, QString()).outOfDate, 0);

  // The recorded calls are dropped so that those checked at the end belong to the save under the
  // new name.
  engine_.reset();
  const QString second = file(QStringLiteral("secondo.qsy"));
  sis().col4group = 9;
  ASSERT_TRUE(SaveSistema(second));
  EXPECT_EQ(sis().sisPath, CanonicalPath(second));
  EXPECT_EQ(treeKeys(), QStringList{CanonicalPath(second)});
  EXPECT_EQ(sis().sisNode->text(0), QStringLiteral("secondo.qsy"));
  EXPECT_EQ(diskItem(QStringLiteral("col4group"))[0], 9);
  // The old file stays, let go. In memory mode it is as it was saved; in
  // disk mode the items written before the copy went into it as well.
  EXPECT_TRUE(qtest::DocumentFree(first));
  QByteArray b;
  ASSERT_TRUE(qtest::ReadFileItem(first, QStringLiteral("col4group"), b));
  EXPECT_EQ(b[0], memory() ? 4 : 9);
  if (memory()) {
    // The memory document keeps its handle and its entry moves to the new path, so the old path no
    // longer finds anything.
    EXPECT_EQ(FindMemFile(second), sis().sisHandle);
    EXPECT_EQ(FindMemFile(first), 0u);
  } else {
    EXPECT_FALSE(qtest::DocumentFree(second));  // held as the current document
  }
  // The engine is told once, with the old path and the new one, so that the calculation it knows
  // by the old name goes on under the new.
  const std::vector<DoubleCall> renamed = engine_.callsOf("changeCalcName");
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(QString::fromUtf8(renamed[0].path), CanonicalPath(first));
  EXPECT_EQ(QString::fromUtf8(renamed[0].name), CanonicalPath(second));
}

TEST_F(ShellTest, ADiskSaveRewritesTheFileOnlyAfterElementsWereRemoved) {
  const QString path = file(QStringLiteral("disco.qsy"));
  NewSistema(path, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  const ino_t before = inodeOf(path);
  // A new system has the modified flag at 0, so the save writes its items into the open file and
  // the inode stays the same.
  ASSERT_TRUE(SaveSistema(path));
  EXPECT_EQ(inodeOf(path), before) << "an unmodified system is saved in place";

  ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, "Pronostici\\3.120", nullptr), 0);
  // Nothing is really removed here: setting the flag by hand is enough to make the next save
  // rewrite the file.
  ASSERT_TRUE(WriteModifiedFlag(sis().sisHandle, -1));
  ASSERT_TRUE(SaveSistema(path));
  EXPECT_NE(inodeOf(path), before) << "a modified system is rewritten through a copy";
  ASSERT_NE(sis().sisHandle, 0u);
  // The handle is read again from the current system, since the document it stood for has been
  // replaced. The folder made before the save must have come across in the copy.
  EXPECT_TRUE(FolderExists(sis().sisHandle, QStringLiteral("Pronostici\\3.120")));
  // The flag goes back to 0 both in the document and in the current system's record, so the next
  // save can be in place again.
  EXPECT_EQ(ReadModifiedFlag(sis().sisHandle), 0);
  EXPECT_EQ(sis().sisModified, 0);
  // No temporary copy is left beside it.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("disco.qsy")});
}

TEST_P(SistemaModes, ASaveInterruptedAfterTheCopyWasWrittenLeavesTheOldDocument) {
  const QString path = file(QStringLiteral("sicuro.qsy"));
  NewSistema(path, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  ASSERT_NE(Docstore().CreateFolder(sis().sisHandle, "Pronostici\\1.120", nullptr), 0);
  sis().col4group = 3;
  ASSERT_TRUE(SaveSistema(path));
  const ino_t before = inodeOf(path);

  // The next save must rewrite the file (disk mode: after a deletion).
  if (!memory()) {
    // Without the flag a disk save would write in place, the hook would not be called, and the
    // save would succeed.
    ASSERT_TRUE(WriteModifiedFlag(sis().sisHandle, -1));
  }
  sis().col4group = 8;
  QString temporary;
  bool complete = false;
  // The hook runs when the copy is written but has not yet taken the target's place, and returning
  // false ends the save there. The copy must lie in the target's own folder, because a rename can
  // replace a file only within one file system. If the hook never ran, complete would stay false
  // and the test would fail.
  SetReplaceInterruptHook([&](const QString& t, const QString& target) {
    temporary = t;
    QByteArray col;
    complete = SamePath(target, path) && QFileInfo(t).absolutePath() == QFileInfo(path).absolutePath() &&
               qtest::ReadFileItem(t, QStringLiteral("col4group"), col) && col.size() == 2 && col[0] == 8;
    return false;  // the crash
  });
  EXPECT_FALSE(SaveSistema(path));
  // The hook holds references to locals of this test, so it must be taken out before they go. The
  // check above is an EXPECT, which does not leave the test, so this line is reached even when
  // that check fails.
  SetReplaceInterruptHook(nullptr);
  EXPECT_TRUE(complete) << "the whole copy was in a file beside the target";
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Impossibile creare/salvare sul file corrente")));
  // The same inode shows that the target was not replaced, and the next check that the unused copy
  // was removed.
  EXPECT_EQ(inodeOf(path), before);
  EXPECT_FALSE(QFileInfo::exists(temporary));
  // The system is still current and its document whole: in memory mode
  // the file holds the last save; in disk mode it is the open document,
  // with the items the save wrote in place.
  ASSERT_NE(sis().sisHandle, 0u);
  EXPECT_EQ(sis().sisPath, CanonicalPath(path));
  // The first save stored 3 and the interrupted one was writing 8. In memory mode the 8 went no
  // further than the discarded copy.
  EXPECT_EQ(diskItem(QStringLiteral("col4group"))[0], memory() ? 3 : 8);
  EXPECT_EQ(diskItem(QStringLiteral("Magic")).size(), 4);
  if (memory()) {
    EXPECT_TRUE(qtest::DocumentFree(path));
  } else {
    EXPECT_TRUE(FolderExists(sis().sisHandle, QStringLiteral("Pronostici\\1.120")));
  }
}

TEST_P(SistemaModes, ClosingPicksTheNextOrThePreviousSystem) {
  const QString a = file(QStringLiteral("a.qsy"));
  const QString b = file(QStringLiteral("b.qsy"));
  const QString c = file(QStringLiteral("c.qsy"));
  // Each new system becomes the current one, so c is current after the loop and is also the last
  // in the tree.
  for (const QString& p : {a, b, c}) NewSistema(p, tree_.get());
  ASSERT_EQ(treeKeys().size(), 3);
  ASSERT_EQ(sis().sisPath, CanonicalPath(c));

  // The last of three: the one before it becomes current.
  ASSERT_TRUE(CloseSistema(sis().sisPath, tree_.get()));
  EXPECT_EQ(sis().sisPath, CanonicalPath(b));
  EXPECT_EQ(tree_->currentItem(), sis().sisNode);
  // The first one: the one after it.
  ASSERT_EQ(ActivateSistema(rootNode()->child(0)), 2);
  ASSERT_EQ(sis().sisPath, CanonicalPath(a));
  // Here a has no system before it, so b, the one after it, is taken.
  ASSERT_TRUE(CloseSistema(sis().sisPath, tree_.get()));
  EXPECT_EQ(sis().sisPath, CanonicalPath(b));
  EXPECT_NE(sis().sisHandle, 0u);
  // Reading the magic proves that the handle belongs to an open document and is not just a number
  // left over.
  EXPECT_EQ(ReadMagic(sis().sisHandle), kMagicSistema);
  // The only one: none is left.
  ASSERT_TRUE(CloseSistema(sis().sisPath, tree_.get()));
  EXPECT_EQ(sis().sisHandle, 0u);
  EXPECT_TRUE(sis().sisPath.isEmpty());
  EXPECT_EQ(sis().sisNode, nullptr);
  EXPECT_TRUE(treeKeys().isEmpty());
  if (memory()) {
    // Freed entries stay in the table with the handle 0, so the test looks at the handles and not
    // at the size of the table.
    for (const MemFileRec& e : Workspace().memFiles) EXPECT_EQ(e.handle, 0u) << "every memory document was dropped";
  }
  EXPECT_TRUE(messages().isEmpty());
  // Closing with nothing current: message 6.
  EXPECT_FALSE(CloseSistema(QString(), tree_.get()));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione non disponibile: occorre selezionare un sistema ")});
}

TEST_F(ShellTest, ASystemThatCannotBeReopenedAtCloseIsReportedAndDroppedAndTheNextTaken) {
  const QString a = makeDocument(QStringLiteral("a.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString b = makeDocument(QStringLiteral("b.qsy"), kMagicSistema, qtest::KindFolderNames());
  const QString c = makeDocument(QStringLiteral("c.qsy"), kMagicSistema, qtest::KindFolderNames());
  for (const QString& p : {a, b, c}) OpenSistema(p, tree_.get());
  ASSERT_EQ(sis().sisPath, c);
  ASSERT_TRUE(messages().isEmpty());
  // Another holder takes b: it cannot be reopened when c closes.
  const uint32_t other = Docstore().OpenXFile(FsPath(b).c_str(), 0, 0);
  ASSERT_NE(other, 0u);
  // The result tells of the closing of c, which worked. The failure with b is only reported: b
  // loses its node, and the search goes on to a.
  EXPECT_TRUE(CloseSistema(c, tree_.get()));
  Docstore().CloseXFile(other);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].endsWith(b));
  EXPECT_EQ(treeKeys(), QStringList{a});
  EXPECT_EQ(sis().sisPath, a);
  EXPECT_NE(sis().sisHandle, 0u);
}

TEST_P(SistemaModes, SwitchingWritesTheLayoutsOfTheOutgoingSystem) {
  const QString a = file(QStringLiteral("a.qsy"));
  const QString b = file(QStringLiteral("b.qsy"));
  NewSistema(a, tree_.get());
  QTreeWidgetItem* nodeA = sis().sisNode;
  NewSistema(b, tree_.get());
  QTreeWidgetItem* nodeB = sis().sisNode;
  // Activating the system that is already current gives 1, and a real switch gives 2.
  EXPECT_EQ(ActivateSistema(nodeB), 1);
  sis().col4group = 5;
  ASSERT_EQ(ActivateSistema(nodeA), 2);
  EXPECT_EQ(sis().sisNode, nodeA);
  // The 5 belonged to b, so a must still show the default of 6. Going back to b then reads the 5
  // from its document, which shows that it was written when b was left.
  EXPECT_EQ(sis().col4group, 6);
  ASSERT_EQ(ActivateSistema(nodeB), 2);
  EXPECT_EQ(sis().col4group, 5);
  if (!MemoryMode()) {
    EXPECT_TRUE(qtest::DocumentFree(a)) << "disk mode holds only the current file";
  }
}

TEST_F(ShellTest, ANewSystemThatCannotBeCreatedChangesNothing) {
  const QString a = file(QStringLiteral("a.qsy"));
  NewSistema(a, tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  const uint32_t before = sis().sisHandle;
  // The folder manca is not there, so the file cannot be created. The handle below must be the
  // very same one: the current system may not be let go before the new document exists.
  NewSistema(dir_.path() + QStringLiteral("/manca/b.qsy"), tree_.get());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Impossibile creare il file")));
  EXPECT_EQ(sis().sisHandle, before);
  EXPECT_EQ(treeKeys(), QStringList{CanonicalPath(a)});
}

TEST_F(ShellTest, APrintLayoutTakesTheFontAndAChangeMarksTheMemoryCopy) {
  useMemoryMode(true);
  NewSistema(file(QStringLiteral("stampa.qsy")), tree_.get());
  ASSERT_NE(sis().sisHandle, 0u);
  PrintLayoutRec layout = DefaultPrintLayout();
  QFont font;
  ApplyPrintLayout(layout, font);
  EXPECT_EQ(font.family(), QStringLiteral("Arial"));
  EXPECT_EQ(font.pointSize(), 10);
  // The font has just been set from this layout, and 2 is its default mode, so storing them finds
  // no difference and must not set the mark.
  StorePrintLayout(font, 2, layout);
  EXPECT_EQ(GetMemFileModified(sis().sisHandle), 0) << "nothing changed";
  font.setBold(true);
  // The layout keeps whole points, so 11.6 is rounded to 12 and not cut to 11.
  font.setPointSizeF(11.6);
  StorePrintLayout(font, 0x8002, layout);
  EXPECT_EQ(GetMemFileModified(sis().sisHandle), -1);
  EXPECT_EQ(layout.mode, 0) << "a mode with bit 15 counts as 0";
  EXPECT_EQ(layout.size, 12);
  EXPECT_EQ(layout.bold, -1);
}

// The print layouts in the bytes stored systems hold: zoom, size, bold and
// italic as 16-bit words, then the font's name in 33 bytes.
TEST_F(ShellTest, APrintLayoutKeepsTheBytesStoredSystemsHold) {
  useMemoryMode(true);
  NewSistema(file(QStringLiteral("byte.qsy")), tree_.get());
  const uint32_t h = sis().sisHandle;
  ASSERT_NE(h, 0u);
  PrintLayoutRec layout;
  layout.mode = 3;
  // 260 is 0x0104, so its two bytes differ and a wrong byte order would show.
  layout.size = 260;
  layout.bold = -1;
  layout.italic = 0;
  // The 11 letters are copied without a closing zero, so the record must already be zero behind
  // them for the stored bytes to match.
  std::memcpy(layout.name, "Courier New", 11);
  ASSERT_TRUE(WritePrintLayout(h, QStringLiteral("layoutTabulato"), layout));
  // The words are stored low byte first: 3 gives 03 00, 260 gives 04 01, and -1 gives ff ff. The
  // name has 11 bytes and 22 zeros, 33 in all, which makes 41 with the 8 bytes before it.
  const QByteArray stored = QByteArray::fromHex(
      "0300" "0401" "ffff" "0000" "436f7572696572204e6577") + QByteArray(22, '\0');
  QByteArray bytes;
  ASSERT_TRUE(ReadWholeItem(h, QStringLiteral("layoutTabulato"), bytes, 100));
  EXPECT_EQ(bytes.toHex().toStdString(), stored.toHex().toStdString());

  // Those bytes read back; an item shorter than a layout gives the default.
  const QByteArray italic = QByteArray::fromHex("0100" "0900" "0000" "ffff" "417269616c") + QByteArray(28, '\0');
  ASSERT_TRUE(WriteItemBytes(h, QStringLiteral("layoutProspetto"), italic.constData(), uint32_t(italic.size())));
  const PrintLayoutRec read = ReadPrintLayout(h, QStringLiteral("layoutProspetto"));
  EXPECT_EQ(read.mode, 1);
  EXPECT_EQ(read.size, 9);
  EXPECT_EQ(read.bold, 0);
  EXPECT_EQ(read.italic, -1);
  EXPECT_STREQ(read.name, "Arial");
  // One byte short of 41, the item is not read in part: the mode comes back as the default 2 and
  // not as the stored 1.
  ASSERT_TRUE(WriteItemBytes(h, QStringLiteral("layoutProspetto"), italic.constData(), 40));
  EXPECT_EQ(ReadPrintLayout(h, QStringLiteral("layoutProspetto")).mode, 2);
}

TEST_F(ShellTest, TheMemoryTableReusesFreedEntriesAndGrowsByTen) {
  useMemoryMode(true);
  // The handles 1 to 11 and the ids 101 to 111 are made up, with no documents behind them. The
  // eleventh entry does not fit in the first ten, so the table grows to 20.
  for (uint32_t i = 1; i <= 11; ++i) ASSERT_TRUE(AddMemFile(file(QString::number(i)), i, 100 + i));
  EXPECT_EQ(Workspace().memFiles.size(), 20u);
  uint32_t memId = 0;
  EXPECT_EQ(FindMemFile(file(QStringLiteral("7")), &memId), 7u);
  EXPECT_EQ(memId, 107u);
  // FreeMemFile takes the index of the entry and not the handle. Handle 7 was added seventh, so
  // its index is 6.
  FreeMemFile(FindMemFileByHandle(7));
  EXPECT_EQ(FindMemFile(file(QStringLiteral("7"))), 0u);
  ASSERT_TRUE(AddMemFile(file(QStringLiteral("x")), 42, 142));
  // Entries 11 to 19 are free as well, but the one freed last is at the head of the free list and
  // is reused before them.
  EXPECT_EQ(FindMemFileByHandle(42), 6) << "the freed entry is taken first";
  SetMemFileModified(42, -1);
  EXPECT_EQ(GetMemFileModified(42), -1);
  EXPECT_EQ(GetMemFileModified(1), 0);
  // An unknown handle counts as modified.
  EXPECT_EQ(GetMemFileModified(999), -1);
  // An index of -1 must be accepted and change nothing.
  FreeMemFile(-1);  // nothing
  // The made-up entries are dropped by hand so that nothing later treats them as open documents.
  // The head of the free list goes back to -1 with them, as it would otherwise point into an empty
  // table.
  Workspace().memFiles.clear();
  Workspace().memFreeHead = -1;
}

}  // namespace
