/*
 * Gives each test its own system in a temporary folder, with scripted prompts and doubled seams,
 * then takes it all down again. Elements and the prognosis are written straight into the open
 * document, while the window helpers drive the current editor through its widgets. Messages pile
 * up in one log, and a shared count of those already taken separates new from old. A calculation
 * closes the document and loads the engine library, which reads the system back from disk; the
 * combination helpers supply the brute-force answer to compare with.
 */
#include "fixture.h"

#include "labeledit.h"
#include "quintor/bindings.h"
#include "quintor/conditions/dispatch.h"
#include "quintor/conditions/editor.h"
#include "quintor/flistview.h"
#include "quintor/fmainmdi.h"
#include "shell/settings.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/entries.h"
#include "quintor/pronostico.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <dlfcn.h>

#include <numeric>

namespace ctest {

void ConditionsTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  quintor::ResetShellGlobals();
  seams_ = std::make_unique<qtest::SeamsDouble>();
  quintor::InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  shell::BuildElementKindTable();
  scoped_ = std::make_unique<ui::ScopedPrompts>(prompts_);
  if (withMainWindow()) {
    // On disk, so that the engine reads what the editors wrote.
    ASSERT_TRUE(shell::WriteMemoryMode(0));
    mdi_ = new quintor::FMainMDI;
    // Ownership passes before Load, so a failed assertion there still leaves the window to be
    // destroyed in TearDown. mdi_ is only a second pointer to it.
    main_.reset(mdi_);
    ASSERT_TRUE(mdi_->Load());
    mdi_->resize(900, 600);
    mdi_->show();
    tree_ = mdi_->TreeView;
    // Only this branch installs the editors; a test on the plain widget has to call it itself, as
    // the registration test does.
    quintor::conditions::InstallConditionEditors();
  } else {
    main_ = std::make_unique<QWidget>();
    main_->setObjectName(QStringLiteral("MainWindow"));
    tree_ = new QTreeWidget(main_.get());
  }
  quintor::Workspace().tree = tree_;
  quintor::AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
  quintor::NewSistema(file(QStringLiteral("sistema.qsy")), tree_);
  ASSERT_NE(doc(), 0u);
  // Drops whatever the set-up reported, so a test's first takeMessages returns only its own
  // messages.
  takeMessages();
}

// GoogleTest runs this even when SetUp failed half way, hence the checks on mdi_ and on the
// handle. The handle is also 0 after calculate, which has already closed the file.
void ConditionsTest::TearDown() {
  if (mdi_ != nullptr) quintor::CloseAllListWindows();
  shell::EditorPlacement& e = shell::editorPlacement();
  e.currentEditor = nullptr;
  e.editorTop = e.editorLeft = -1;
  if (sis().sisHandle != 0) quintor::Docstore().CloseXFile(sis().sisHandle);
  quintor::ResetShellGlobals();
  main_.reset();
  mdi_ = nullptr;
  // Objects given to deleteLater are deleted here, while the seams and the prompts still exist;
  // without a running event loop they would linger into the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  seams_.reset();
  scoped_.reset();
}

QStringList ConditionsTest::messages() const {
  QStringList out;
  for (const ui::ScriptedPrompts::Record& r : prompts_.messages()) out << r.message.text;
  return out;
}

// The log is never emptied; seen_ marks how far it was read. With two messages seen and three
// logged, mid(2) returns the third and seen_ becomes 3.
QStringList ConditionsTest::takeMessages() {
  const QStringList all = messages();
  const QStringList fresh = all.mid(qsizetype(seen_));
  seen_ = size_t(all.size());
  return fresh;
}

QByteArray ConditionsTest::item(const QString& path) {
  QByteArray out;
  EXPECT_TRUE(quintor::ReadWholeItem(doc(), path, out, 1 << 20)) << path.toStdString();
  return out;
}

bool ConditionsTest::exists(const QString& path) { return quintor::ItemExists(doc(), path) != 0; }

