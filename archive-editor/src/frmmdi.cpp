/*
 * Runs the editor's main window, where each open archive is a slot in docs_ paired with a
 * FrmEditCol subwindow, and edits gather in a work file until a save writes them to the archive.
 * Menu, toolbar, command line and DDE requests meet in NewDocument and OpenArchive. Commands that
 * work on the records first call CommandDocument, which refuses while busy_ is raised and writes
 * the visible page to the work file, so that the rest can go by the file alone. Load has to
 * succeed before the first document is made. Flags such as modified, untitled and checkPassed use
 * -1 for true and 0 for false.
 */
#include "archive/frmmdi.h"

#include "archive/archive_file.h"
#include "archive/dialogs.h"
#include "archive/records.h"
#include "archive/safe_file.h"
#include "archive/fpreview.h"
#include "archive/engine.h"
#include "archive/frmeditcol.h"
#include "archive/game.h"
#include "archive/messages.h"
#include "shell/dialogs.h"
#include "shell/filetype.h"
#include "shell/paths.h"
#include "shell/placement.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "ui/binder.h"
#include "ui/clipboard.h"
#include "ui/dde.h"
#include "ui/desktop.h"
#include "ui/help.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QStyle>
#include <QToolBar>

#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace archive {
namespace {

constexpr int kHelpContext = 700;
// Compared with the length in encoded bytes, not characters, so an accented letter can count for
// more than one.
constexpr int kEngineMaxPath = 259;

QString ArchiveFilter() {
  return QStringLiteral("Archivio Storico (*%1)").arg(QString::fromLatin1(G().archiveExtension));
}
QString ColumnFilter() {
  return QStringLiteral("File Colonnare (*%1)").arg(QString::fromLatin1(G().columnExtension));
}

// False after saying why the target was not written.
bool ReportSaveFailure(const SaveResult& r, const QString& workPath, const QString& target) {
  // The message names the work file here, because that is the source of the save; a write error
  // names the target and adds the reason.
  if (!r.opened) {
    ShowMessage(kMsgCannotOpen, {workPath});
    return false;
  }
  if (!r.written) {
    ShowMessage(kMsgWriteError, {target + QLatin1Char(':'), r.error});
    return false;
  }
  return true;
}

}  // namespace

// Keeps the program's folder if its encoded path fits the engine's limit and the user may write
// there. Otherwise the work files go to a folder below XDG_CACHE_HOME, or below ~/.cache when that
// variable is unset or empty.
QString WorkFolder(const QString& programFolder) {
  const QByteArray encoded = QFile::encodeName(programFolder);
  if (encoded.size() <= kEngineMaxPath && ::access(encoded.constData(), W_OK) == 0) return programFolder;
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
  const QString folder = base + QStringLiteral("/quintor-suite");
  QDir().mkpath(folder);
  return folder;
}

// An absolute proposal leaves r.folder alone, and so does a data folder that does not exist. An
// empty name counts as not absolute, so OpenCommand, which proposes nothing, starts in the data
// folder too.
ui::FileRequest FileRequestIn(const QString& proposed) {
  ui::FileRequest r;
  r.fileName = proposed;
  // A bare name starts in the suite's data folder, where the archives are
  // made, not in whatever folder the program was started from.
  if (!QFileInfo(proposed).isAbsolute()) {
    const QString data = shell::UserDataFolder();
    if (QFileInfo(data).isDir()) r.folder = data;
  }
  return r;
}

// The action belongs to owner, since QMenu takes no ownership of an action handed to it. The
// object name is the key by which findChild gets it back.
QAction* AddMenuAction(QMenu* menu, QObject* owner, const char* name, const QString& caption) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  menu->addAction(a);
  return a;
}

FrmMdi::FrmMdi() {
  setObjectName(QStringLiteral("frmMDI"));
  area_ = new QMdiArea;
  area_->setObjectName(QStringLiteral("MDIArea"));
  setCentralWidget(area_);
  // The menu area is a stack of menu bars: mainMenu_ serves when no document is open, and each
  // document adds its own page, which DocumentActivated brings to the front.
  menus_ = new QStackedWidget;
  mainMenu_ = new QMenuBar;
  menus_->addWidget(mainMenu_);
  setMenuWidget(menus_);
  BuildMenu();
  BuildToolbar();
  // F1 anywhere in the program opens its help page.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  help->setContext(Qt::ApplicationShortcut);
  connect(help, &QShortcut::activated, this, &FrmMdi::ShowHelp);
  setWindowIcon(ui::ProgramIcon(Product().toLower()));
  // Qt also sends a null subwindow when none is active; DocumentActivated ignores it, so the menu
  // stays as it was.
  connect(area_, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow* w) { DocumentActivated(qobject_cast<FrmEditCol*>(w)); });
  resize(720, 520);
}

