// The enabled prognosis, the reading of prognoses, column-file headers and
// the number of odds sets.
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/faskquote.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "shell/placement.h"
#include "shell/text.h"

#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

using namespace quintor;
using qtest::ShellTest;

// Writes the info item that gives an element its kind slot and name; the window test below reads
// the name back as the editor's caption. strncpy stops one short of the array, so the last byte
// keeps the record's initial value. A failed ASSERT leaves this helper alone, and the calling test
// runs on.
void writeInfo(uint32_t doc, const QString& element, int32_t slot, const char* name) {
  InfoItemRec info;
  info.kindSlot = slot;
  std::strncpy(info.name, name, sizeof info.name - 1);
  ASSERT_TRUE(WriteItemRec(doc, element + QStringLiteral("\\info"), info));
}

// A column file with the given magic and numbers per column.
QString writeColumnFile(const QString& path, uint32_t magic, int32_t numbers) {
  enginecommon::ColumnFileHeader h = ColonnareHeaderImage();
  h.Init(magic);
  h.setNumbers(uint32_t(numbers));
  // The file is a bare header with no columns after it, which is enough for the tests here: they
  // ask for its kind and its numbers per column.
  const QByteArray bytes(reinterpret_cast<const char*>(h.bytes()), h.kSize);
  QFile f(path);
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The QFile closes
  // when it goes out of scope, so the bytes are on disk before a test reads the path.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Gives each test a new system document. The helpers below build prognosis elements in it item by
// item, without going through the editors.
class PronTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    NewSistema(file(QStringLiteral("pron.qsy")), tree_.get());
    // A fatal failure in SetUp keeps the test body from running, so no test works on handle 0.
    ASSERT_NE(sis().sisHandle, 0u);
    doc = sis().sisHandle;
  }

  // A prognosis grid: codes by match, then the development.
  QString addGrid(int n, const std::vector<uint8_t>& codes, uint8_t development) {
    const QString element = QStringLiteral("Pronostici\\%1.120").arg(n);
    EXPECT_NE(Docstore().CreateFolder(doc, ItemPath(element).c_str(), nullptr), 0);
    writeInfo(doc, element, 3, "griglia");
    TotogolPronosticoRec rec;
    // Nothing checks the length here: codes must not be longer than rec.codes. A shorter list
    // leaves the other matches at the record's initial value, which the first test reads back as
    // 0.
    std::copy(codes.begin(), codes.end(), rec.codes);
    rec.development = development;
    EXPECT_TRUE(WriteItemRec(doc, element + QStringLiteral("\\pronostico"), rec));
    return element;
  }

  QString addFilePron(int n, const QString& columns) {
    const QString element = QStringLiteral("File Colonnari\\%1.122").arg(n);
    EXPECT_NE(Docstore().CreateFolder(doc, ItemPath(element).c_str(), nullptr), 0);
    writeInfo(doc, element, 4, "da file");
    // The path starts at byte 12 and may take 255 bytes, so it ends at byte 267 at the latest and
    // stays inside the 299.
    QByteArray data(299, '\0');
    shell::StringToBytes(columns, data.data() + 12, 255);
    EXPECT_TRUE(WriteItemBytes(doc, element + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
    return element;
  }

  // A copy of the handle taken in SetUp. A test that closes and reopens the system must go back to
  // sis().sisHandle.
  uint32_t doc = 0;
};

TEST_F(PronTest, ReadPronosticoFallsBackOnEightAndCodeThreeWithoutAWord) {
  int32_t dev = 0;
  PronCodes codes;
  // With no document there is nothing to read: the development becomes 8 and all 30 matches get
  // code 3.
  ReadPronostico(0, QStringLiteral("Pronostici\\1.120"), dev, &codes);
  EXPECT_EQ(dev, 8);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 30);

  // Development 7 differs from the fallback of 8, so a real read can be told from a fallback.
  const QString grid = addGrid(1, {3, 0, 4, 1}, 7);
  ReadPronostico(doc, grid, dev, &codes);
  EXPECT_EQ(dev, 7);
  EXPECT_EQ(codes[0], 3);
  EXPECT_EQ(codes[2], 4);
  EXPECT_EQ(codes[3], 1);
  EXPECT_EQ(codes[29], 0);

  // This element was never created. The 7 left in dev by the read before must be replaced by 8,
  // not kept.
  ReadPronostico(doc, QStringLiteral("Pronostici\\9.120"), dev, &codes);
  EXPECT_EQ(dev, 8);
  // The element exists but its column file does not, which gives the same fallback as a missing
  // element.
  const QString missing = addFilePron(2, file(QStringLiteral("manca.qcf")));
  ReadPronostico(doc, missing, dev, &codes);
  EXPECT_EQ(dev, 8);
  EXPECT_EQ(codes[5], 3);
  // For a prognosis from a file the development is the header's numbers per column, here 6, while
  // the codes stay at 3.
  const QString good = addFilePron(3, writeColumnFile(file(QStringLiteral("sei.qcf")), kMagicColonnare, 6));
  ReadPronostico(doc, good, dev, &codes);
  EXPECT_EQ(dev, 6);
  EXPECT_EQ(codes[0], 3);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(PronTest, TotalDevelopmentAddsIntegralsAndTheReducersOfUsedSections) {
  // Matches 1-6 are developed (code 3), 7-8 integral (code 4) and 9-10 belong to the first reducer
  // (code 1). The other twenty have code 0 and add nothing.
  std::vector<uint8_t> codes(30, 0);
  for (int i = 0; i < 6; ++i) codes[size_t(i)] = 3;
  codes[6] = codes[7] = 4;
  codes[8] = codes[9] = 1;
  const QString grid = addGrid(1, codes, 8);
  QByteArray rid(128, '\0');
  const int32_t three = 3, five = 5;
  // The reducer's numbers are a 32-bit integer at byte 16 of its item; the rest stays zero.
  std::memcpy(rid.data() + 16, &three, 4);
  ASSERT_TRUE(WriteItemBytes(doc, grid + QStringLiteral("\\rid1"), rid.constData(), uint32_t(rid.size())));
  // Section 2 is used by no match: its reducer does not count.
  std::memcpy(rid.data() + 16, &five, 4);
  ASSERT_TRUE(WriteItemBytes(doc, grid + QStringLiteral("\\rid2"), rid.constData(), uint32_t(rid.size())));
  // 8 developed + 2 integrals + 3 from the first reducer = 13. Counting the unused second reducer
  // as well would give 18.
  EXPECT_EQ(TotalDevelopment(grid), 13);
  EXPECT_EQ(TotalDevelopment(addGrid(2, std::vector<uint8_t>(30, 3), 8)), 8);
}

TEST_F(PronTest, TheEnabledPrognosisIsWrittenReadAndCleared) {
  const QString grid = addGrid(7, {3}, 8);
  // Success is -1 and refusal is 0, so the result must not be tested as a plain "not zero means
  // error".
  EXPECT_EQ(WritePronAbilitato(doc, grid), -1);
  EXPECT_EQ(ReadPronAbilitato(doc), grid);
  // Set by hand so that the clearing further down has something to empty.
  sis().pronPath = grid;
  // The engine reads the field as a C string: a path that fills it is refused.
  EXPECT_EQ(WritePronAbilitato(doc, QString(255, QLatin1Char('p'))), 0);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Impossibile creare/salvare sul file corrente Impossibile abilitare pronostico"));
  // The refused write left the earlier prognosis in place.
  EXPECT_EQ(ReadPronAbilitato(doc), grid);
  // 254 characters are the longest accepted path: one more would leave no room for the terminating
  // zero.
  EXPECT_EQ(WritePronAbilitato(doc, QString(254, QLatin1Char('p'))), -1);
  EXPECT_EQ(ReadPronAbilitato(doc).size(), 254);
  // An empty path disables the prognosis: it empties the path in memory and removes the item from
  // the document, instead of storing an empty one.
  EXPECT_EQ(WritePronAbilitato(doc, QString()), -1);
  EXPECT_TRUE(sis().pronPath.isEmpty());
  EXPECT_FALSE(ItemExists(doc, QStringLiteral("pronostico")));
  // Reopened, the system reads its enabled prognosis back.
  EXPECT_EQ(WritePronAbilitato(doc, grid), -1);
  // Copied before the close, so the reopening does not depend on what closing does to sis(). From
  // here on doc is an old handle.
  const QString path = sis().sisPath;
  ASSERT_TRUE(CloseSistema(path, tree_.get()));
  OpenSistema(path, tree_.get());
  EXPECT_EQ(sis().pronPath, grid);
}

TEST_F(PronTest, ColumnFileHeadersAndTheirResolution) {
  ColonnareHeaderRec h;
  const QString good = writeColumnFile(file(QStringLiteral("buono.qcf")), kMagicColonnare, 8);
  EXPECT_EQ(ReadColonnareHeader(good, h), -1);
  EXPECT_EQ(h.numbers, 8);
  // Same layout, different magic: the answer is 0 as for a missing file, but without a message.
  const QString other = writeColumnFile(file(QStringLiteral("altro.qcf")), kMagicSistema, 8);
  EXPECT_EQ(ReadColonnareHeader(other, h), 0);
  EXPECT_TRUE(messages().isEmpty()) << "a file of another kind is no file error";
  EXPECT_EQ(ReadColonnareHeader(file(QStringLiteral("manca.qcf")), h), 0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("file non trovato")});
  prompts_.clear();
  // The last argument set to false silences the message for a missing file; the result is still 0.
  EXPECT_EQ(ReadColonnareHeader(file(QStringLiteral("manca.qcf")), h, false), 0);
  EXPECT_TRUE(messages().isEmpty());

  // A bare name is looked up in the given folder, whereas an absolute path is taken as it stands
  // and the folder is ignored.
  EXPECT_EQ(ResolveColumnFile(dir_.path(), QStringLiteral("buono.qcf"), h), good);
  EXPECT_EQ(ResolveColumnFile(QStringLiteral("/altrove"), good, h), good);
  // An empty name and a file of the wrong kind both resolve to an empty path, yet the two calls
  // together bring a single message.
  EXPECT_EQ(ResolveColumnFile(dir_.path(), QString(), h), QString());
  EXPECT_EQ(ResolveColumnFile(dir_.path(), QStringLiteral("altro.qcf"), h), QString());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Specificare un file colonnare valido")});
}

