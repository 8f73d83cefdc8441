// The prognosis from a file: its record's checks, the window driven
// through its controls, and the engine filtering the column file (or the
// historical archive) the prognosis names, against a brute force filter.
#include "fixture.h"

#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/bindings.h"
#include "quintor/calc.h"
#include "quintor/calcwindows.h"
#include "quintor/document.h"
#include "quintor/entries.h"
#include "quintor/fpronfile.h"
#include "quintor/fpronost.h"
#include "quintor/pronfile.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <numeric>
#include <span>

namespace rec = quintcore::records;

namespace {

using namespace quintor;
using ctest::CalcTest;
using Column = std::vector<int>;

// Copies v in the machine's own byte order and checks no bounds, so b must already hold at least
// at + 4 bytes.
void put32(QByteArray& b, int at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A column file of 8-number columns (or numbers per column as given).
QString writeColumnFile(const QString& path, const std::vector<Column>& columns, const QByteArray& description,
                        uint32_t magic = 0xF010F9AA, int numbers = 8) {
  // The header starts as zeros, so whatever is not set below reads as zero. The count of columns
  // goes in twice, at 8 and 12, and the description takes bytes 20 to 51.
  QByteArray b(128, '\0');
  put32(b, 0, magic);
  put32(b, 4, 1);
  put32(b, 8, uint32_t(columns.size()));
  put32(b, 12, uint32_t(columns.size()));
  put32(b, 16, uint32_t(numbers));
  // At most 32 bytes are copied and no end mark is added: a description of exactly 32 characters
  // fills its field to the last byte.
  std::memcpy(b.data() + 20, description.constData(), size_t(std::min<qsizetype>(description.size(), 32)));
  for (const Column& c : columns) {
    // Number n becomes bit n - 1: the column {1, 3, 8} gives 1 + 4 + 128 = 133. Numbers must lie
    // in 1..32, or the shift is undefined.
    uint32_t mask = 0;
    for (int n : c) mask |= 1u << (n - 1);
    // A record is five bytes: the mask in the first four, and the fifth left at zero.
    QByteArray rec(5, '\0');
    put32(rec, 0, mask);
    b += rec;
  }
  // The file is closed and flushed when f leaves scope, so a caller can read it at once. The open
  // is checked with EXPECT because an ASSERT cannot stand in a function that returns a value.
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
  return path;
}

// Cases reach the window through editor(), which notes it in ed_ for the teardown, and read
// results back from the stored item through data(), so that what is saved is checked apart from
// what is shown.
class PronFileTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    // Bare file names typed in the window are completed with this folder, so they land in the
    // case's own temporary one.
    AppSettings().dirColonne = dir_.path();
    list_.setObjectName(QStringLiteral("lista"));
  }
  void TearDown() override {
    // Null in the cases that only check records. The window is hidden while the pointer still
    // stands, before the editors are dropped and the base fixture goes.
    if (ed_ != nullptr) ed_->hide();
    DropPrognosisEditors();
    CalcTest::TearDown();
  }
  FPronFile& editor() {
    ed_ = &PronFileEditor();
    return *ed_;
  }
  // Decodes the element's stored bytes. On a wrong size the case fails but goes on with a default
  // record, so the decoder is never handed a buffer shorter than kSize.
  PronFileRec data(const QString& element) {
    const QByteArray b = item(element + QStringLiteral("\\data"));
    PronFileRec rec;
    EXPECT_EQ(b.size(), qsizetype(PronFileRec::kSize));
    if (b.size() == qsizetype(PronFileRec::kSize))
      enginecommon::Decode(reinterpret_cast<const uint8_t*>(b.constData()), PronFileRec::kSize, rec);
    return rec;
  }
  // setText alone emits neither textEdited nor editingFinished, so the Return key is what makes
  // the box act on the text as it would for a user.
  static void enter(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  QTreeWidget list_;
  // Stays null until a case calls editor().
  FPronFile* ed_ = nullptr;
};

// The refusal shared by the record's check and the window: it follows both an unusable column file
// and a save with no file named.
const QString kMsg31 = QStringLiteral("Specificare un file colonnare valido");

// One table drives the check over both sources. The files are made first, one for each way a file
// can be good or bad, and each row then names one of them through the path or the archive setting.
TEST_F(PronFileTest, TheChecksOfTheRecord) {
  const QString good = writeColumnFile(file(QStringLiteral("buone.qcf")), ctest::SomeColumns(5, 1), "Cinque colonne");
  // Only the header says 7: the masks still hold eight numbers each. A development of 7 can
  // therefore come from nowhere but the header.
  writeColumnFile(file(QStringLiteral("sette.qcf")), ctest::SomeColumns(3, 2), "Da sette", 0xF010F9AA, 7);
  // The layout is that of a good column file; the magic is the one MakeArchive gives to reducer
  // archives, so only the magic can cause the refusal.
  writeColumnFile(file(QStringLiteral("straniero.qcf")), ctest::SomeColumns(3, 3), "Altro", 0xF010ACCA);
  // Opening for writing creates the file, and the temporary object closes it at once, leaving it
  // with zero bytes.
  QFile(file(QStringLiteral("corto.qcf"))).open(QIODevice::WriteOnly);
  ctest::WriteStorico(file(QStringLiteral("storico.qav")), ctest::SomeColumns(4, 4));
  // A folder with the archive's extension: the name exists on disk, yet it is no file.
  QDir(dir_.path()).mkdir(QStringLiteral("cartella.qav"));
  const QString notFound = QStringLiteral("file non trovato");
  // The counts are compared only in accepted rows. The text in what labels failures and also picks
  // out the one row whose messages are compared differently.
  struct Case {
    const char* what;
    PronFileSource source;
    QString path;     // the column file named
    QString storico;  // the archive setting
    bool accepted;
    int32_t columns, development;
    QStringList messages;
  };
  // The first archive row also names a good column file, so that the check is seen to empty a path
  // that was filled. The missing column file gives two messages, the missing archive only one.
  const Case cases[] = {
      {"a column file by its full path", PronFileSource::ColumnFile, good, {}, true, 5, 8, {}},
      {"a bare name lies in the column folder", PronFileSource::ColumnFile, QStringLiteral("buone.qcf"), {}, true, 5, 8, {}},
      {"the numbers per column are taken as they are", PronFileSource::ColumnFile, QStringLiteral("sette.qcf"), {}, true, 3, 7, {}},
      {"no file named", PronFileSource::ColumnFile, {}, {}, false, 0, 0, {kMsg31}},
      {"a file that is missing", PronFileSource::ColumnFile, QStringLiteral("nessuno.qcf"), {}, false, 0, 0, {notFound, kMsg31}},
      {"another kind's magic", PronFileSource::ColumnFile, QStringLiteral("straniero.qcf"), {}, false, 0, 0, {kMsg31}},
      {"shorter than a header", PronFileSource::ColumnFile, QStringLiteral("corto.qcf"), {}, false, 0, 0, {}},
      {"the archive", PronFileSource::Storico, good, file(QStringLiteral("storico.qav")), true, 0, 0, {}},
      {"the archive named without its extension", PronFileSource::Storico, {}, file(QStringLiteral("storico")), true, 0, 0, {}},
      {"no archive configured", PronFileSource::Storico, {}, {}, false, 0, 0, {QStringLiteral("Specificare un nome valido")}},
      {"an archive that is missing", PronFileSource::Storico, {}, file(QStringLiteral("via.qav")), false, 0, 0, {notFound}},
      {"a folder as the archive", PronFileSource::Storico, {}, file(QStringLiteral("cartella.qav")), false, 0, 0,
       {QStringLiteral("Il file selezionato è di tipo errato")}},
  };
  for (const Case& c : cases) {
    // Without this the messages of one row would be counted again in the next.
    prompts_.clear();
    PronFileState st;
    st.source = c.source;
    // No row expects 99, so a check that accepted the record without setting the counts would
    // show, also for the archive, whose counts must become 0.
    st.rec.columns = 99;
    st.rec.development = 99;
    shell::StringToBytes(c.path, st.rec.path);
    EXPECT_EQ(CheckPronFile(st, dir_.path(), c.storico), c.accepted) << c.what;
    QStringList got = messages();
    // The wording of the read error is left open; only its place before the refusal is fixed. The
    // size is asserted first because got[1] is read next.
    if (QString(c.what) == QLatin1String("shorter than a header")) {
      // The short read's own error, then the refusal.
      ASSERT_EQ(got.size(), 2) << c.what;
      EXPECT_EQ(got[1], kMsg31);
    } else {
      EXPECT_EQ(got, c.messages) << c.what;
    }
    // After a refusal nothing is asked of the record, so callers should not count on its contents.
    if (!c.accepted) continue;
    EXPECT_EQ(st.rec.columns, c.columns) << c.what;
    EXPECT_EQ(st.rec.development, c.development) << c.what;
    // The path stays as typed; the archive keeps none.
    EXPECT_EQ(shell::BytesToString(st.rec.path), c.source == PronFileSource::Storico ? QString() : c.path) << c.what;
  }
}

// Two elements are written, one naming a file and one with a default record, then read with the
// second given as the enabled prognosis.
TEST_F(PronFileTest, ReadWriteAndCompare) {
  const QString a = element(shell::kKindFileColonnari, QStringLiteral("Da file"));
  const QString b = element(shell::kKindFileColonnari, QStringLiteral("Storico"));
  PronFileRec rec;
  rec.enabled = 1;
  rec.columns = 12;
  rec.development = 8;
  shell::StringToBytes(QStringLiteral("/dati/colonne.qcf"), rec.path);
  shell::StringToBytes(QStringLiteral("nota"), rec.note);
  ASSERT_TRUE(WritePronFile(doc(), a, rec));
  ASSERT_TRUE(WritePronFile(doc(), b, PronFileRec{}));
  // The stored length is part of the format: a field added or resized shows here.
  EXPECT_EQ(item(a + QStringLiteral("\\data")).size(), 299);

  // The enabled flag comes from the enabled prognosis, not the bytes.
  PronFileState ra, rb;
  // Element a was stored with the flag at 1 and reads 0, since the enabled path passed in is b; b
  // read against its own path gives 1.
  ASSERT_TRUE(ReadPronFile(doc(), a, b, ra));
  ASSERT_TRUE(ReadPronFile(doc(), b, b, rb));
  EXPECT_EQ(ra.rec.enabled, 0);
  EXPECT_EQ(rb.rec.enabled, 1);
  // The source was passed to neither write. It is told from the record: a names a file, while b
  // has an empty path and is the archive.
  EXPECT_EQ(ra.source, PronFileSource::ColumnFile);
  EXPECT_EQ(rb.source, PronFileSource::Storico);
  EXPECT_EQ(ra.rec.columns, 12);
  EXPECT_EQ(shell::BytesToString(ra.rec.note), QStringLiteral("nota"));

  // The comparison covers what a user can change; the column count, 12 against 1 here, is left out
  // of it.
  PronFileState same = ra;
  same.rec.columns = 1;  // counts come from the file: not a change
  EXPECT_TRUE(SamePronFile(ra, same));
  // Each function changes one thing in a fresh copy, so a part missing from the comparison fails
  // by itself. The last one turns "/dati" into "/Dati": letter case counts here, although the
  // window does not read a file again for it.
  for (auto change : std::initializer_list<std::function<void(PronFileState&)>>{
           [](PronFileState& s) { s.rec.enabled = 1; },
           [](PronFileState& s) { s.source = PronFileSource::Storico; },
           [](PronFileState& s) { s.rec.note[0] = 'N'; },
           [](PronFileState& s) { s.rec.path[1] = 'D'; }}) {
    PronFileState other = ra;
    change(other);
    EXPECT_FALSE(SamePronFile(ra, other));
  }
  EXPECT_TRUE(messages().isEmpty());

  // This element has its info item but no data item, so the read must fail and say so. The empty
  // enabled path plays no part in the failure.
  const QString none = element(shell::kKindFileColonnari, QStringLiteral("Vuoto"));
  PronFileState rn;
  EXPECT_FALSE(ReadPronFile(doc(), none, QString(), rn));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Impossibile leggere sul file ")});
}

// One window is taken through a whole life: opened empty, filled by typing, emptied by a bad name,
// filled by browsing, saved, and compared with the store. The steps build on each other, so their
// order matters.
TEST_F(PronFileTest, AColumnFileChosenTypedAndSaved) {
  // A 32-character description: the note box keeps 31.
  const QByteArray description = "Colonne scelte per la prova 1234";
  // Guards the literal itself: with a shorter one the cut to 31 characters would no longer be
  // tested.
  ASSERT_EQ(description.size(), 32);
  const QString path = writeColumnFile(file(QStringLiteral("scelte.qcf")), ctest::SomeColumns(7, 5), description);
  FPronFile& ed = editor();
  // An empty key and name open the window on a new element.
  ed.Fill(QString(), QString(), &list_, nullptr);
  EXPECT_EQ(ed.windowTitle(), QStringLiteral("Pronostico da file"));
  EXPECT_TRUE(ed.isNewCond());
  EXPECT_TRUE(ed.OptFileType[0]->isChecked());
  // The system has no prognosis yet, so the first one is enabled and the box is locked.
  EXPECT_TRUE(ed.ChkEnabled->isChecked());
  EXPECT_FALSE(ed.ChkEnabled->isEnabled());
  EXPECT_FALSE(ed.EditButton->isEnabled());
  EXPECT_EQ(ed.TCondName->text(), QStringLiteral("File C0"));

  // A bare name is completed with the column folder.
  enter(ed.TColonnare, QStringLiteral("scelte.qcf"));
  EXPECT_EQ(ed.TColonnare->text(), path);
  EXPECT_EQ(ed.TColNum->text(), QStringLiteral("7"));
  EXPECT_EQ(ed.TSviluppo->text(), QStringLiteral("8"));
  EXPECT_EQ(ed.TColDescr->text(), QString::fromLatin1(description.left(31)));
  // The same path in other letters is not read again.
  QFile::rename(path, file(QStringLiteral("altrove.qcf")));
  // The whole path is put in capitals and the folder then restored, so only the file name differs,
  // as SCELTE.QCF. The file has been moved away, so a second read would fail and clear the 7.
  enter(ed.TColonnare, path.toUpper().replace(dir_.path().toUpper(), dir_.path()));
  EXPECT_EQ(ed.TColNum->text(), QStringLiteral("7"));
  QFile::rename(file(QStringLiteral("altrove.qcf")), path);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

  // An unknown file empties the box and the fields.
  enter(ed.TColonnare, QStringLiteral("ignoto.qcf"));
  // Only the last message is compared, because a missing file is reported on its own before the
  // refusal.
  EXPECT_EQ(messages().last(), kMsg31);
  EXPECT_TRUE(ed.TColonnare->text().isEmpty());
  EXPECT_TRUE(ed.TColNum->text().isEmpty());
  EXPECT_TRUE(ed.TColDescr->text().isEmpty());
  // And the save is refused.
  prompts_.clear();
  // The box is empty by now, so no file is looked for and the refusal comes alone. The element
  // stays new: nothing was stored.
  ed.OkButton->click();
  EXPECT_EQ(messages(), QStringList{kMsg31});
  EXPECT_TRUE(ed.isNewCond());

  // "Sfoglia..." takes the chosen file; cancelling changes nothing.
  prompts_.clear();
  // The answer must be queued before the click, since the file dialog is answered while the click
  // is still being handled. An empty path, as further down, stands for cancelling.
  prompts_.answerPath(path);
  ed.BrowseButton->click();
  ASSERT_EQ(prompts_.records().size(), 1u);
  EXPECT_EQ(prompts_.records()[0].file.title, QStringLiteral("Seleziona file colonnare"));
  EXPECT_EQ(ed.TColonnare->text(), path);
  EXPECT_EQ(ed.TColNum->text(), QStringLiteral("7"));
  prompts_.answerPath(QString());
  ed.BrowseButton->click();
  EXPECT_EQ(ed.TColonnare->text(), path);

  ed.TCondName->setText(QStringLiteral("Scelte"));
  ed.OkButton->click();
  ASSERT_FALSE(ed.isNewCond()) << messages().join('|').toStdString();
  const QString key = ed.state().itemKey;
  // Only the two ends of the key are fixed, the folder and the ending; the part between is left
  // open.
  EXPECT_TRUE(key.startsWith(QStringLiteral("File Colonnari\\"))) << key.toStdString();
  EXPECT_TRUE(key.endsWith(QStringLiteral(".122")));
  // The first prognosis of the system is the enabled one.
  EXPECT_EQ(sis().pronPath, key);
  EXPECT_EQ(ReadPronAbilitato(doc()), key);
  EXPECT_EQ(ReadSistemaFlags(doc(), sis().sisPath).outOfDate, -1);
  // Read from the stored bytes, not from the controls, so a value that was shown but never saved
  // is caught.
  const PronFileRec rec = data(key);
  EXPECT_EQ(rec.enabled, 1);
  EXPECT_EQ(rec.columns, 7);
  EXPECT_EQ(rec.development, 8);
  EXPECT_EQ(shell::BytesToString(rec.path), path);
  EXPECT_EQ(shell::BytesToString(rec.note), QString::fromLatin1(description.left(31)));
  EXPECT_EQ(PronFileName(doc(), key), path);
  InfoItemRec info;
  ASSERT_TRUE(ReadItemRec(doc(), key + QStringLiteral("\\info"), info));
  EXPECT_EQ(shell::BytesToString(info.name, 30), QStringLiteral("Scelte"));
  EXPECT_EQ(ed.TColNum->text(), QStringLiteral("7"));  // shown again as stored
  EXPECT_EQ(messages().size(), 0) << messages().join('|').toStdString();
}

// The switch between the two sources in both directions, first refused for want of an archive,
// then accepted, saved and undone on the same element.
TEST_F(PronFileTest, TheArchiveChoice) {
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  const QString path = writeColumnFile(file(QStringLiteral("c.qcf")), ctest::SomeColumns(3, 6), "tre");
  // A file is entered first so that the refused switch can be seen to keep it and the accepted one
  // to clear it.
  enter(ed.TColonnare, path);
  // Without an archive configured: a beep and the warning, nothing else.
  QTest::mouseClick(ed.OptFileType[1], Qt::LeftButton);
  EXPECT_EQ(prompts_.beeps(), 1);
  ASSERT_EQ(prompts_.messages().size(), 1u);
  const ui::Message m = prompts_.messages()[0].message;
  EXPECT_EQ(m.text, QStringLiteral("Attenzione: è necessario impostare il file storico (menu Strumenti/Configurazione)"));
  EXPECT_EQ(m.title, QStringLiteral("Errore"));
  EXPECT_EQ(m.icon, ui::Icon::Critical);
  EXPECT_TRUE(ed.OptFileType[0]->isChecked());
  EXPECT_EQ(ed.TColonnare->text(), path);
  EXPECT_TRUE(ed.ColonnPanel->isEnabled());

  // The window stays open and is not filled again, so the archive setting has to be looked up at
  // the click.
  AppSettings().pathStorico = ctest::WriteStorico(file(QStringLiteral("storico.qav")), ctest::SomeColumns(3, 7));
  prompts_.clear();
  QTest::mouseClick(ed.OptFileType[1], Qt::LeftButton);
  EXPECT_TRUE(ed.OptFileType[1]->isChecked());
  EXPECT_TRUE(ed.TColonnare->text().isEmpty());
  EXPECT_TRUE(ed.TColNum->text().isEmpty());
  EXPECT_FALSE(ed.ColonnPanel->isEnabled());
  // The change is not yet saved, which enables this button; after the save it is disabled again.
  EXPECT_TRUE(ed.EditButton->isEnabled());
  ed.OkButton->click();
  ASSERT_FALSE(ed.isNewCond()) << messages().join('|').toStdString();
  // The key is kept because the second save must rewrite this same element: its record goes from
  // no path and 0 columns to the file and 3.
  const QString key = ed.state().itemKey;
  const PronFileRec rec = data(key);
  EXPECT_EQ(rec.columns, 0);
  EXPECT_EQ(rec.development, 0);
  EXPECT_EQ(shell::BytesToString(rec.path), QString());
  // Shown again: the archive, no counts.
  EXPECT_TRUE(ed.OptFileType[1]->isChecked());
  EXPECT_TRUE(ed.TColNum->text().isEmpty());
  EXPECT_TRUE(ed.TSviluppo->text().isEmpty());
  EXPECT_FALSE(ed.EditButton->isEnabled());

  // Back to a column file: the element is no longer the archive.
  QTest::mouseClick(ed.OptFileType[0], Qt::LeftButton);
  EXPECT_TRUE(ed.ColonnPanel->isEnabled());
  enter(ed.TColonnare, path);
  ed.OkButton->click();
  EXPECT_EQ(data(key).columns, 3);
  EXPECT_EQ(shell::BytesToString(data(key).path), path);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Follows the one window through its roles: two elements saved in turn, the enabled one shown
// read-only, then the second opened for editing through the registry.
TEST_F(PronFileTest, TheEnabledPrognosisReadOnlyAndTheHooks) {
  const QString path = writeColumnFile(file(QStringLiteral("c.qcf")), ctest::SomeColumns(4, 8), "quattro");
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  enter(ed.TColonnare, path);
  ed.OkButton->click();
  const QString key = ed.state().itemKey;
  ASSERT_EQ(sis().pronPath, key);
  // A second element is not enabled unless asked.
  ed.NewButton->click();
  EXPECT_TRUE(ed.isNewCond());
  // With an enabled prognosis already in the system the box starts clear and can be changed,
  // unlike for the first element.
  EXPECT_FALSE(ed.ChkEnabled->isChecked());
  EXPECT_TRUE(ed.ChkEnabled->isEnabled());
  enter(ed.TColonnare, path);
  ed.TCondName->setText(QStringLiteral("Secondo"));
  ed.OkButton->click();
  const QString second = ed.state().itemKey;
  ASSERT_NE(second, key);
  // Saving the second element with the box clear leaves the first as the system's prognosis, and
  // the stored flag is 0.
  EXPECT_EQ(sis().pronPath, key);
  EXPECT_EQ(data(second).enabled, 0);
  ed.hide();

  // Opened as the enabled prognosis: read-only, no "Apri".
  OpenPronAbilitato();
  EXPECT_TRUE(ed.isVisible());
  EXPECT_EQ(ed.windowTitle(), QStringLiteral("Pronostico abilitato"));
  // The window last held the second element; it must now show the enabled one instead.
  EXPECT_EQ(ed.state().itemKey, key);
  EXPECT_EQ(ed.TColonnare->text(), path);
  EXPECT_EQ(ed.TColNum->text(), QStringLiteral("4"));
  for (QWidget* w : std::initializer_list<QWidget*>{ed.OkButton, ed.NewButton, ed.TColonnare, ed.TCondName,
                                                    ed.BrowseButton, ed.TColDescr, ed.OptFileType[1]})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(ed.EditButton->isHidden());
  EXPECT_EQ(shell::editorPlacement().pronEditor, &ed);
  ed.hide();
  // Emptied by hand, so the openings that follow start with no window noted for the enabled
  // prognosis.
  shell::editorPlacement().pronEditor = nullptr;

  // The element-editor registry opens this window for its kind only.
  InstallPrognosisEditors();
  ShowElementEditor(second, QStringLiteral("Secondo"), shell::kKindFileColonnari, &list_, nullptr);
  EXPECT_EQ(PronFileEditor().windowTitle(), QStringLiteral("Pronostico da file"));
  EXPECT_EQ(PronFileEditor().state().itemKey, second);
  EXPECT_TRUE(PronFileEditor().OkButton->isEnabled());
  // This kind has no prognosis window, so the request must pass on to the double for the other
  // rooms, which records it.
  ShowElementEditor(QString(), QString(), rec::kKindSomme, &list_, nullptr);
  ASSERT_EQ(seams_->editors.opened.size(), 1u);
  EXPECT_EQ(seams_->editors.opened[0].kindCode, rec::kKindSomme);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The column file window is shown as the enabled prognosis, then a new grid prognosis is opened
// for editing. The first must leave the screen yet keep its place as the enabled prognosis'
// window.
TEST_F(PronFileTest, AGridPrognosisOpenedForEditingUnloadsTheEnabledPrognosisFromAFile) {
  const QString path = writeColumnFile(file(QStringLiteral("c.qcf")), ctest::SomeColumns(4, 8), "quattro");
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  enter(ed.TColonnare, path);
  ed.OkButton->click();
  ASSERT_EQ(sis().pronPath, ed.state().itemKey);
  ed.hide();
  // Cleared so that the grid found here later can only have been put there by its own opening.
  shell::editorPlacement().currentEditor = nullptr;
  InstallPrognosisEditors();
  OpenPronAbilitato();
  ASSERT_TRUE(ed.isVisible());
  ASSERT_EQ(shell::editorPlacement().pronEditor, &ed);

  ShowElementEditor(QString(), QString(), shell::kKindPronostici, &list_, nullptr);
  FPronost& grid = PronostEditor();
  EXPECT_TRUE(grid.isVisible());
  EXPECT_EQ(grid.windowTitle(), QStringLiteral("Pronostico"));
  EXPECT_FALSE(ed.isVisible()) << "one prognosis window on screen";
  EXPECT_EQ(shell::editorPlacement().currentEditor, &grid);
  EXPECT_EQ(shell::editorPlacement().pronEditor, &ed) << "still the window of the enabled prognosis";
  grid.hide();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The engine filters the prognosis' column file, or the archive, through
// the system's one condition: the sum of the numbers within 100..140.
class PronFileEngine : public PronFileTest {
 protected:
  // The base fixture comes first, since everything here is written into its open system. A failed
  // ASSERT in SetUp also keeps the case's body from running.
  void SetUp() override {
    PronFileTest::SetUp();
    SisConfigRec config;
    CalcRidConfigs types;
    // The default configuration is stored in the system, so the run does not depend on anything a
    // case has to set up.
    DefaultCalcConfig(config, types);
    ASSERT_TRUE(WriteCalcConfig(doc(), config, types));
    ASSERT_TRUE(shell::WriteColonneSettings(shell::ColonneRec{800, 1}));
    const QString somma = element(rec::kKindSomme, QStringLiteral("Somma"));
    namespace records = quintcore::records;
    records::SommeRec rec;
    rec.state = 1;
    // Must agree with the length of the span written below, here one range.
    rec.rangeCount = 1;
    records::RangeRec range;
    range.code = records::kRecCodeStar;
    records::SetFieldText(range.text, "100-140");
    ASSERT_TRUE(records::WriteCondition(doc(), ItemPath(somma), rec, std::span(&range, 1)));
  }
  // Both bounds are included, as in the condition's text: 10 to 17 sum to 108 and stay, 1 to 8 sum
  // to 36 and go. The set removes order and duplicates, so it compares directly with what
  // calculate() returns.
  static std::set<Column> bruteForce(const std::vector<Column>& columns) {
    std::set<Column> out;
    for (const Column& c : columns) {
      const int sum = std::accumulate(c.begin(), c.end(), 0);
      if (sum >= 100 && sum <= 140) out.insert(c);
    }
    return out;
  }
};

TEST_F(PronFileEngine, TheColumnFileFiltered) {
  // A fixed seed gives the same 300 columns in each run.
  const std::vector<Column> columns = ctest::SomeColumns(300, 11);
  writeColumnFile(file(QStringLiteral("trecento.qcf")), columns, "Trecento");
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  enter(ed.TColonnare, QStringLiteral("trecento.qcf"));
  ed.OkButton->click();
  const QString pron = ed.state().itemKey;
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  const std::set<Column> want = bruteForce(columns);
  // These two guard the case itself: of 300 columns at least 21 must pass and at least 21 must
  // fail, so an engine that kept all or none could not match.
  ASSERT_GT(want.size(), 20u);
  ASSERT_LT(want.size(), columns.size() - 20);
  EXPECT_EQ(calculate(pron), want);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(PronFileEngine, TheArchiveFiltered) {
  const std::vector<Column> draws = ctest::SomeColumns(250, 23);
  // The window finds the archive through AppSettings. The same path is also stored in the
  // directory settings below, before the run.
  AppSettings().pathStorico = ctest::WriteStorico(file(QStringLiteral("storico.qav")), draws);
  shell::DirectoryRec dirs{};
  shell::StringToBytes(AppSettings().pathStorico, dirs.storico);
  ASSERT_TRUE(shell::WriteDirectorySettings(dirs));
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  QTest::mouseClick(ed.OptFileType[1], Qt::LeftButton);
  ed.OkButton->click();
  const QString pron = ed.state().itemKey;
  ASSERT_FALSE(pron.isEmpty()) << messages().join('|').toStdString();
  // An archive prognosis names no column file, so an empty name is the right answer here, not a
  // failed read.
  EXPECT_EQ(PronFileName(doc(), pron), QString());
  const std::set<Column> want = bruteForce(draws);
  ASSERT_GT(want.size(), 20u);
  EXPECT_EQ(calculate(pron), want);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

#ifdef QS_SCREENSHOTS
// A picture of the window under Xvfb: QS_SCREENSHOT_DIR names the folder
// (scripts/screenshots.sh).
TEST_F(PronFileTest, Screenshot) {
  // The folder is required here: without it the case fails instead of saving pictures to an
  // unknown place.
  const QString folder = qEnvironmentVariable("QS_SCREENSHOT_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "QS_SCREENSHOT_DIR names the folder of the pictures";
  writeColumnFile(file(QStringLiteral("sistema_base.qcf")), ctest::SomeColumns(120, 3), "Colonne del sistema base");
  FPronFile& ed = editor();
  ed.Fill(QString(), QString(), &list_, nullptr);
  enter(ed.TColonnare, QStringLiteral("sistema_base.qcf"));
  // Lets the event loop run, so that pending layout and painting are done before the grab.
  QTest::qWait(200);
  EXPECT_TRUE(ed.grab().save(folder + QStringLiteral("/fpronfile.png")));
  // The saved element is the system's first prognosis and so becomes the enabled one, which the
  // second picture then shows read-only.
  ed.OkButton->click();
  ed.hide();
  OpenPronAbilitato();
  QTest::qWait(200);
  EXPECT_TRUE(ed.grab().save(folder + QStringLiteral("/fpronfile_abilitato.png")));
}
#endif

}  // namespace