FrmMdi::~FrmMdi() {
  // The area outlives this part of the window while it is torn down.
  disconnect(area_, nullptr, this, nullptr);
  // The subwindows are children that the base class deletes later, when the members of FrmMdi are
  // already gone, so they are detached while this object is still whole.
  for (QMdiSubWindow* w : area_->subWindowList())
    if (auto* e = qobject_cast<FrmEditCol*>(w)) e->Detach();
}

// Searches all descendants, because the toolbar owns its buttons while the menu actions belong to
// the window. An unknown name gives null.
QAction* FrmMdi::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void FrmMdi::BuildMenu() {
  auto add = [this](QMenu* m, const char* name, const QString& caption, auto slot) {
    connect(AddMenuAction(m, this, name, caption), &QAction::triggered, this, slot);
  };
  QMenu* file = mainMenu_->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  add(file, "mnuFNew", QStringLiteral("&Nuovo"), [this] { NewDocument(); });
  add(file, "mnuFOpen", QStringLiteral("&Apri"), [this] { OpenCommand(); });
  file->addSeparator();
  // Goes through closeEvent, so leaving by the menu asks the same questions as closing the window.
  add(file, "mnuFExit", QStringLiteral("&Esci"), [this] { close(); });
  QMenu* info = mainMenu_->addMenu(QStringLiteral("&?"));
  info->setObjectName(QStringLiteral("mnuInfo"));
  add(info, "mnuHelp", QStringLiteral("Guida in linea"), [this] { ShowHelp(); });
  add(info, "mnuAppInfo", QStringLiteral("Informazioni su..."), [this] { ShowAbout(); });
}