TEST_F(PronTest, TheFileOfAPrognosisFromAFile) {
  const QString element = addFilePron(4, QStringLiteral("/dati/colonne.qcf"));
  EXPECT_EQ(PronFileName(doc, element), QStringLiteral("/dati/colonne.qcf"));
  // Both functions return an empty name for a missing element; fileColName does so silently,
  // PronFileName with a message.
  EXPECT_EQ(fileColName(doc, QStringLiteral("File Colonnari\\5.122")), QString());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(PronFileName(doc, QStringLiteral("File Colonnari\\5.122")), QString());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile leggere sul file  (Pronostico da file)")});
  // The folder name is compared without regard to case, and the folder alone, with no element
  // after it, is not a grid prognosis.
  EXPECT_TRUE(IsGridPronPath(QStringLiteral("pronostici\\3.120")));
  EXPECT_FALSE(IsGridPronPath(element));
  EXPECT_FALSE(IsGridPronPath(QStringLiteral("Pronostici")));
}

// Stands in for a prognosis editor. Fill records its arguments, stores the list and the calling
// form as its current ones and shows the window. Closing is left to HandlePronEditorUnload, which
// may refuse it and fill the window again.
class FakeEditor : public PronEditor {
 public:
  struct FillCall {
    QString key, name;
    QWidget* lview;
    QWidget* caller;
  };
  void Fill(const QString& key, const QString& name, QWidget* lview, QWidget* caller) override {
    fills.push_back({key, name, lview, caller});
    currLview = lview;
    callingForm = caller;
    show();
  }
  std::vector<FillCall> fills;

