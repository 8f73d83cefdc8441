// Quintor assembled as its main() assembles it, on a system holding an
// element of every kind: every editor, menu entry and report is reached
// from what the user presses, so a wire left out fails here, not at run
// time.
#include "engine_system.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"
#include "quintor/bindings.h"
#include "quintor/clipbuffer.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "quintor/globals.h"
#include "quintor/mainseq.h"
#include "quintor/pronostico.h"
#include "quintor/records.h"
#include "quintor/sistema.h"
#include "quintor/tools.h"
#include "quintor/wiring.h"
#include "pdftext.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QtEndian>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace {

namespace rec = quintcore::records;
using ui::ScriptedPrompts;

// The editor window each kind opens in, by the kind's code.
struct KindEditor {
  int code;
  const char* window;
};
constexpr KindEditor kKindEditors[] = {
    {rec::kKindQuote, "FQuote"},
    {rec::kKindPronostici, "FPronost"},
    {rec::kKindFileColonnari, "FPronFile"},
    {rec::kKindGruppiCondizionati, "FGrpCond"},
    {rec::kKindCadenza, "FCadenza"},
    {rec::kKindSimmetrie, "FSimmetrie"},
    {rec::kKindInterruzioni, "FInterr"},
    {rec::kKindSomme, "FSomma"},
    {rec::kKindDistanze, "FDistanza"},
    {rec::kKindPresenzaDistanze, "FPresDist"},
    {rec::kKindResti, "FResti"},
    {rec::kKindPari, "FPariDisp"},
    {rec::kKindConsecutivi, "FConsec"},
    {rec::kKindSequele, "FSeq"},
    {rec::kKindTra, "FTra"},
    {rec::kKindLink, "FLink"},
    {rec::kKindRecuperi, "FRecuperi"},
    {rec::kKindXLink, "FXLink"},
    {rec::kKindGrupCondMultipli, "FCCMultiple"},
    {rec::kKindPuntoAttrazione, "FPuntAtt"},
    {rec::kKindPosizioni, "FPosiz"},
};

// A condition of the kind as a new one is stored: the record with nothing
// counted in it. The engine cannot read every kind so.
bool WriteEmptySequele(uint32_t doc, const std::string& element) {
  return rec::WriteRecord(doc, element, "data", rec::SequeleRec{});
}

// The one range of the kinds that count ranges: the engine reads their
// range item even when it counts none.
rec::RangeRec OneRange() {
  rec::RangeRec range;
  range.code = 1;
  rec::SetFieldText(range.text, "0-9");
  return range;
}

// A record of the kind the engine reads, switched off: the columns stay
// those of the engine system's prognosis and conditions.
template <class R>
bool WriteOff(uint32_t doc, const std::string& element, R r = R{}) {
  r.state = 0;
  if constexpr (R::kCompanion == rec::Companion::kNone) {
    return rec::WriteCondition(doc, element, r);
  } else if constexpr (R::kCompanion == rec::Companion::kRange) {
    r.rangeCount = 1;
    const rec::RangeRec range = OneRange();
    return rec::WriteCondition(doc, element, r, std::span<const rec::RangeRec>(&range, 1));
  } else {
    return rec::WriteCondition(doc, element, r, std::span<const rec::PConsRec>());
  }
}