void FrmMdi::BuildToolbar() {
  toolbar_ = new QToolBar;
  toolbar_->setObjectName(QStringLiteral("EditToolbar"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  // Outside a desktop session no icon theme is set; the desktop's own
  // theme has the pictures of the editing buttons.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  QStyle* s = style();
  auto add = [this](const char* key, const QString& tip, const QIcon& icon) {
    QAction* a = toolbar_->addAction(icon, tip);
    a->setObjectName(QString::fromLatin1(key));
    a->setToolTip(tip);
    return a;
  };
  auto themed = [](const char* name, const QIcon& fallback) { return QIcon::fromTheme(QString::fromLatin1(name), fallback); };
  connect(add("tbFileNew", QStringLiteral("Nuovo File Storico"), themed("document-new", s->standardIcon(QStyle::SP_FileIcon))),
          &QAction::triggered, this, [this] { NewDocument(); });
  connect(add("tbOpenFile", QStringLiteral("Apri File Storico"),
              themed("document-open", s->standardIcon(QStyle::SP_DialogOpenButton))),
          &QAction::triggered, this, [this] { OpenCommand(); });
  connect(add("tbSaveFile", QStringLiteral("Salva"), themed("document-save", s->standardIcon(QStyle::SP_DialogSaveButton))),
          &QAction::triggered, this, [this] { SaveCommand(); });
  toolbar_->addSeparator();
  const std::pair<const char*, void (FrmMdi::*)()> clipboard[] = {
      {"tbCut", &FrmMdi::CutCommand}, {"tbCopy", &FrmMdi::CopyCommand}, {"tbPaste", &FrmMdi::PasteCommand}};
  for (auto [key, tip, theme, fallback] :
       {std::tuple{"tbCut", "Taglia", "edit-cut", QStyle::SP_TrashIcon},
        std::tuple{"tbCopy", "Copia", "edit-copy", QStyle::SP_FileDialogDetailedView},
        std::tuple{"tbPaste", "Incolla", "edit-paste", QStyle::SP_FileDialogContentsView}})
    add(key, QString::fromLatin1(tip), themed(theme, s->standardIcon(fallback)))->setEnabled(false);
  // Has to follow the loop that makes the buttons, because action(key) finds them by object name;
  // the keys in both tables must agree.
  for (auto [key, command] : clipboard) connect(action(key), &QAction::triggered, this, command);
  ShowDocumentButtons(false);
  // After a button the typing goes back to the active document's grid.
  connect(toolbar_, &QToolBar::actionTriggered, this, [this] {
    // Without a document the slot is -1, no window matches it and the focus stays where it is.
    if (FrmEditCol* w = window(ActiveDocument())) w->grid()->setFocus();
  });
}

// Hides the buttons that need a document. Whether a visible clipboard button can be pressed is a
// separate state, set by ShowClipboardButtons.
void FrmMdi::ShowDocumentButtons(bool visible) {
  for (const char* key : {"tbSaveFile", "tbCut", "tbCopy", "tbPaste"})
    if (QAction* a = action(key)) a->setVisible(visible);
}

// False means that the engine could not be bound and the user has been told; the window is not
// shown then and the program should end.
bool FrmMdi::Load() {
  setWindowTitle(Product());
  ui::setApplicationTitle(Product());
  // The betting shop's data that the printouts carry is the game's own.
  shell::SetSettingsProduct(QString::fromLatin1(G().settingsProduct));
  shell::RegisterFileType(QString::fromLatin1(G().progId), QString::fromLatin1(G().typeDescription),
                          QString::fromLatin1(G().archiveExtension), QString::fromLatin1(G().shellNewTemplate),
                          shell::kRegisterOpen | shell::kRegisterNew, shell::ProgramPath(), Product());

  // The editor cannot run without its engine: it names the work files.
  if (!BindEngine()) {
    // The message has no parent because the main window is not on screen yet.
    ui::prompts().message({QStringLiteral("Impossibile caricare la libreria %1:\n%2")
                               .arg(QString::fromStdString(EngineLibrary().path()),
                                    QString::fromStdString(EngineLibrary().lastError())),
                           QStringLiteral("Errore"), ui::Icon::Critical, ui::Buttons::Ok, 0},
                          nullptr);
    return false;
  }
  tempFolder_ = WorkFolder(QString::fromStdString(ui::ProgramFolder()));
  // Comes after the engine is bound and before the first document, whose work file the engine
  // names.
  SetEngineTempDir(shell::ToAnsiZ(tempFolder_).c_str());
  shell::PlaceForm(1, this);
  show();
  return true;
}

// The server is made once and belongs to this window; a second call only listens again.
bool FrmMdi::StartDdeServer() {
  if (dde_ == nullptr) {
    dde_ = new ui::DdeServer(Product(), this);
    dde_->setWindow(this);
    dde_->setExecuteHandler([this](const QString& command) { return Execute(command); });
  }
  return dde_->listen();
}

void FrmMdi::OpenFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    // An empty entry ends the list instead of being skipped: of a, empty, b only a is opened. A
    // refused archive does not stop the ones after it.
    if (path.isEmpty()) break;
    OpenArchive(path);
    QApplication::processEvents();
  }
}

// Each parse takes one token off the front of rest, and an empty one ends the list of paths. The
// verb is compared in capitals, so open "a" "b" works like OPEN and opens both files in order. NEW
// ignores what follows it. False tells the caller that the verb is unknown.
bool FrmMdi::Execute(const QString& command) {
  QString rest = command;
  const QString verb = shell::ParseQuotedToken(rest).toUpper();
  if (verb == QLatin1String("OPEN")) {
    QStringList paths;
    for (QString token = shell::ParseQuotedPath(rest); !token.isEmpty(); token = shell::ParseQuotedPath(rest))
      paths << token;
    OpenFiles(paths);
    return true;
  }
  if (verb == QLatin1String("NEW")) {
    NewDocument();
    return true;
  }
  return false;
}

FrmEditCol* FrmMdi::window(int slot) const {
  for (QMdiSubWindow* w : area_->subWindowList())
    if (auto* e = qobject_cast<FrmEditCol*>(w); e != nullptr && e->slot() == slot) return e;
  return nullptr;
}

int FrmMdi::ActiveDocument() const {
  // currentSubWindow, unlike activeSubWindow, still answers when the program is not the active
  // application, as when a DDE request arrives from elsewhere.
  auto* w = qobject_cast<FrmEditCol*>(area_->currentSubWindow());
  return w != nullptr ? w->slot() : -1;
}

