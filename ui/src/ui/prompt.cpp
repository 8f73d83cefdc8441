/*
 * Puts questions to the user through one replaceable service. Callers go through prompts(), which
 * hands out the installed service or, with none installed, a Qt one built on first use. The Qt
 * service shows real dialogs; the scripted one takes its replies from queues filled beforehand and
 * records what was asked. Both read the same button table, so a scripted reply counts only if the
 * real box would offer it. The installed service and the title are plain globals without a lock.
 */
#include "ui/prompt.h"

#include "ui/pointer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {
namespace {

// Not owned: a service must outlive its installation. Null selects the Qt service.
PromptService* installed = nullptr;
QString titleOverride;
// Kept apart from the text so that a title set to empty stays empty instead of giving way to the
// application's name.
bool titleSet = false;

struct BoxButton {
  Answer answer;
  QMessageBox::StandardButton qt;
};

// The order is part of the contract: Message::defaultButton is an index into this list, and the Qt
// box matches its buttons to it by position.
std::vector<BoxButton> buttonsOf(Buttons b) {
  switch (b) {
    case Buttons::Ok: return {{Answer::Ok, QMessageBox::Ok}};
    case Buttons::OkCancel: return {{Answer::Ok, QMessageBox::Ok}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::AbortRetryIgnore:
      return {{Answer::Abort, QMessageBox::Abort}, {Answer::Retry, QMessageBox::Retry},
              {Answer::Ignore, QMessageBox::Ignore}};
    case Buttons::YesNoCancel:
      return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::YesNo: return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}};
    case Buttons::RetryCancel: return {{Answer::Retry, QMessageBox::Retry}, {Answer::Cancel, QMessageBox::Cancel}};
  }
  // Reached only by a value outside the enum. The list must never be empty, because callers fall
  // back to element 0.
  return {{Answer::Ok, QMessageBox::Ok}};
}

Answer defaultAnswer(const Message& m) {
  const std::vector<BoxButton> offered = buttonsOf(m.buttons);
  // An index past the offered buttons means the first one: YesNo with defaultButton 2 answers Yes.
  const size_t i = m.defaultButton >= 0 && size_t(m.defaultButton) < offered.size() ? size_t(m.defaultButton) : 0;
  return offered[i].answer;
}

// The Italian captions the users of the suite expect on the standard buttons.
QString italianCaption(Answer a) {
  switch (a) {
    case Answer::Ok: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Annulla");
    case Answer::Abort: return QStringLiteral("Interrompi");
    case Answer::Retry: return QStringLiteral("Riprova");
    case Answer::Ignore: return QStringLiteral("Ignora");
    case Answer::Yes: return QStringLiteral("Sì");
    case Answer::No: return QStringLiteral("No");
    case Answer::None: break;
  }
  return QString();
}

// Both services resolve titles here, so a recorded title is the one a real box would show.
QString resolvedTitle(const QString& title) { return title.isEmpty() ? applicationTitle() : title; }

// A dialog shows the normal pointer over itself even while a long job has
// the hourglass up; the job's pointer comes back when it closes.
using DialogPointer = ScopedPointer;

}  // namespace

PromptService::~PromptService() = default;

// The style packs three fields into one number. 292 is 4 + 32 + 256: Yes and No buttons, the
// question icon, and default button 1, which is No. Button values 6 and 7 give a plain OK box.
Message messageFromStyle(const QString& text, int style, const QString& title) {
  Message m;
  m.text = text;
  m.title = title;
  switch (style & 7) {
    case 1: m.buttons = Buttons::OkCancel; break;
    case 2: m.buttons = Buttons::AbortRetryIgnore; break;
    case 3: m.buttons = Buttons::YesNoCancel; break;
    case 4: m.buttons = Buttons::YesNo; break;
    case 5: m.buttons = Buttons::RetryCancel; break;
    default: m.buttons = Buttons::Ok; break;
  }
  switch (style & 0x70) {
    case 16: m.icon = Icon::Critical; break;
    case 32: m.icon = Icon::Question; break;
    case 48: m.icon = Icon::Exclamation; break;
    case 64: m.icon = Icon::Information; break;
    default: m.icon = Icon::None; break;
  }
  // Two bits give 0 to 3, which can exceed the buttons offered; the range is checked where the
  // index is used.
  m.defaultButton = (style >> 8) & 3;
  return m;
}