// Builds the element without an editor: kind Consecutivi and number 60 give "Consecutivi\60.116".
// The folder comes first because "info" and "data" are items inside it.
QString ConditionsTest::addElement(int kindCode, int number, const QString& name, const QByteArray& data) {
  const int slot = shell::FindKindSlot(1, kindCode);
  const QString path = shell::KindName(slot) + QStringLiteral("\\%1.%2").arg(number).arg(kindCode);
  EXPECT_NE(quintor::Docstore().CreateFolder(doc(), quintor::ItemPath(path).c_str(), nullptr), 0);
  EXPECT_TRUE(quintor::WriteInfoItem(doc(), path, quintor::MakeInfoItem(slot, name)));
  EXPECT_TRUE(quintor::WriteItemBytes(doc(), path + QStringLiteral("\\data"), data.constData(), uint32_t(data.size())));
  return path;
}

// Numbers must lie in 1 to 30: number 1 fills grid[0] and number 30 grid[29], while the last byte
// holds the development. The path is fixed because calculate passes the same "900.120" to the
// engine.
QString ConditionsTest::addPrognosis(const std::vector<int>& numbers, int development) {
  const QString path = QStringLiteral("Pronostici\\900.120");
  EXPECT_NE(quintor::Docstore().CreateFolder(doc(), quintor::ItemPath(path).c_str(), nullptr), 0);
  EXPECT_TRUE(quintor::WriteInfoItem(doc(), path, quintor::MakeInfoItem(quintcore::records::kSlotPronostici, QStringLiteral("Pronostico"))));
  uint8_t grid[31] = {};
  for (int n : numbers) grid[n - 1] = 3;
  grid[30] = uint8_t(development);
  EXPECT_TRUE(quintor::WriteItemBytes(doc(), path + QStringLiteral("\\pronostico"), grid, sizeof grid));
  EXPECT_EQ(quintor::WritePronAbilitato(doc(), path), -1);
  sis().pronPath = path;
  return path;
}

void EditorWindowTest::SetUp() {
  ConditionsTest::SetUp();
  // A fatal assertion leaves only the function it stands in, so the base set-up's failure must be
  // checked here.
  if (HasFatalFailure()) return;
  list = quintor::OpenListWindow();
  ASSERT_NE(list, nullptr);
  takeMessages();
}

// Looked up at every call, since the dispatch may replace the editor or close it.
QWidget* EditorWindowTest::window() { return quintor::conditions::CurrentElementEditor(); }

void EditorWindowTest::openNew(int kindCode) {
  quintor::SetListWindowKind(list, shell::FindKindSlot(1, kindCode));
  quintor::NewElementOfKind(kindCode);
  ASSERT_NE(window(), nullptr);
}

void EditorWindowTest::click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }

void EditorWindowTest::range(const QString& text) {
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  auto* box = control<QLineEdit>(QStringLiteral("TScoreText"));
  box->setFocus();
  QTest::keyClicks(box, text);
}

// Sends the enter and drop events directly, so no nested drag loop runs. The source rows must be
// selected beforehand, or there is no data and the result is false. An accepted drop that ends as
// MoveAction also counts as false, because Qt's item view would then remove the dragged rows from
// the source.
bool EditorWindowTest::dragDrop(const QString& fromList, const QString& toList) {
  auto* from = control<QTreeWidget>(fromList);
  auto* to = control<QTreeWidget>(toList);
  if (from == nullptr || to == nullptr) return false;
  std::unique_ptr<QMimeData> data(from->model()->mimeData(from->selectionModel()->selectedIndexes()));
  if (data == nullptr) return false;
  const QPointF at = QRectF(to->viewport()->rect()).center();
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at.toPoint(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to->viewport(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to->viewport(), &drop);
  // What the source would do at the end of its drag.
  return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}

void EditorWindowTest::renameItem(const QString& listName, int row, const QString& name) {
  auto* l = control<QTreeWidget>(listName);
  ASSERT_NE(l, nullptr);
  QTreeWidgetItem* item = l->topLevelItem(row);
  ASSERT_NE(item, nullptr);
  qtest::EditLabel(window(), l, item, name);
}

QString EditorWindowTest::caption() { return control<QGroupBox>(QStringLiteral("FramePunt"))->title(); }

QStringList EditorWindowTest::texts(const QString& listName, int column) {
  QStringList out;
  auto* l = control<QTreeWidget>(listName);
  for (int i = 0; l != nullptr && i < l->topLevelItemCount(); ++i) out << l->topLevelItem(i)->text(column);
  return out;
}

}  // namespace ctest