// Slot 0 asks for a fresh untitled document, which gets a free slot, a name such as "Nuovo 3" for
// slot 3 and an empty work file. Any other slot comes from OpenArchive, which has already set the
// name and filled the work file. Both then share the same starting state and window. Null is
// returned only when the work file cannot be made, and the slot is free again by then.
FrmEditCol* FrmMdi::NewDocument(int slot) {
  if (slot == 0) {
    slot = docs_.FindFreeSlot();
    EditDocRec& doc = docs_[slot];
    doc.name = QStringLiteral("Nuovo ") + QString::number(slot);
    doc.untitled = -1;
    doc.workPath = QString::fromStdString(WorkFileName());
    // Without a work file every edit would be lost.
    if (doc.workPath.isEmpty() || !CreateEmptyFile(doc.workPath)) {
      ShowMessage(kMsgCannotCreateTemp, {doc.workPath});
      docs_.Free(slot);
      return nullptr;
    }
  } else {
    docs_[slot].untitled = 0;
  }
  EditDocRec& doc = docs_[slot];
  doc.firstRecord = 0;
  doc.scrollValue = -32768;
  doc.scrollLock = 0;
  doc.modified = 0;
  doc.pageDirty = 0;
  doc.editRow = 0;
  doc.editCol = 0;
  // Together with modified at 0 this lets SaveWithCheck skip the check for a document nobody has
  // touched.
  doc.checkPassed = -1;
  doc.validCount = 0;

  auto* w = new FrmEditCol(this, slot);
  w->setWindowIcon(windowIcon());
  // The menu must be in the stack before the window is activated, because DocumentActivated makes
  // it the current page.
  menus_->addWidget(w->menu());
  area_->addSubWindow(w);
  w->setWindowTitle(doc.name);
  w->LoadGridPage();
  w->show();
  area_->setActiveSubWindow(w);
  // Called directly as well, so that menu and status are right even if the activation above brings
  // no signal.
  DocumentActivated(w);
  ShowDocumentButtons(true);
  return w;
}

void FrmMdi::OpenCommand() {
  ui::FileRequest r = FileRequestIn(QString());
  r.filter = ArchiveFilter();
  const QString path = ui::prompts().openFile(r, this);
  if (!path.isEmpty()) OpenArchive(path);
}

// Claims a slot and a work file, imports the archive into that file and only then makes the
// window. From the claim on, each failure leaves through refuse, so neither the slot nor the work
// file stays behind.
bool FrmMdi::OpenArchive(const QString& path) {
  ui::Hourglass wait;
  if (isMinimized()) showNormal();
  const int slot = docs_.FindFreeSlot();
  EditDocRec& doc = docs_[slot];
  doc.name = QFileInfo(path).absoluteFilePath();
  doc.workPath = QString::fromStdString(WorkFileName());
  // An empty text means that the reason has already been shown.
  auto refuse = [&](const QString& text) {
    if (!text.isEmpty()) ShowPlain(text);
    if (!doc.workPath.isEmpty()) QFile::remove(doc.workPath);
    docs_.Free(slot);
    return false;
  };
  if (doc.workPath.isEmpty()) {
    ShowMessage(kMsgCannotCreateTemp);
    return refuse(QString());
  }
  RemoveLeftoverCopies(QFileInfo(path).absolutePath());
  if (IsTotogol()) {
    bool opened = true;
    if (!CheckArchiveMagic(path, &opened)) {
      if (!opened) ShowMessage(kMsgCannotOpen, {path});
      ShowMessage(kMsgWrongFormat);
      return refuse(QString());
    }
  }
  const ImportResult imported = ImportArchive(path, doc.workPath);
  const QString cannotOpen = QStringLiteral("Impossibile aprire il file: ") + path;
  if (!imported.ok) return refuse(imported.refusal.isEmpty() ? cannotOpen : cannotOpen + QLatin1Char('\n') + imported.refusal);

  NewDocument(slot);
  // NewDocument has set validCount to 0, so the count comes after it, and the page and status are
  // shown again with the right figure.
  docs_[slot].validCount = int32_t(WorkRecordCount(docs_[slot].workPath));
  if (FrmEditCol* w = window(slot)) {
    w->LoadGridPage();
    w->ShowDocumentStatus();
  }
  QStringList notes;
  if (imported.overfull > 0)
    notes << QStringLiteral("%1 colonne contengono più di 8 numeri: sono state importate come incomplete.")
                 .arg(imported.overfull);
  // The foreign count includes the overfull columns, which the first note has reported. With 5
  // foreign and 2 overfull this note speaks of 3; with 2 and 2 it is left out.
  if (imported.foreign > imported.overfull)
    notes << QStringLiteral("%1 colonne contengono valori non validi: sono state importate come incomplete.")
                 .arg(imported.foreign - imported.overfull);
  if (imported.partialDropped)
    notes << QStringLiteral("Il file termina con una colonna incompleta, che non è stata importata.");
  if (!notes.isEmpty())
    ui::prompts().message({notes.join(QLatin1Char('\n')), QStringLiteral("Attenzione"), ui::Icon::Exclamation,
                           ui::Buttons::Ok, 0},
                          this);
  return true;
}