bool WriteOffCondition(uint32_t doc, int code, const std::string& element, const QString& groups) {
  switch (code) {
    case rec::kKindGruppiCondizionati: return WriteOff<rec::GruppiCondRec>(doc, element);
    case rec::kKindGrupCondMultipli: {
      rec::GrupCondMultRec r;
      const QByteArray path = groups.toLocal8Bit();
      std::memcpy(r.columnFile, path.constData(), std::min(size_t(path.size()), rec::GrupCondMultRec::kPathLength));
      return WriteOff(doc, element, r);
    }
    case rec::kKindRecuperi:
    case rec::kKindXLink: return WriteOff<rec::RecuperiRec>(doc, element);
    case rec::kKindCadenza: return WriteOff<rec::CadenzaRec>(doc, element);
    case rec::kKindDistanze: return WriteOff<rec::DistanzeRec>(doc, element);
    case rec::kKindInterruzioni: return WriteOff<rec::InterruzioniRec>(doc, element);
    case rec::kKindSimmetrie: return WriteOff<rec::SimmetrieRec>(doc, element);
    case rec::kKindResti: return WriteOff<rec::RestiRec>(doc, element);
    case rec::kKindSequele: {
      rec::SequeleRec r;
      r.pattern[0] = '*';
      return WriteOff(doc, element, r);
    }
    case rec::kKindPresenzaDistanze: return WriteOff<rec::PresenzaDistanzeRec>(doc, element);
    case rec::kKindConsecutivi: return WriteOff<rec::ConsecutiviRec>(doc, element);
    case rec::kKindPuntoAttrazione: return WriteOff<rec::PuntoAttrazioneRec>(doc, element);
    case rec::kKindPosizioni: return WriteOff<rec::PosizioniRec>(doc, element);
    case rec::kKindTra:
    case rec::kKindLink: {
      rec::LinkTraRec r;
      r.state = 0;
      r.rangeCount = 1;
      const rec::RangeRec range = OneRange();
      return rec::WriteLinkTra(doc, element, code, r, std::span<const rec::RangeRec>(&range, 1), {});
    }
  }
  return false;
}