QString applicationTitle() {
  if (titleSet) return titleOverride;
  return QCoreApplication::applicationName();
}

void setApplicationTitle(const QString& title) {
  titleOverride = title;
  titleSet = true;
}

PromptService& prompts() {
  // Looked up on each call, so a swapped service takes effect at the next prompt. A reference kept
  // by a caller would miss the swap.
  if (installed != nullptr) return *installed;
  static QtPrompts qt;
  return qt;
}

void setPrompts(PromptService* service) { installed = service; }

Answer msgBox(const QString& text, int style, const QString& title, QWidget* owner) {
  return prompts().message(messageFromStyle(text, style, title), owner);
}

// The previous service is saved before the body replaces it. Nested scopes must end in reverse
// order, or an inner service would be put back after its own scope is over.
ScopedPrompts::ScopedPrompts(PromptService& service) : previous_(installed) { installed = &service; }

ScopedPrompts::~ScopedPrompts() { installed = previous_; }

// ---- Qt ----

void QtPrompts::beep() { QApplication::beep(); }

Answer QtPrompts::message(const Message& m, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  QMessageBox box(owner);
  box.setWindowTitle(resolvedTitle(m.title));
  // Without this Qt guesses the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  box.setTextFormat(Qt::PlainText);
  box.setText(m.text);
  switch (m.icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  const std::vector<BoxButton> offered = buttonsOf(m.buttons);
  std::vector<QPushButton*> pushed;
  for (const BoxButton& s : offered) {
    QPushButton* b = box.addButton(s.qt);
    // Has to follow addButton(), which gives a standard button Qt's own caption.
    b->setText(italianCaption(s.answer));
    pushed.push_back(b);
  }
  // Same rule as defaultAnswer(), so pressing Enter here and leaving a scripted message unanswered
  // give the same result.
  const size_t def = m.defaultButton >= 0 && size_t(m.defaultButton) < pushed.size() ? size_t(m.defaultButton) : 0;
  box.setDefaultButton(pushed[def]);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // The two lists were filled in step, so the index of the clicked button is also that of its
  // answer.
  for (size_t i = 0; i < pushed.size(); ++i)
    if (clicked == pushed[i]) return offered[i].answer;
  // Closed without a button: the box's escape answer, as the platform does.
  for (const BoxButton& s : offered)
    if (s.answer == Answer::Cancel) return Answer::Cancel;
  // A lone OK box that is closed counts as OK. YesNo and AbortRetryIgnore have no such answer and
  // give None, which their callers must expect.
  return offered.size() == 1 ? offered[0].answer : Answer::None;
}

namespace {

// Qt's own dialog, sized so that the detail columns show their texts.
QString runFileDialog(const FileRequest& r, QWidget* owner, QFileDialog::AcceptMode mode) {
  QString start = r.folder;
  // Folder /tmp and name a.txt start the dialog at /tmp/a.txt, which opens the folder with the
  // name filled in.
  if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + QLatin1Char('/') + r.fileName;
  QFileDialog dialog(owner, r.title, start, r.filter);
  dialog.setAcceptMode(mode);
  // Saving must accept a name that does not exist yet; opening must not.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!r.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  FitFileDialog(dialog);
  // A cancel comes back as a null string, so callers test the path for being empty.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

}  // namespace

void FitFileDialog(QFileDialog& dialog) {
  const QFontMetrics fm(dialog.font());
  // Only enlarges. With an average character 7 pixels wide the width becomes at least 840, and a
  // wider dialog keeps its own.
  dialog.resize(std::max(dialog.width(), fm.averageCharWidth() * 120), std::max(dialog.height(), fm.height() * 28));
  // Looks for the detail view by the object name Qt gives it. If there is no such child, only the
  // size changes.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    // The slack is meant for the names in column 0, so the last column must not take it.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // A type's description can be long ("Memorizzazione documento composto
    // OLE2"): fitted to it, the type would squeeze the names out of sight.
    constexpr int kTypeColumn = 2;
    // Has to come after the loop, which would set this column back to fitting its contents.
    if (header->count() > kTypeColumn) {
      header->setSectionResizeMode(kTypeColumn, QHeaderView::Interactive);
      header->resizeSection(kTypeColumn, fm.averageCharWidth() * 22);
    }
  }
}

QString QtPrompts::openFile(const FileRequest& r, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  return runFileDialog(r, owner, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(const FileRequest& r, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  return runFileDialog(r, owner, QFileDialog::AcceptSave);
}

QString QtPrompts::chooseFolder(const FolderRequest& r, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  return QFileDialog::getExistingDirectory(owner, r.title, r.folder);
}

std::optional<QFont> QtPrompts::chooseFont(const FontRequest& r, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  bool ok = false;
  // The flag is the only sign of a cancel, since a font is returned either way.
  const QFont f = QFontDialog::getFont(&ok, r.initial, owner, r.title);
  if (!ok) return std::nullopt;
  return f;
}

bool QtPrompts::setupPrinter(QPrinter& printer, const PrintRequest& r, QWidget* owner) {
  DialogPointer pointer(Pointer::Default);
  QPrintDialog dialog(&printer, owner);
  if (!r.title.isEmpty()) dialog.setWindowTitle(r.title);
  // Without a positive last page there are no bounds to offer, so the choice of a page range is
  // switched off.
  if (r.maxPage > 0) {
    dialog.setMinMax(r.minPage, r.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  } else {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
  return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::execDialog(QDialog& dialog) {
  return dialog.exec();
}

bool QtPrompts::openHelpPage(const QUrl& page) { return QDesktopServices::openUrl(page); }

// ---- Scripted ----

std::vector<ScriptedPrompts::Record> ScriptedPrompts::messages() const {
  std::vector<Record> out;
  for (const Record& r : records_)
    if (r.kind == Kind::Message) out.push_back(r);
  return out;
}

int ScriptedPrompts::beeps() const {
  int n = 0;
  for (const Record& r : records_) n += r.kind == Kind::Beep;
  return n;
}

// Counts replies not yet used; a test can expect 0 at its end. printSetups_ is left out because it
// moves in step with prints_ and would count each print reply twice.
size_t ScriptedPrompts::pending() const {
  return answers_.size() + paths_.size() + fonts_.size() + prints_.size() + drivers_.size();
}

// Leaves helpOpens_ alone, so the reply to help pages survives a clear.
void ScriptedPrompts::clear() {
  records_.clear();
  answers_.clear();
  paths_.clear();
  fonts_.clear();
  prints_.clear();
  printSetups_.clear();
  drivers_.clear();
  unscripted_ = 0;
}

void ScriptedPrompts::beep() {
  Record r;
  r.kind = Kind::Beep;
  records_.push_back(r);
}

Answer ScriptedPrompts::message(const Message& m, QWidget*) {
  Record r;
  r.kind = Kind::Message;
  r.message = m;
  r.message.title = resolvedTitle(m.title);
  bool offered = false;
  if (!answers_.empty()) {
    const Answer a = answers_.front();
    answers_.pop_front();
    // The queued answer is used up even when it does not fit: Yes queued for an OkCancel box is
    // dropped, the default button answers, and unscripted_ goes up by one.
    for (const BoxButton& s : buttonsOf(m.buttons)) offered |= s.answer == a;
    if (offered) r.answer = a;
  }
  if (!offered) {
    // Nothing (or a button the box does not have) was queued: Enter.
    r.answer = defaultAnswer(m);
    ++unscripted_;
  }
  records_.push_back(r);
  return r.answer;
}

QString ScriptedPrompts::nextPath(Kind kind, const FileRequest& file, const QString& title) {
  Record r;
  r.kind = kind;
  r.file = file;
  r.title = title;
  // An empty queue acts like a cancel but is counted. A cancel that should not be counted is
  // scripted by queueing an empty path.
  if (paths_.empty()) {
    ++unscripted_;
  } else {
    r.path = paths_.front();
    paths_.pop_front();
  }
  records_.push_back(r);
  return r.path;
}

QString ScriptedPrompts::openFile(const FileRequest& r, QWidget*) { return nextPath(Kind::OpenFile, r, r.title); }

QString ScriptedPrompts::saveFile(const FileRequest& r, QWidget*) { return nextPath(Kind::SaveFile, r, r.title); }

// Shares the path queue with openFile() and saveFile(), so paths must be queued in the order the
// three are asked.
QString ScriptedPrompts::chooseFolder(const FolderRequest& r, QWidget*) {
  FileRequest f;
  f.title = r.title;
  f.folder = r.folder;
  return nextPath(Kind::Folder, f, r.title);
}

std::optional<QFont> ScriptedPrompts::chooseFont(const FontRequest& req, QWidget*) {
  Record r;
  r.kind = Kind::Font;
  r.title = req.title;
  std::optional<QFont> out;
  if (fonts_.empty()) {
    ++unscripted_;
  } else {
    out = fonts_.front();
    fonts_.pop_front();
  }
  records_.push_back(r);
  return out;
}

bool ScriptedPrompts::setupPrinter(QPrinter& printer, const PrintRequest& req, QWidget*) {
  Record r;
  r.kind = Kind::Print;
  r.title = req.title;
  r.print = req;
  bool accepted = false;
  if (prints_.empty()) {
    ++unscripted_;
  } else {
    const PrintAnswer a = prints_.front();
    prints_.pop_front();
    // Taken even when the reply is a refusal; otherwise this setup would be run for the next print
    // dialog.
    const PrinterDriver setup = std::move(printSetups_.front());
    printSetups_.pop_front();
    accepted = a.accepted;
    if (accepted && setup) setup(printer);
    // Applied after the setup, so a scripted range wins over one the setup chose. With fromPage 0
    // the printer's range stays as it is.
    if (accepted && a.fromPage > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(a.fromPage, a.toPage);
    }
  }
  r.answer = accepted ? Answer::Ok : Answer::Cancel;
  records_.push_back(r);
  return accepted;
}

int ScriptedPrompts::execDialog(QDialog& dialog) {
  Record r;
  r.kind = Kind::Dialog;
  r.title = dialog.windowTitle();
  r.name = dialog.objectName();
  // An index, because a driver may raise further prompts that grow records_ and move its elements.
  // It stays valid as long as the driver does not call clear(). Recording before driving also
  // lists this dialog ahead of those it opens.
  const size_t at = records_.size();
  records_.push_back(r);
  // Shown (not modal) so that the form runs its loading steps, then driven.
  dialog.setResult(0);
  dialog.show();
  if (drivers_.empty()) {
    ++unscripted_;
  } else {
    // Removed from the queue before it runs, so a dialog opened by the driver takes the next
    // driver.
    DialogDriver driver = std::move(drivers_.front());
    drivers_.pop_front();
    driver(dialog);
  }
  // A dialog left open by its driver, or given none, ends as rejected. One already closed keeps
  // its result.
  if (dialog.isVisible()) dialog.done(QDialog::Rejected);
  // The form may have changed its title while loading.
  records_[at].title = dialog.windowTitle();
  return dialog.result();
}

// Opens nothing; the return value is whatever helpOpens_ was set to.
bool ScriptedPrompts::openHelpPage(const QUrl& page) {
  Record r;
  r.kind = Kind::HelpPage;
  r.name = page.toString();
  records_.push_back(r);
  return helpOpens_;
}

}  // namespace ui