// Empty means that the user cancelled or declined to replace a file; callers then write nothing.
QString FrmMdi::SaveFileDialog(const QString& proposed, bool columnFile) {
  ui::FileRequest r = FileRequestIn(proposed);
  r.filter = columnFile ? ColumnFilter() : ArchiveFilter();
  r.confirmOverwrite = true;
  QString path = ui::prompts().saveFile(r, this);
  // Any dot in the file name counts as an extension: gare.txt stays as typed, while gare goes on
  // to get one.
  if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) return path;
  // A name typed without an extension gets the kind's own, so that Apri
  // lists the file; the dialog asked about the name without it.
  path += QString::fromLatin1(columnFile ? G().columnExtension : G().archiveExtension);
  if (QFileInfo::exists(path) &&
      ui::prompts().message({QStringLiteral("%1 esiste già.\nVuoi sostituirlo?").arg(QFileInfo(path).fileName()),
                             windowTitle(), ui::Icon::Exclamation, ui::Buttons::YesNo, 1},
                            this) != ui::Answer::Yes)
    return QString();
  return path;
}

// A document with a file of its own is saved over it, an untitled one asks for a name first. The
// caption is set from doc.name afterwards, which a failed save leaves unchanged.
void FrmMdi::SaveCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  QString target = docs_[slot].name;
  if (docs_[slot].untitled != 0) {
    target = SaveFileDialog(target, false);
    if (target.isEmpty()) return;
  }
  SaveWithCheck(target);
  if (FrmEditCol* w = window(slot)) w->setWindowTitle(docs_[slot].name);
}

// Works on the active document, so the caller must have committed its page. The check is skipped
// only if the last one passed and nothing has changed since. Otherwise any result but -1 leaves
// the target unwritten.
void FrmMdi::SaveWithCheck(const QString& target) {
  const int slot = ActiveDocument();
  if (slot < 0) return;
  EditDocRec& doc = docs_[slot];
  if (doc.checkPassed == -1 && doc.modified == 0) {
    SaveArchiveTo(slot, target);
    return;
  }
  if (CheckArchiveSilent(slot) == -1) SaveArchiveTo(slot, target);
}

void FrmMdi::SaveArchiveTo(int slot, const QString& target) {
  EditDocRec& doc = docs_[slot];
  const SaveResult r = SaveArchive(doc.workPath, target);
  // A failed save keeps the old archive and the document as they were.
  if (!ReportSaveFailure(r, doc.workPath, target)) return;
  // The document now belongs to the target: after a save under another name, later saves go there
  // and not to the old archive.
  doc.name = QFileInfo(target).absoluteFilePath();
  doc.validCount = r.saved;
  if (r.notSaved > 0) ShowUnsavedColumns(r.notSaved);
  doc.modified = 0;
  doc.untitled = 0;
  if (FrmEditCol* w = window(slot)) w->ShowDocumentStatus();
}

void FrmMdi::SaveAsArchiveCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  FrmEditCol* w = window(slot);
  const QString path = SaveFileDialog(w != nullptr ? w->windowTitle() : docs_[slot].name, false);
  if (path.isEmpty()) return;
  SaveWithCheck(path);
  if (w != nullptr) w->setWindowTitle(docs_[slot].name);
}