namespace ctest {

// Combinations come out in lexicographic order of position, which matters because the engine test
// compares whole lists, order included. A k of 0 or above the pool size gives none, and that check
// also keeps pool.size() - k from wrapping.
std::vector<Column> Combinations(const std::vector<uint8_t>& pool, size_t k) {
  std::vector<Column> out;
  if (k == 0 || k > pool.size()) return out;
  std::vector<size_t> idx(k);
  for (size_t i = 0; i < k; ++i) idx[i] = i;
  for (;;) {
    Column c;
    for (size_t i : idx) c.push_back(pool[i]);
    out.push_back(c);
    size_t i = k;
    while (i > 0 && idx[i - 1] == pool.size() - k + i - 1) --i;
    if (i == 0) return out;
    // Advances the rightmost position that still has room and packs the rest behind it. With four
    // values and k = 2, {0,3} becomes {1,2}; after {2,3} no position has room and i reaches 0.
    ++idx[i - 1];
    for (size_t j = i; j < k; ++j) idx[j] = idx[j - 1] + 1;
  }
}

int Sum(const Column& c) { return std::accumulate(c.begin(), c.end(), 0); }

// Counts neighbours that are not consecutive: 1 2 4 5 9 has two breaks, so three runs. An empty or
// single-value column gives 0.
int Breaks(const Column& c) {
  int n = 0;
  for (size_t i = 1; i < c.size(); ++i) n += c[i] != c[i - 1] + 1 ? 1 : 0;
  return n;
}

// Needs the main-window set-up, which selects on-disk storage, and an earlier addPrognosis. The
// system stays closed afterwards. Assertions here only leave this function, so callers check
// HasFatalFailure before using the columns.
void ConditionsTest::calculate(std::vector<Column>& columns) {
  columns.clear();
  const QString path = sis().sisPath;
  ASSERT_NE(quintor::Docstore().CloseXFile(sis().sisHandle), 0);
  sis().sisHandle = 0;
  void* engine = dlopen((QCoreApplication::applicationDirPath() + QStringLiteral("/libquintcore.so")).toLocal8Bit(),
                        RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(engine, nullptr) << dlerror();
  // Each routine has the type the engine's header declares.
  auto setCalc = reinterpret_cast<decltype(&::setCalc)>(dlsym(engine, "setCalc"));
  auto startCalc = reinterpret_cast<decltype(&::startCalc)>(dlsym(engine, "startCalc"));
  auto waitCalc = reinterpret_cast<decltype(&::waitCalc)>(dlsym(engine, "waitCalc"));
  auto getColAt = reinterpret_cast<decltype(&::getColAt)>(dlsym(engine, "getColAt"));
  auto endCalc = reinterpret_cast<decltype(&::endCalc)>(dlsym(engine, "endCalc"));
  auto quit = reinterpret_cast<decltype(&::quit)>(dlsym(engine, "quit"));
  ASSERT_TRUE(setCalc && startCalc && waitCalc && getColAt && endCalc && quit);

  const uint8_t params[36] = {};
  EXPECT_EQ(setCalc(quintor::FsPath(path).c_str(), 0, "900.120", params, 0x08, 0, 0x04), 1);
  EXPECT_EQ(startCalc(), 1);
  EXPECT_EQ(waitCalc(), 1);
  uint8_t buffer[16];
  // Stops at the first index without a column. The first eight bytes are copied out, so the
  // columns outlive the library.
  for (int32_t i = 0; getColAt(i, buffer) > 0; ++i) columns.emplace_back(buffer, buffer + 8);
  endCalc();
  quit();
  // Comes last, as the routines' pointers are invalid once the library is unloaded.
  dlclose(engine);
}

}  // namespace ctest