 protected:
  void closeEvent(QCloseEvent* e) override {
    bool cancel = false;
    HandlePronEditorUnload(this, callingForm, cancel);
    // An ignored close event keeps the window open and makes close() return false, which the test
    // below relies on.
    if (cancel) e->ignore();
  }
};

TEST_F(PronTest, TheEnabledPrognosisWindowShowsReadOnlyAndComesBackWhenClosed) {
  FakeEditor gridEditor, fileEditor;
  // The first editor takes grids, the second prognoses from a file. Both are locals, so they must
  // be unregistered before the test returns.
  SetPronEditors({&gridEditor, &fileEditor});
  OpenPronAbilitato();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Operazione non disponibile: occorre selezionare un pronostico")});

  const QString grid = addGrid(7, {3}, 8);
  sis().pronPath = grid;
  OpenPronAbilitato();
  ASSERT_EQ(gridEditor.fills.size(), 1u);
  EXPECT_EQ(gridEditor.fills[0].key, grid);
  EXPECT_EQ(gridEditor.fills[0].name, QStringLiteral("griglia"));
  // Neither a list nor a calling form is passed: this marks the window as showing the enabled
  // prognosis and not editing an element.
  EXPECT_EQ(gridEditor.fills[0].lview, nullptr);
  EXPECT_EQ(gridEditor.fills[0].caller, nullptr);
  EXPECT_EQ(shell::editorPlacement().pronEditor, &gridEditor);
  // Already showing it: brought to the front, not filled again.
  gridEditor.currLview = &fileEditor;
  OpenPronAbilitato();
  EXPECT_EQ(gridEditor.fills.size(), 1u);
  EXPECT_EQ(gridEditor.currLview, nullptr);

  // The same window used for an element edit hides on close and shows the
  // enabled prognosis again.
  QWidget list, caller;
  // This direct call is the second fill. The close that follows adds the third, with the enabled
  // grid and no caller again.
  gridEditor.Fill(QStringLiteral("Pronostici\\8.120"), QStringLiteral("altra"), &list, &caller);
  EXPECT_FALSE(gridEditor.close());
  ASSERT_EQ(gridEditor.fills.size(), 3u);
  EXPECT_EQ(gridEditor.fills[2].key, grid);
  EXPECT_EQ(gridEditor.fills[2].caller, nullptr);
  EXPECT_TRUE(gridEditor.isVisible());

  // A prognosis from a file takes the other editor; the first is unloaded.
  const QString fromFile = addFilePron(9, QStringLiteral("/x.qcf"));
  sis().pronPath = fromFile;
  OpenPronAbilitato();
  EXPECT_FALSE(gridEditor.isVisible());
  ASSERT_EQ(fileEditor.fills.size(), 1u);
  EXPECT_EQ(shell::editorPlacement().pronEditor, &fileEditor);
  // Unloading hides the editor and also clears the placement's pointer to it.
  UnloadPronEditors();
  EXPECT_FALSE(fileEditor.isVisible());
  EXPECT_EQ(shell::editorPlacement().pronEditor, nullptr);
  SetPronEditors({});
}