void FrmMdi::SaveAsColumnFileCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  EditDocRec& doc = docs_[slot];
  // The caption is the archive's own path: proposing it as it stands would
  // overwrite the archive with a column file.
  QString proposed = QStringLiteral("Storico");
  if (IsTotogol()) {
    FrmEditCol* w = window(slot);
    const QFileInfo caption(w != nullptr ? w->windowTitle() : doc.name);
    // A name such as .abc has no base name, so the whole file name is used instead of an empty
    // proposal.
    proposed = caption.completeBaseName().isEmpty() ? caption.fileName() : caption.completeBaseName();
    // A caption without a folder, such as "Nuovo 3", has the path "." and stays a bare name, so
    // that FileRequestIn starts in the data folder. For /home/x/gare.abc the proposal is
    // /home/x/gare plus the column extension.
    if (caption.path() != QLatin1String(".")) proposed = caption.path() + QLatin1Char('/') + proposed;
    proposed += QString::fromLatin1(G().columnExtension);
  }
  const QString path = SaveFileDialog(proposed, true);
  if (path.isEmpty()) return;
  // This is an export: name, modified and untitled stay as they are, so unsaved changes still
  // count as unsaved.
  const SaveResult r = SaveColumnFile(doc.workPath, path);
  if (!ReportSaveFailure(r, doc.workPath, path)) return;
  if (r.notSaved > 0) ShowUnsavedColumns(r.notSaved);
}

// Callers must stop on -1, which stands for a busy program, no active document or a page that
// could not be written.
int FrmMdi::CommandDocument() {
  if (busy()) return -1;
  const int slot = ActiveDocument();
  if (slot < 0) return -1;
  // A page that cannot be written stays in the window: the command would
  // work on a file without its edits.
  if (FrmEditCol* w = window(slot); w != nullptr && !w->CommitPage()) return -1;
  return slot;
}

// Reads the work file record by record and counts complete and incomplete columns; empty ones
// enter neither figure. With mode -1 it speaks up only if bad columns prevent a save, with other
// modes it shows the report. Returns -1 when no column is bad, and 0 when some are, when the file
// cannot be read or when the user cancels. Edits still in the grid are not seen, so the page must
// be committed first.
int16_t FrmMdi::CheckArchive(int slot, int mode) {
  EditDocRec& doc = docs_[slot];
  const int64_t n = WorkRecordCount(doc.workPath);
  QFile f(doc.workPath);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowMessage(kMsgCannotOpen, {doc.workPath});
    return 0;
  }
  // The loop lets events through for the cancel button: nothing else starts.
  ++busy_;
  std::unique_ptr<FrmCheckFile> progress;
  std::optional<ui::Hourglass> wait;
  // An empty file gets no progress window, which also skips the loop and its division by n. Both
  // counts stay 0 and the check passes.
  if (n > 0) {
    progress = std::make_unique<FrmCheckFile>(this);
    progress->status()->setText(QStringLiteral("Verifica in corso...."));
    progress->show();
    QApplication::processEvents();
    progress->setFocus();
    wait.emplace();
  }
  const int size = int(G().workRecordSize);
  int good = 0;
  int bad = 0;
  int64_t read = 0;
  while (progress != nullptr && !progress->cancelled()) {
    QApplication::processEvents();
    // The cancel button is served by the call above, so it is asked about again before the next
    // read.
    if (progress->cancelled()) break;
    const QByteArray rec = f.read(size);
    // The end of the file, or a last piece shorter than a record, ends the loop.
    if (rec.size() != size) break;
    ++read;
    progress->bar()->setValue(int(read * 100 / n));
    const auto* bytes = reinterpret_cast<const uint8_t*>(rec.constData());
    if (IsComplete(bytes))
      ++good;
    else if (!IsEmpty(bytes))
      ++bad;
  }
  // Has to be read before the progress window is destroyed below.
  const bool cancelled = progress != nullptr && progress->cancelled();
  if (progress != nullptr) {
    progress->status()->setText(QStringLiteral("Verifica terminata"));
    progress.reset();
  }
  wait.reset();
  f.close();
  --busy_;
  // Leaves before validCount and checkPassed are set, so a cancelled check keeps the earlier
  // results.
  if (cancelled) return 0;
  if (mode != -1) {
    FrmCheckReport report(good + bad, good, bad, this);
    ui::prompts().execDialog(report);
  } else if (bad > 0) {
    QString text = QStringLiteral("Salvataggio impossile!\nIl file contiene ") + shell::NumberText(bad);
    if (IsTotogol())
      text += (bad == 1 ? QStringLiteral(" colonna incompleta ") : QStringLiteral(" colonne incomplete ")) +
              QStringLiteral("o contenente simboli duplicati !");
    else
      text += bad == 1 ? QStringLiteral(" colonna incompleta !") : QStringLiteral(" colonne incomplete !");
    ShowPlain(text);
  }
  doc.validCount = good;
  doc.checkPassed = bad == 0 ? -1 : 0;
  if (FrmEditCol* w = window(slot)) w->ShowDocumentStatus();
  return doc.checkPassed;
}