// A column file of one column: the one group a Grup. Cond. Multipli reads.
QString WriteGroupsFile(const QString& path) {
  enginecommon::ColumnFileHeader h = quintor::ColonnareHeaderImage();
  h.Init(quintor::kMagicColonnare);
  h.setNumbers(8);
  h.setCount(1);
  h.setColumns(1);
  QByteArray bytes(reinterpret_cast<const char*>(h.bytes()), qsizetype(h.kSize));
  const uint32_t numbers1to8 = qToLittleEndian(uint32_t{0xFF});
  bytes.append(reinterpret_cast<const char*>(&numbers1to8), 4).append('\0');
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// What pressing an entry leaves.
enum class Reach {
  Window,    // a window of that name shows
  Dialog,    // a modal form of that name runs
  Message,   // a message box whose text holds that text
  Program,   // a program of that name is started
  OpenFile,  // the open dialog asks
  SaveFile,  // the save dialog asks
  NewList,   // another list window opens
  LessLists, // a list window closes
  View,      // the current list shows in that view (0 to 3)
  Clipboard, // the clipboard holds elements
  Pasted,    // the list holds one element more (or that many)
  Quiet,     // the list changes in place, nothing is asked
  Pdf,       // the print dialog asks and the job lands in its PDF file
  Tabulato,  // as Pdf, and the pages list the system's columns
  Calculated, // the progress window shows the run end with the system's columns
  Written,   // the file of that name in the test's folder is written
  Printer,   // the print dialog asks (cancelled here)
  Disabled,  // the entry is disabled when its menu drops down
  Hidden,    // the entry is not shown and does nothing
};

struct Row {
  const char* entry;
  Reach reach;
  const char* what = "";
  // The answer to the question the entry asks first, if any.
  ui::Answer answer = ui::Answer::None;
};

// Widgets that stay between rows: the program's own windows.
bool IsProgramWindow(const QWidget* w) {
  return w->objectName() == QLatin1String("FMainMDI") || w->objectName() == QLatin1String("FListView");
}

class Wiring : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    quintor::SetToolStarter([this](const QString& path, const QStringList&) {
      started_ << path;
      return true;
    });
  }

  void TearDown() override {
    closeWindows();
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    quintor::SetToolStarter(nullptr);
    quintor::ResetShellGlobals();
    scoped_.reset();
  }

  QString file(const QString& name) const { return dir_.filePath(name); }

  // A system on disk with one element of every kind and the prognosis
  // enabled, made before the program starts.
  QString makeSystem() {
    const QString path = file(QStringLiteral("tutti.qsy"));
    quintor::ResetShellGlobals();
    quintor::InitMemFiles();
    shell::InitMessageTable();
    shell::InitFileErrorTable();
    shell::BuildElementKindTable();
    EXPECT_TRUE(shell::WriteMemoryMode(0));
    QTreeWidget tree;
    quintor::Workspace().tree = &tree;
    quintor::AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
    quintor::NewSistema(path, &tree);
    const uint32_t doc = quintor::CurrentSystem().sisHandle;
    EXPECT_NE(doc, 0u);
    const QByteArray zeros(4096, '\0');
    // The prognosis, Somme and Pari the engine calculates with.
    qtest::WriteEngineElements(doc);
    const QString groups = WriteGroupsFile(file(QStringLiteral("gruppi.qcf")));
    for (const KindEditor& k : kKindEditors) {
      if (k.code == rec::kKindPronostici || k.code == rec::kKindSomme || k.code == rec::kKindPari) continue;
      const int slot = shell::FindKindSlot(1, k.code);
      const QString element = quintor::NewElementPath(doc, slot);
      EXPECT_NE(quintor::Docstore().CreateFolder(doc, quintor::ItemPath(element).c_str(), nullptr), 0);
      EXPECT_TRUE(quintor::WriteInfoItem(doc, element, quintor::MakeInfoItem(slot, QString::fromLatin1(k.window))));
      if (shell::IsConditionKind(k.code)) {
        EXPECT_TRUE(WriteOffCondition(doc, k.code, quintor::ItemPath(element), groups)) << k.window;
        if (k.code == rec::kKindSequele) sequele_ = quintor::ItemPath(element);
      } else {
        EXPECT_TRUE(quintor::WriteItemBytes(doc, element + QStringLiteral("\\data"), zeros.constData(), 1024));
      }
    }
    EXPECT_NE(quintor::Docstore().CloseXFile(doc), 0);
    quintor::CurrentSystem().sisHandle = 0;
    quintor::ResetShellGlobals();
    return path;
  }

  // The start of main(): the rooms, the program, its prognosis editors,
  // its run; the waits of the splash let events through and nothing more.
  void start(const QStringList& files) {
    scoped_ = std::make_unique<ui::ScopedPrompts>(prompts_);
    quintor::InstallRooms();
    quintor::MainOptions options;
    options.files = files;
    options.wait = [](int) { QCoreApplication::processEvents(); };
    program_ = std::make_unique<quintor::QuintorMain>(options);
    quintor::InstallRoomWindows();
    ASSERT_TRUE(program_->Run());
    main_ = program_->mainWindow();
    ASSERT_NE(main_, nullptr);
  }

  // Every window but the program's own closed, as the user would leave it.
  void closeWindows() {
    for (int pass = 0; pass < 3; ++pass)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !IsProgramWindow(w)) {
          if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("AnnullButton")); cancel && cancel->isEnabled())
            cancel->click();
          else
            w->close();
        }
    QCoreApplication::processEvents();
    if (main_ != nullptr) main_->setEnabled(true);
  }

  // Presses the entry of owner after its menus dropped down; the forms it
  // runs meanwhile are noted and closed.
  void press(QWidget* owner, const Row& row) {
    seen_.clear();
    QAction* a = nullptr;
    for (QAction* c : owner->findChildren<QAction*>(QString::fromLatin1(row.entry)))
      if (a == nullptr || c->isVisible()) a = c;
    ASSERT_NE(a, nullptr) << "no entry " << row.entry;
    for (QObject* o : a->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) emit m->aboutToShow();
    if (row.reach == Reach::Hidden) {
      EXPECT_FALSE(a->isVisible());
      return;
    }
    if (row.reach == Reach::Disabled) {
      EXPECT_FALSE(a->isEnabled());
      return;
    }
    ASSERT_TRUE(a->isEnabled());
    // A toolbar's entry is pressed on its button.
    QToolButton* button = nullptr;
    for (QObject* o : a->associatedObjects())
      if (auto* bar = qobject_cast<QToolBar*>(o)) button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    if (row.answer != ui::Answer::None) prompts_.answer(row.answer);
    const QString pdf = file(QString::fromLatin1(row.entry) + QStringLiteral(".pdf"));
    if (row.reach == Reach::Pdf || row.reach == Reach::Tabulato)
      prompts_.answerPrint({true, 0, 0}, [pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
      });
    QString counted;
    if (row.reach == Reach::Calculated)
      prompts_.answerDialog([&counted](QDialog& d) {
        auto* status = d.findChild<QLabel*>(QStringLiteral("Lstatus"));
        auto* columns = d.findChild<QLabel*>(QStringLiteral("Lcolonne"));
        ASSERT_TRUE(status != nullptr && columns != nullptr);
        EXPECT_TRUE(QTest::qWaitFor([status] { return status->text() == QLatin1String("calcolo terminato"); }, 120000))
            << status->text().toStdString();
        counted = columns->text();
      });
    const int itemsBefore = list() != nullptr ? list()->ListView1->topLevelItemCount() : 0;
    const size_t before = prompts_.records().size();
    const int listsBefore = quintor::ListWindowCount();
    const QStringList startedBefore = started_;
    if (button != nullptr)
      button->click();
    else
      a->trigger();
    for (QWidget* w : QApplication::allWidgets())
      if (w->isVisible() && w->isWindow() && !IsProgramWindow(w)) seen_.insert(w->objectName());
    std::vector<ScriptedPrompts::Record> fresh(prompts_.records().begin() + qsizetype(before), prompts_.records().end());
    for (const ScriptedPrompts::Record& r : fresh) {
      if (r.kind == ScriptedPrompts::Kind::Dialog) seen_.insert(r.name);
      if (r.kind == ScriptedPrompts::Kind::Message) messages_ << r.message.text;
    }
    std::string got;
    for (const QString& s : seen_) got += s.toStdString() + " ";
    for (const ScriptedPrompts::Record& r : fresh)
      got += "[" + std::to_string(int(r.kind)) + " " + r.message.text.toStdString() + r.name.toStdString() + "]";
    const QString what = QString::fromUtf8(row.what);
    switch (row.reach) {
      case Reach::Window:
      case Reach::Dialog:
        EXPECT_TRUE(seen_.count(what)) << row.entry << " reached: " << got;
        break;
      case Reach::Message: {
        bool found = false;
        for (const ScriptedPrompts::Record& r : fresh)
          found = found || (r.kind == ScriptedPrompts::Kind::Message && r.message.text.contains(what));
        EXPECT_TRUE(found) << row.entry << " reached: " << got;
        break;
      }
      case Reach::Program:
        EXPECT_EQ(started_.size(), startedBefore.size() + 1) << row.entry;
        if (started_.size() > startedBefore.size()) {
          EXPECT_TRUE(started_.last().endsWith(what)) << row.entry;
        }
        break;
      case Reach::Printer:
      case Reach::SaveFile:
      case Reach::OpenFile: {
        const auto kind = row.reach == Reach::Printer    ? ScriptedPrompts::Kind::Print
                          : row.reach == Reach::SaveFile ? ScriptedPrompts::Kind::SaveFile
                                                         : ScriptedPrompts::Kind::OpenFile;
        bool found = false;
        for (const ScriptedPrompts::Record& r : fresh) found = found || r.kind == kind;
        EXPECT_TRUE(found) << row.entry << " reached: " << got;
        break;
      }
      case Reach::NewList:
        EXPECT_EQ(quintor::ListWindowCount(), listsBefore + 1) << row.entry;
        break;
      case Reach::LessLists:
        EXPECT_EQ(quintor::ListWindowCount(), listsBefore - 1) << row.entry;
        break;
      case Reach::View:
        EXPECT_EQ(list()->view(), what.toInt()) << row.entry;
        break;
      case Reach::Clipboard:
        EXPECT_TRUE(shell::ClipboardHasElements()) << row.entry;
        break;
      case Reach::Pasted:
        EXPECT_EQ(list()->ListView1->topLevelItemCount(), itemsBefore + (what.isEmpty() ? 1 : what.toInt()))
            << row.entry << " reached: " << got;
        break;
      case Reach::Quiet:
        EXPECT_TRUE(fresh.empty()) << row.entry << " reached: " << got;
        break;
      case Reach::Pdf: {
        QFile out(pdf);
        EXPECT_TRUE(out.open(QIODevice::ReadOnly)) << row.entry << " printed nothing: " << got;
        EXPECT_GT(out.size(), 0) << row.entry;
        break;
      }
      case Reach::Tabulato: {
        const QString pages = qtest::PdfPageTexts(pdf).join(QLatin1Char('\n'));
        const std::vector<qtest::Column> columns = qtest::BruteForceColumns();
        ASSERT_FALSE(columns.empty());
        // The slips print a column on two lines of four numbers.
        const QString first = qtest::ColumnDigits(columns.front()), last = qtest::ColumnDigits(columns.back());
        for (const QString& half : {QStringLiteral("1: ") + first.left(11), first.right(11), last.left(11), last.right(11)})
          EXPECT_TRUE(pages.contains(half)) << row.entry << ": " << half.toStdString();
        // The question whether to go on without the figures of a saved
        // calculation may come first; a refusal of the engine may not.
        for (const ScriptedPrompts::Record& r : fresh)
          EXPECT_FALSE(r.message.text.contains(QStringLiteral("Impossibile"))) << r.message.text.toStdString();
        break;
      }
      case Reach::Calculated:
        EXPECT_TRUE(seen_.count(QStringLiteral("FCalcStop"))) << row.entry << " reached: " << got;
        EXPECT_EQ(counted.toStdString(), std::to_string(qtest::BruteForceColumns().size())) << row.entry;
        break;
      case Reach::Written:
        EXPECT_GT(QFileInfo(file(what)).size(), 0) << row.entry << " reached: " << got;
        break;
      case Reach::Disabled:
      case Reach::Hidden:
        break;
    }
  }

  quintor::FListView* list() { return quintor::CurrentListWindow(); }

  QTemporaryDir dir_;
  ScriptedPrompts prompts_;
  std::unique_ptr<ui::ScopedPrompts> scoped_;
  std::unique_ptr<quintor::QuintorMain> program_;
  quintor::FMainMDI* main_ = nullptr;
  QStringList started_;
  QStringList messages_;
  std::set<QString> seen_;
  std::string sequele_;  // the Sequele element
};

