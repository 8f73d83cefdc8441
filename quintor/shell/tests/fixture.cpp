/*
 * Gives each test a freshly reset shell and hands it the controls of the engine double. SetUp
 * resets the globals first and then builds the seams, memory files, message tables, scripted
 * prompts and the tree that the workspace points at. TearDown goes the other way: it closes
 * documents while the globals still hold their handles, then resets the globals and drops the
 * objects. EngineDouble copies the double's call log out by index, so a result stays as it was
 * when later calls are logged. The functions for documents on disk open one by path, ask one thing
 * and close it again.
 */
#include "fixture.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/sistema.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/placement.h"

#include <cstring>

namespace qtest {

EngineDouble& EngineDouble::get() {
  static EngineDouble d;
  return d;
}

std::vector<DoubleCall> EngineDouble::calls() {
  std::vector<DoubleCall> out;
  const int32_t n = count_();
  // A count of 0 or below gives an empty list, and an index the double does not answer for is left
  // out.
  for (int32_t i = 0; i < n; ++i) {
    DoubleCall c{};
    if (get_(i, &c)) out.push_back(c);
  }
  return out;
}

std::vector<std::string> EngineDouble::routines() {
  std::vector<std::string> out;
  for (const DoubleCall& c : calls()) out.emplace_back(c.routine);
  return out;
}

std::vector<DoubleCall> EngineDouble::callsOf(const std::string& routine) {
  std::vector<DoubleCall> out;
  for (const DoubleCall& c : calls())
    if (routine == c.routine) out.push_back(c);
  return out;
}

void EngineDouble::setInfo(const quintor::CalcInfoRec& info) {
  uint32_t words[9];
  // The control takes nine 32-bit words, so the first 36 bytes of the record are copied as they
  // lie in memory.
  std::memcpy(words, &info, sizeof words);
  info_(words);
}

bool ReadFileItem(const QString& path, const QString& item, QByteArray& out) {
  quintor::DocstoreApi& ds = quintor::Docstore();
  const uint32_t file = ds.OpenXFile(quintor::FsPath(path).c_str(), 0, 0);
  if (file == 0) return false;
  const bool ok = quintor::ReadWholeItem(file, item, out, 1 << 20);
  // The answer is kept in ok first, so the document is closed whether or not the item was read.
  ds.CloseXFile(file);
  return ok;
}

bool DocumentFree(const QString& path) {
  quintor::DocstoreApi& ds = quintor::Docstore();
  const uint32_t file = ds.OpenXFile(quintor::FsPath(path).c_str(), 0, 0);
  if (file == 0) return false;
  ds.CloseXFile(file);
  return true;
}

QStringList KindFolderNames() {
  QStringList names;
  for (const shell::ElementKindRec& row : shell::ElementKinds())
    if (row.inUse != 0 && row.nodeType == 3) names << QString::fromUtf8(row.name);
  return names;
}

void ShellTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  quintor::ResetShellGlobals();
  seams_ = std::make_unique<SeamsDouble>();
  quintor::InitMemFiles();
  shell::InitMessageTable();
  shell::InitFileErrorTable();
  scoped_ = std::make_unique<ui::ScopedPrompts>(prompts_);
  tree_ = std::make_unique<QTreeWidget>();
  quintor::Workspace().tree = tree_.get();
  quintor::AppSettings().dirSistemi = dir_.path() + QLatin1Char('/');
  engine_.reset();
}

void ShellTest::TearDown() {
  quintor::DocstoreApi& ds = quintor::Docstore();
  // Whatever the test left open is let go, so the next test starts clean.
  for (quintor::MemFileRec& e : quintor::Workspace().memFiles) {
    // An entry is closed here when its link is -1 and its handle is not 0.
    if (e.link == -1 && e.handle != 0) {
      XMemFileRec mem{e.memId, e.handle};
      ds.CloseXMemFile(&mem);
    }
  }
  if (!quintor::MemoryMode() && quintor::CurrentSystem().sisHandle != 0) ds.CloseXFile(quintor::CurrentSystem().sisHandle);
  shell::editorPlacement().pronEditor = nullptr;
  quintor::SetReplaceInterruptHook(nullptr);
  // The reset comes while the tree still exists, because the workspace holds a plain pointer to it
  // until then.
  quintor::ResetShellGlobals();
  seams_.reset();
  tree_.reset();
  scoped_.reset();
}

void ShellTest::useMemoryMode(bool on) { quintor::AppSettings().memoryMode = on ? -1 : 0; }

QString ShellTest::file(const QString& name) const { return dir_.filePath(name); }

QString ShellTest::makeDocument(const QString& name, uint32_t magic, const QStringList& folders) {
  quintor::DocstoreApi& ds = quintor::Docstore();
  const QString path = file(name);
  const uint32_t doc = ds.CreateXFile(quintor::FsPath(path).c_str());
  EXPECT_NE(doc, 0u);
  EXPECT_TRUE(quintor::WriteMagic(doc, magic));
  for (const QString& f : folders) EXPECT_NE(ds.CreateFolder(doc, quintor::ItemPath(f).c_str(), nullptr), 0);
  // Closed before the path is returned, so the test can open the document itself.
  ds.CloseXFile(doc);
  return quintor::CanonicalPath(path);
}

QStringList ShellTest::messages() const {
  QStringList out;
  for (const ui::ScriptedPrompts::Record& r : prompts_.messages()) out << r.message.text;
  return out;
}

QTreeWidgetItem* ShellTest::rootNode() const { return quintor::RootNode(tree_.get()); }

QStringList ShellTest::treeKeys() const {
  QStringList keys;
  QTreeWidgetItem* root = rootNode();
  for (int i = 0; i < root->childCount(); ++i) keys << quintor::NodeKey(root->child(i));
  return keys;
}

}  // namespace qtest