void FrmMdi::CheckCommand() {
  const int slot = CommandDocument();
  if (slot >= 0) CheckArchive(slot, 0);
}

void FrmMdi::FindCommand() {
  if (busy() || ActiveDocument() < 0) return;
  // Made on first use and kept. It is shown without waiting for it, so the document can be used
  // while it is open.
  if (find_ == nullptr) find_ = new FrmFind(this);
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void FrmMdi::OpenContestDialog(int i) {
  const int slot = ActiveDocument();
  FrmEditCol* w = window(slot);
  // The page has ten headings, so i runs from 0 to 9; other values are ignored.
  if (w == nullptr || busy() || i < 0 || i > 9) return;
  w->CloseCellEditor();
  EditDocRec& doc = docs_[slot];
  FrmColInfo dialog(doc.headings[i], i, this);
  ui::prompts().execDialog(dialog);
  // The dialog's result goes into a copy, which replaces the heading only if the dialog was
  // accepted; otherwise nothing is marked as changed.
  Heading h = doc.headings[i];
  if (!dialog.Result(h)) return;
  doc.headings[i] = h;
  w->ShowHeading(i);
  doc.modified = -1;
  // The heading has changed only in memory, so the page is marked as still to be written.
  doc.pageDirty = -1;
}

namespace {
// The two games number this message differently, so it is chosen at run time, unlike the constants
// below.
int16_t OutOfMemoryMessage() { return IsTotogol() ? 40 : 38; }
constexpr int16_t kMsgEmptyClipboard = 39;
constexpr int16_t kMsgCopyFailed = 18;
}  // namespace

void FrmMdi::CopyCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  ui::Hourglass wait;
  const EditDocRec& doc = docs_[slot];
  // Without a block to copy, the clipboard keeps what it had.
  if (const std::optional<QByteArray> block = CopyRecords(doc.workPath, doc.selFirstRecord, doc.selLastRecord))
    if (!ui::SetPrivateClipboardData(Product(), *block)) ShowMessage(OutOfMemoryMessage());
}

void FrmMdi::CutCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  ui::Hourglass wait;
  EditDocRec& doc = docs_[slot];
  const std::optional<QByteArray> block = CopyRecords(doc.workPath, doc.selFirstRecord, doc.selLastRecord);
  if (block) {
    // The records are deleted only once the clipboard has taken them, so a failed copy loses
    // nothing.
    if (ui::SetPrivateClipboardData(Product(), *block))
      DeleteOrReport(doc);
    else
      ShowMessage(OutOfMemoryMessage());
  }
  RefreshAfterRecords(slot);
}

void FrmMdi::PasteCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  ui::Hourglass wait;
  EditDocRec& doc = docs_[slot];
  const std::optional<QByteArray> block = ui::PrivateClipboardData(Product());
  QString error;
  if (!block) {
    ShowMessage(kMsgEmptyClipboard);
  } else {
    switch (PasteRecords(doc.workPath, doc.selFirstRecord, *block, doc.validCount, &error)) {
      case PasteResult::Damaged: ShowMessage(kMsgCopyFailed); break;
      case PasteResult::WriteFailed: ShowMessage(kMsgWriteError, {doc.workPath + QLatin1Char(':'), error}); break;
      case PasteResult::NotOpened:
        // A negative selFirstRecord means that there is no place to paste, not that the file
        // failed, so no message is shown.
        if (doc.selFirstRecord >= 0) ShowMessage(kMsgCannotOpen, {doc.workPath});
        break;
      case PasteResult::Pasted: break;
    }
  }
  RefreshAfterRecords(slot);
}