// The main window's own menus, while no system is open.
const Row kMainRows[] = {
    {"MRidImm", Reach::Disabled},
    {"MRidAut", Reach::Disabled},
    {"MIntAut", Reach::Disabled},
    {"MIntImm", Reach::Hidden},
    {"MIntAccopp", Reach::Hidden},
    {"MSpoglio", Reach::Program, "quintally"},
    {"MEditStor", Reach::Program, "quintarch"},
    {"MEditColonn", Reach::Disabled},
    {"MOperFile", Reach::Disabled},
    {"MColVince", Reach::Disabled},
    {"MConfig", Reach::Dialog, "Fconfig"},
    {"MEtere", Reach::Disabled},
    {"Mguide", Reach::Message, "La guida in linea non è installata"},
    {"MWeb", Reach::Hidden},
    {"Minfo", Reach::Dialog, "FAppInfo"},
};

TEST_F(Wiring, MainWindowMenusReachTheirWindows) {
  const QString path = makeSystem();
  start({});
  ASSERT_FALSE(HasFatalFailure());
  int reached = 0;
  for (const Row& row : kMainRows) {
    SCOPED_TRACE(row.entry);
    press(main_, row);
    closeWindows();
    ++reached;
  }
  // Nuovo makes an untitled system with its list window.
  press(main_, {"MNew", Reach::NewList});
  EXPECT_NE(list(), nullptr);
  closeWindows();
  // Apri asks for the system and opens it.
  prompts_.answerPath(path);
  press(list(), {"MOpen", Reach::OpenFile});
  EXPECT_EQ(quintor::CurrentSystem().sisPath, path);
  std::cout << "main window entries reached: " << reached + 2 << "\n";
}