// A list reduced to its tag, which decides whether it shows prognoses, and a record of the keys
// ghosted in it.
class FakeList : public ElementList {
 public:
  explicit FakeList(QString t) : tag_(std::move(t)) {}
  QString tag() const override { return tag_; }
  void ghostItem(const QString& key) override { ghosted << key; }
  QStringList ghosted;

 private:
  QString tag_;
};

TEST_F(PronTest, GhostingReachesTheListsThatShowPrognoses) {
  FakeList grids(QStringLiteral("3")), files(QStringLiteral("4")), all(QStringLiteral("-1")),
      groups(QStringLiteral("5")), none(QStringLiteral("0")), given(QStringLiteral("-1")),
      givenGroups(QStringLiteral("5"));
  // Supplies the open lists. given and givenGroups are left out, so what reaches them can come
  // only through the argument.
  qtest::ListWindowsDouble windows;
  windows.lists = {&grids, &files, &all, &groups, &none};
  const QString p = QStringLiteral("Pronostici\\2.120");
  // The list it was given too, when that list shows prognoses.
  GhostPronItem(&given, p);
  EXPECT_EQ(given.ghosted, QStringList{p});
  EXPECT_EQ(grids.ghosted, QStringList{p});
  EXPECT_EQ(files.ghosted, QStringList{p});
  EXPECT_EQ(all.ghosted, QStringList{p});
  EXPECT_TRUE(groups.ghosted.isEmpty());
  EXPECT_TRUE(none.ghosted.isEmpty());
  // The list passed in does not show prognoses and is skipped, but the open lists are still
  // served, which gives grids its second entry.
  GhostPronItem(&givenGroups, p);
  EXPECT_TRUE(givenGroups.ghosted.isEmpty());
  // An empty key ghosts nothing: the count stays at the 2 of the earlier calls.
  GhostPronItem(&grids, QString());
  EXPECT_EQ(grids.ghosted.size(), 2);
}

TEST_F(PronTest, TheNumberOfOddsSetsIsAskedAndWrittenOnlyWhenItChanged) {
  FAskQuote ask;
  // Queues the answer before ShowUp opens the dialog. The text is captured by value because the
  // inner function runs later, after this call has returned. A refused number keeps the dialog
  // open, so thenEsci presses Esci to let ShowUp return.
  auto typeAndPress = [this](const QString& text, bool thenEsci = false) {
    prompts_.answerDialog([text, thenEsci](QDialog& d) {
      auto& a = static_cast<FAskQuote&>(d);
      EXPECT_EQ(a.Text1->text(), a.Text1->selectedText()) << "the stored number is selected";
      a.Text1->setText(text);
      a.OK->click();
      if (thenEsci) a.Esci->click();
    });
  };
  // No number is stored yet and the dialog starts from 1, so confirming 1 is no change.
  typeAndPress(QStringLiteral("1"));
  ask.ShowUp();
  EXPECT_FALSE(ItemExists(doc, QStringLiteral("numQuote"))) << "the same number is not written";
  typeAndPress(QStringLiteral("0"), true);
  ask.ShowUp();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Numero di quote non valido")});
  EXPECT_FALSE(ItemExists(doc, QStringLiteral("numQuote")));
  typeAndPress(QStringLiteral("12"));
  ask.ShowUp();
  EXPECT_EQ(ReadNumQuote(doc), 12);
  EXPECT_EQ(ask.Text1->maxLength(), 4);
}

// Blanks around the number are skipped, reading stops at the first character that is no digit, a
// text without a number gives 0 and a value too large is held at 255.
TEST(TextToByte, NumbersOfAText) {
  EXPECT_EQ(TextToByte(QStringLiteral(" 12 ")), 12);
  EXPECT_EQ(TextToByte(QStringLiteral("7x")), 7);
  EXPECT_EQ(TextToByte(QStringLiteral("x")), 0);
  EXPECT_EQ(TextToByte(QStringLiteral("999")), 255);
  EXPECT_EQ(ByteToText(30), QStringLiteral("30"));
}

}  // namespace