void FrmMdi::DeleteCommand() {
  const int slot = CommandDocument();
  if (slot < 0) return;
  ui::Hourglass wait;
  DeleteOrReport(docs_[slot]);
  RefreshAfterRecords(slot);
}

// An empty error text means that the work file could not be opened; otherwise it holds the reason
// why writing failed.
void FrmMdi::DeleteOrReport(EditDocRec& doc) {
  QString error;
  if (DeleteRecords(doc.workPath, doc.selFirstRecord, doc.selLastRecord, doc.validCount, &error)) return;
  if (error.isEmpty())
    ShowMessage(kMsgCannotOpen, {doc.workPath});
  else
    ShowMessage(kMsgWriteError, {doc.workPath + QLatin1Char(':'), error});
}

void FrmMdi::RefreshAfterRecords(int slot) {
  if (FrmEditCol* w = window(slot)) {
    // The page is read again first, because the record numbers behind the rows may have shifted.
    w->LoadGridPage();
    w->ShowSelection();
    w->ShowDocumentStatus();
    w->FixScrollRange();
  }
  // Also makes the next save check the records again.
  docs_[slot].modified = -1;
}

// The buttons are used without a null test, so BuildToolbar must have run.
void FrmMdi::ShowClipboardButtons(bool cut, bool copy, bool paste) {
  action("tbCut")->setEnabled(cut);
  action("tbCopy")->setEnabled(copy);
  action("tbPaste")->setEnabled(paste);
}

void FrmMdi::ShowArchiveTabulato(int mode) {
  const int slot = CommandDocument();
  if (slot < 0) return;
  // Keeps other commands and the closing of documents out until the printout is done.
  ++busy_;
  RunArchiveTabulato(this, docs_[slot], mode);
  --busy_;
}

void FrmMdi::ShowAbout() {
  shell::AboutInfo info;
  info.product = Product();
  info.description = QString::fromLatin1(G().comments);
  info.icon = windowIcon();
  shell::ShowAbout(info, this);
}

void FrmMdi::ShowHelp() { ui::ShowHelp(QString::fromLatin1(G().helpFile), kHelpContext, this); }

// True lets the window close. An unchanged document closes without a question.
bool FrmMdi::CloseDocument(FrmEditCol* w) {
  if (busy()) return false;
  // SaveCommand below works on the active document, so w has to be that one.
  area_->setActiveSubWindow(w);
  const int slot = w->slot();
  w->CommitPage();
  if (docs_[slot].modified == 0) return true;
  const QString text = QStringLiteral("Il file [") + w->windowTitle() +
                       QStringLiteral("] e' stato modificato.\nVuoi salvare le modifiche ?");
  switch (ui::prompts().message({text, windowTitle(), ui::Icon::Question, ui::Buttons::YesNoCancel, 0}, this)) {
    case ui::Answer::Yes:
      SaveCommand();
      // A save that was cancelled, refused by the check or failed leaves modified set, and the
      // window stays open.
      return docs_[slot].modified == 0;
    case ui::Answer::No:
      return true;
    default:
      return false;
  }
}

void FrmMdi::DocumentClosed(FrmEditCol* w) {
  const int slot = w->slot();
  if (docs_.valid(slot)) {
    // The work file goes together with its slot; edits that were not saved are gone from here on.
    QFile::remove(docs_[slot].workPath);
    docs_.Free(slot);
  }
  menus_->removeWidget(w->menu());
  // Deleted later, not at once, because the close may have been started by an action of this very
  // menu.
  w->menu()->deleteLater();
  if (!docs_.AnyDocumentOpen()) {
    ShowDocumentButtons(false);
    menus_->setCurrentWidget(mainMenu_);
  }
}

void FrmMdi::DocumentActivated(FrmEditCol* w) {
  if (w == nullptr) return;
  menus_->setCurrentWidget(w->menu());
  w->ShowDocumentStatus();
  w->UpdateEditMenu();
}

void FrmMdi::closeEvent(QCloseEvent* e) {
  if (busy()) {
    e->ignore();
    return;
  }
  // The first window that refuses to close keeps the program open, but those closed before it stay
  // closed. The list is a copy, so closing windows does not disturb the loop.
  for (QMdiSubWindow* w : area_->subWindowList()) {
    if (!w->close()) {
      e->ignore();
      return;
    }
  }
  QMainWindow::closeEvent(e);
}

}  // namespace archive