// Each kind's element, opened from the list as the user does (a double
// click on it), shows in the editor of its kind.
TEST_F(Wiring, EveryKindOpensInItsEditorFromTheList) {
  start({makeSystem()});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(list(), nullptr);
  list()->setView(3);
  QTreeWidget* view = list()->ListView1;
  int reached = 0;
  for (const KindEditor& k : kKindEditors) {
    SCOPED_TRACE(k.window);
    quintor::SetListWindowKind(list(), shell::FindKindSlot(1, k.code));
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem* item = view->topLevelItem(0);
    view->scrollToItem(item);
    view->setCurrentItem(item);
    const size_t before = prompts_.records().size();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualItemRect(item).center());
    QWidget* editor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QLatin1String(k.window)) editor = w;
    EXPECT_NE(editor, nullptr) << k.window << " not shown";
    for (size_t i = before; i < prompts_.records().size(); ++i)
      ADD_FAILURE() << k.window << ": " << prompts_.records()[i].message.text.toStdString()
                    << prompts_.records()[i].name.toStdString();
    if (editor != nullptr) ++reached;
    closeWindows();
  }
  std::cout << "kinds opened in their editors: " << reached << "\n";
}

// The list window's menus, on the system with every kind.
const Row kListRows[] = {
    {"MSaveCalc", Reach::Disabled},
    {"MPrintImmSchede", Reach::Disabled},
    {"MPreviewProspetto", Reach::Dialog, "FProspetto", ui::Answer::Ok},
    {"MPrintProspetto", Reach::Pdf, "", ui::Answer::Ok},
    // The drafts are raw jobs for a printer of their own.
    {"MDraftPrintProspetto", Reach::Printer, "", ui::Answer::Ok},
    {"MPreview", Reach::Dialog, "FPreview", ui::Answer::Ok},
    {"MPrint", Reach::Tabulato, "", ui::Answer::Ok},
    {"MDraftPrint", Reach::Printer, "", ui::Answer::Ok},
    {"MPreviewSchede", Reach::Dialog, "FStampaSchede"},
    // Printing the slips asks its options first (left here with no choice).
    {"MPrintSchede", Reach::Dialog, "FPrintOptions"},
    {"MPrintSpoglio", Reach::Written, "spoglio.qtl"},
    {"MCalcImm", Reach::Calculated},
    {"MSave", Reach::Quiet},
    {"MSaveAs", Reach::SaveFile},
    {"MCopy", Reach::Clipboard},
    {"MPaste", Reach::Pasted},
    {"MCut", Reach::Clipboard},
    {"MEnable", Reach::Quiet},
    {"MDisable", Reach::Quiet},
    {"MStatistico", Reach::Quiet},
    {"MSelectAll", Reach::Quiet},
    {"MLargeIcon", Reach::View, "0"},
    {"MSmallIcon", Reach::View, "1"},
    {"MList", Reach::View, "2"},
    {"MDetails", Reach::View, "3"},
    {"MSortBy", Reach::Quiet},
    {"MRecGlob", Reach::Window, "FToolRec"},
    {"MRecLink", Reach::Window, "FToolRec"},
    {"Mnavigate", Reach::Window, "FNavigate"},
    {"MPronoAbil", Reach::Window, "FPronost"},
    {"MViewer", Reach::Window, "Viewer"},
    {"MPronoStd", Reach::Window, "FPronost"},
    {"MPronoFile", Reach::Window, "FPronFile"},
    {"MPronoAccopp", Reach::Hidden},
    {"MCorsaPiu", Reach::Hidden},
    {"MPicch", Reach::Window, "FQuote"},
    {"MImport123", Reach::Hidden},
    {"MImportCC", Reach::Window, "FGenerGC"},
    {"MQuote", Reach::Dialog, "FAskQuote"},
    {"MExec", Reach::Dialog, "FCalc"},
    {"MConf", Reach::Dialog, "FCalc"},
    {"MDebug", Reach::Window, "FDebug"},
    {"MCheckSez", Reach::Message, "verifica terminata con successo"},
    // No calculation kept statistics.
    {"MDistr", Reach::Disabled},
    {"MDistrFD", Reach::Hidden},
    {"MAnalisiCol", Reach::Dialog, "FAnalisiCol"},
    {"MValoreCol", Reach::Dialog, "FValoreCol"},
    {"MAnalisiStat", Reach::Hidden},
    {"MRidImm", Reach::Disabled},
    {"MRidAut", Reach::Disabled},
    {"MIntAut", Reach::Disabled},
    {"MIntImm", Reach::Hidden},
    {"MIntAccopp", Reach::Hidden},
    {"MSpoglio", Reach::Program, "quintally"},
    {"MEditStor", Reach::Program, "quintarch"},
    {"MEditColonn", Reach::Disabled},
    {"MOperFile", Reach::Disabled},
    {"MColVince", Reach::Disabled},
    {"MConfig", Reach::Dialog, "Fconfig"},
    {"MEtere", Reach::Disabled},
    {"Mguide", Reach::Message, "La guida in linea non è installata"},
    {"MWeb", Reach::Hidden},
    {"Minfo", Reach::Dialog, "FAppInfo"},
    {"MWinOpen", Reach::NewList},
    {"MWinClose", Reach::LessLists},
    {"MTileV", Reach::Quiet},
    {"MCascade", Reach::Quiet},
    {"MDispose", Reach::Quiet},
    {"MBackNew", Reach::Window, "FSomma"},
    {"MBackOpen", Reach::Window, "FSomma"},
    {"MBackCopy", Reach::Clipboard},
    {"MBackPaste", Reach::Pasted},
    {"MBackCut", Reach::Clipboard},
    {"MBackEnable", Reach::Quiet},
    {"MBackDisable", Reach::Quiet},
    {"MBackStatistico", Reach::Quiet},
    {"MBackSelectAll", Reach::Quiet},
    {"MBackNavigate", Reach::Window, "FNavigate"},
    {"MBackPron", Reach::Window, "FPronost"},
    {"MBackViewer", Reach::Window, "Viewer"},
    // The confirmation is left with no choice: nothing is deleted.
    {"MCancel", Reach::Dialog, "FConfirm"},
    {"MBackCancel", Reach::Dialog, "FConfirm"},
};

TEST_F(Wiring, ListWindowMenusReachTheirWindowsAndReports) {
  start({makeSystem()});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(list(), nullptr);
  quintor::AppSettings().pathSpoglio = file(QStringLiteral("spoglio.qtl"));
  int reached = 0;
  for (const Row& row : kListRows) {
    SCOPED_TRACE(row.entry);
    quintor::SetListWindowKind(list(), shell::FindKindSlot(1, rec::kKindSomme));
    if (QTreeWidgetItem* item = list()->ListView1->topLevelItem(0)) {
      list()->ListView1->setCurrentItem(item);
      item->setSelected(true);
      list()->ListView1->setFocus();
    }
    list()->prepareBackMenu(true);
    press(list(), row);
    closeWindows();
    ++reached;
  }
  // An element the engine cannot read stops the calculation before it runs.
  ASSERT_TRUE(WriteEmptySequele(quintor::CurrentSystem().sisHandle, sequele_));
  press(list(), {"MCalcImm", Reach::Message, "Impossibile attivare il calcolo - Errore nella lettura della condizione"});
  closeWindows();
  // Chiudi closes the system and its list windows; Esci then ends the program.
  press(list(), {"MClose", Reach::LessLists});
  EXPECT_EQ(quintor::ListWindowCount(), 0);
  EXPECT_EQ(quintor::CurrentSystem().sisHandle, 0u);
  press(main_, {"MQuit", Reach::Quiet});
  EXPECT_FALSE(main_->isVisible());
  std::cout << "list window entries reached: " << reached + 2 << "\n";
}

// The list's menu as the tree shows it, on the Somme node: the whole kind
// is meant, and the system can be closed from there.
const Row kTreeRows[] = {
    {"MBackOpen", Reach::Hidden},
    {"MBackNavigate", Reach::Hidden},
    {"MBackPron", Reach::Hidden},
    {"MBackNew", Reach::Window, "FSomma"},
    {"MBackCopy", Reach::Clipboard},
    {"MBackPaste", Reach::Pasted},
    // The confirmation is left with no choice: nothing is deleted.
    {"MBackCancel", Reach::Dialog, "FConfirm"},
    {"MBackDisable", Reach::Quiet},
    {"MBackStatistico", Reach::Quiet},
    {"MBackEnable", Reach::Quiet},
    {"MBackSelectAll", Reach::Quiet},
    {"MBackViewer", Reach::Window, "Viewer"},
    // The kind's two elements go and come back.
    {"MBackCut", Reach::Clipboard},
    {"MBackPaste", Reach::Pasted, "2"},
};

// The main window's toolbar, on the system with every kind.
const Row kToolbarRows[] = {
    {"TBStat", Reach::Hidden},
    // Which report to print is asked first (left here with no choice).
    {"TBPreview", Reach::Dialog, "FPrintWhat"},
    {"TBPrint", Reach::Dialog, "FPrintWhat"},
    {"TBCalc", Reach::Calculated},
    {"TBSave", Reach::Quiet},
    {"TBCopy", Reach::Clipboard},
    {"TBPaste", Reach::Pasted},
    {"TBCut", Reach::Clipboard},
    {"TBLrgIcon", Reach::View, "0"},
    {"TBSmallIcon", Reach::View, "1"},
    {"TBList", Reach::View, "2"},
    {"TBDetails", Reach::View, "3"},
    {"TBHelp", Reach::Message, "La guida in linea non è installata"},
};

TEST_F(Wiring, TreeMenuAndToolbarReachTheirWindows) {
  start({makeSystem()});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(list(), nullptr);
  QTreeWidget* tree = main_->TreeView;
  const int somme = shell::FindKindSlot(1, rec::kKindSomme);
  QTreeWidgetItem* node = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr && node == nullptr; ++it)
    if (quintor::NodeSlot(*it) == somme) node = *it;
  ASSERT_NE(node, nullptr);
  int reached = 0;
  const auto rightClick = [&] {
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
  };
  for (const Row& row : kTreeRows) {
    SCOPED_TRACE(row.entry);
    rightClick();
    ASSERT_EQ(list()->tag(), QString::number(somme));
    press(list(), row);
    closeWindows();
    ++reached;
  }
  for (const Row& row : kToolbarRows) {
    SCOPED_TRACE(row.entry);
    quintor::SetListWindowKind(list(), somme);
    if (QTreeWidgetItem* item = list()->ListView1->topLevelItem(0)) {
      list()->ListView1->setCurrentItem(item);
      item->setSelected(true);
      list()->ListView1->setFocus();
    }
    press(main_, row);
    closeWindows();
    ++reached;
  }
  // Chiudi sistema from the tree closes the system and its list windows;
  // the toolbar's first buttons then make a system and open one.
  rightClick();
  press(list(), {"MBackClose", Reach::LessLists});
  EXPECT_EQ(quintor::CurrentSystem().sisHandle, 0u);
  press(main_, {"TBNew", Reach::NewList});
  closeWindows();
  press(main_, {"TBOpen", Reach::OpenFile});
  std::cout << "tree menu and toolbar entries reached: " << reached + 3 << "\n";
}

}  // namespace
