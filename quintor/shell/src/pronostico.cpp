/*
 * Keeps a system's enabled prognosis: stores its path in the document, shows it in the editor for
 * its kind and works out its development. A prognosis is either a grid held in the document or a
 * reference to a column file on disk; IsGridPronPath tells them apart by folder, and
 * ReadPronostico gives callers one way to read both. One shared pointer records the editor showing
 * the enabled prognosis, and opening, unloading and the close handler all steer by it, so the
 * order in which it changes matters. The int16_t results use -1 for success or true and 0
 * otherwise.
 */
#include "quintor/pronostico.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/paths.h"
#include "shell/placement.h"
#include "shell/text.h"
#include "ui/prompt.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quintor {
namespace {

constexpr uint8_t kDefaultDevelopment = 8;
constexpr uint8_t kDevelopedCode = 3;
constexpr uint8_t kIntegralCode = 4;

PronEditors& editors() {
  static PronEditors e;
  return e;
}

QPointer<QWidget>& pronEditor() { return shell::editorPlacement().pronEditor; }

// Unloads an editor; the enabled-prognosis window is forgotten first, so
// that its closing step lets it go.
void unloadEditor(PronEditor* editor) {
  // Either editor may be unset, so null is accepted. Once the pointer is cleared,
  // HandlePronEditorUnload stops at its mismatch test with cancel false instead of showing the
  // window again.
  if (editor == nullptr) return;
  if (pronEditor() == editor) pronEditor() = nullptr;
  editor->close();
}

// A list's tag holds a kind slot as text. -1 counts as a match without a table lookup; text that
// is not a number, or a slot without a row, does not match.
bool tagListsPronKinds(const QString& tag) {
  bool ok = false;
  const int slot = tag.toInt(&ok);
  if (!ok) return false;
  if (slot == -1) return true;
  const shell::ElementKindRec* k = shell::KindRow(slot);
  return k != nullptr && shell::IsPronKind(k->kindCode);
}

// Reads "data" only up to the end of the path, as the engine does.
bool readColumnFilePath(uint32_t file, const QString& path, QString& out) {
  uint8_t data[PronFileRec::kEngineRead];
  if (!ReadItemBytes(file, path + QStringLiteral("\\data"), data, sizeof data)) return false;
  PronFileRec rec;
  enginecommon::Decode(data, sizeof data, rec);
  out = shell::BytesToString(rec.path, kPathField);
  return true;
}

// Reads exactly n bytes from the start of fd; false with errno set, or with
// errno 0 when the file is shorter.
bool readStart(int fd, void* buf, size_t n) {
  // read() may deliver fewer bytes than asked, so the loop continues from got until n bytes are
  // in; an interrupted call is simply repeated.
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, static_cast<char*>(buf) + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) {
      // End of file does not set errno, so a stale value is cleared here; ReadColonnareHeader uses
      // the 0 to tell a short file from a failed read.
      errno = 0;
      return false;
    }
    got += size_t(r);
  }
  return true;
}

}  // namespace

PronEditor::~PronEditor() = default;

void SetPronEditors(const PronEditors& e) { editors() = e; }

PronEditors GetPronEditors() { return editors(); }

QString ReadPronAbilitato(uint32_t file) {
  char field[kPathField];
  if (!ReadItemBytes(file, QStringLiteral("pronostico"), field, kPathField)) return QString();
  return shell::BytesToString(field);
}

// A blank path disables the prognosis and still returns -1. Note that this branch clears the
// current system, whatever file was passed, and that a successful write does not touch pronPath in
// memory.
int16_t WritePronAbilitato(uint32_t file, const QString& path) {
  const QString p = shell::TrimBlanks(path);
  if (p.isEmpty()) {
    ClearPronAbilitato();
    return -1;
  }
  // The engine reads the field as a C string: it must keep its zero.
  char field[kPathField];
  // The length is tested before the conversion, on the converted path, because a longer one would
  // not fit the field with its closing zero.
  bool ok = ItemPath(p).size() <= size_t(kMaxPathText);
  if (ok) {
    shell::StringToBytes(p, field);
    ok = WriteItemBytes(file, QStringLiteral("pronostico"), field, kPathField);
  }
  if (!ok) {
    shell::ShowError(3, false, {QStringLiteral(" Impossibile abilitare pronostico")});
    return 0;
  }
  return -1;
}

// The path in memory is cleared even with no document open; the stored item can be destroyed only
// when there is a handle.
void ClearPronAbilitato() {
  SystemDocument& s = CurrentSystem();
  s.pronPath.clear();
  if (s.sisHandle != 0) Docstore().DestroyElement(s.sisHandle, "pronostico", nullptr);
}

// The stored info record, not the path, decides which editor is used. A kind other than the two
// handled here, or an editor that was not set, ends in the same error as an unreadable record.
void OpenPronAbilitato() {
  const SystemDocument& s = CurrentSystem();
  if (s.pronPath.isEmpty()) {
    shell::ShowError(13);
    return;
  }
  InfoItemRec info;
  if (!ReadItemRec(s.sisHandle, s.pronPath + QStringLiteral("\\info"), info)) {
    shell::ShowError(5);
    return;
  }
  const shell::ElementKindRec* k = shell::KindRow(info.kindSlot);
  const int code = k != nullptr ? k->kindCode : 0;
  PronEditor* editor = code == shell::kKindPronostici ? editors().grid
                       : code == shell::kKindFileColonnari ? editors().file
                                                           : nullptr;
  if (editor == nullptr) {
    shell::ShowError(5);
    return;
  }
  // The previous editor must go before the new one is recorded, since unloadEditor resets the
  // shared pointer when it matches.
  if (pronEditor() != nullptr && pronEditor() != editor) unloadEditor(dynamic_cast<PronEditor*>(pronEditor().data()));
  pronEditor() = editor;
  // A visible editor already on this path is only brought to the front, so it is not filled again.
  // A hidden one is refilled even for the same path.
  if (Workspace().pronEditorPath != s.pronPath || !editor->isVisible()) {
    Workspace().pronEditorPath = s.pronPath;
    editor->Fill(s.pronPath, shell::BytesToString(info.name, 30), nullptr, nullptr);
  } else {
    editor->raise();
    editor->activateWindow();
    editor->currLview = nullptr;
  }
}

void UnloadPronEditors() {
  unloadEditor(editors().grid);
  unloadEditor(editors().file);
}

// A null caller means the window goes for good. Otherwise, closing the window of the enabled
// prognosis turns into showing that prognosis again; other editors close normally.
void HandlePronEditorUnload(PronEditor* editor, QWidget* caller, bool& cancel) {
  cancel = false;
  if (caller == nullptr) {
    pronEditor() = nullptr;
    return;
  }
  if (pronEditor() == nullptr || pronEditor() != editor) return;
  // With no enabled prognosis left there is nothing to show again: the
  // window simply closes.
  if (CurrentSystem().pronPath.isEmpty()) {
    pronEditor() = nullptr;
    return;
  }
  // Hiding comes first: OpenPronAbilitato refills an editor that is not visible, but would merely
  // raise a visible one.
  editor->hide();
  OpenPronAbilitato();
  // The close is cancelled when this same editor is still the recorded one; if the prognosis
  // belongs to the other editor, this one may close.
  cancel = pronEditor() == editor;
}

void GhostPronItem(ElementList* list, const QString& path) {
  if (path.isEmpty()) return;
  if (list != nullptr && tagListsPronKinds(list->tag())) list->ghostItem(path);
  for (ElementList* open : Lists().openLists())
    if (open != nullptr && tagListsPronKinds(open->tag())) open->ghostItem(path);
}

// The path must be longer than the folder name with its backslash, so the bare folder does not
// count as a grid.
int16_t IsGridPronPath(const QString& path) {
  const int slot = shell::FindKindSlot(1, shell::kKindPronostici);
  if (slot < 0) return 0;
  const QString folder = shell::KindName(slot) + QLatin1Char('\\');
  return path.size() > folder.size() && SameElementPath(path.left(folder.size()), folder) ? -1 : 0;
}

// Defaults are set before anything is read, so each early return leaves usable values: development
// 8 and code 3 for every match. A column file changes only the development; its codes stay at 3.
void ReadPronostico(uint32_t file, const QString& path, int32_t& development, PronCodes* codes) {
  development = kDefaultDevelopment;
  if (codes != nullptr) codes->fill(kDevelopedCode);
  if (file == 0 || path.isEmpty()) return;
  if (IsGridPronPath(path)) {
    TotogolPronosticoRec rec;
    if (!ReadItemRec(file, path + QStringLiteral("\\pronostico"), rec)) return;
    development = rec.development;
    if (codes != nullptr) std::copy(std::begin(rec.codes), std::end(rec.codes), codes->begin());
    return;
  }
  // The readers fall back on the defaults without a word.
  const QString columns = fileColName(file, path);
  ColonnareHeaderRec header;
  if (!columns.isEmpty() && ReadColonnareHeader(columns, header, false)) development = header.numbers;
}

// Adds the base development, one for each integral match and the numbers of each reducer in use.
// With development 5, two codes of 4 and a section 1 reducer of 6 numbers, the result is 5 + 2 + 6
// = 13.
int32_t TotalDevelopment(const QString& path) {
  const uint32_t file = CurrentSystem().sisHandle;
  int32_t development = 0;
  PronCodes codes;
  ReadPronostico(file, path, development, &codes);
  int64_t total = development + std::count(codes.begin(), codes.end(), kIntegralCode);
  for (uint8_t section : {uint8_t(1), uint8_t(2)}) {
    // A reducer copy is read only if some match refers to its section; one that cannot be read
    // adds nothing.
    if (std::find(codes.begin(), codes.end(), section) == codes.end()) continue;
    // A reducer copy starts with a column-file header; its user field
    // begins with the matches and type words.
    enginecommon::ColumnFileHeader head = ColonnareHeaderImage();
    if (!ReadItemBytes(file, path + QStringLiteral("\\rid") + QString::number(section), head.bytes(),
                       enginecommon::ColumnFileHeader::kUserOffset + 8))
      continue;
    total += int32_t(head.numbers());
  }
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

QString PronFileName(uint32_t file, const QString& path) {
  QString out;
  if (!readColumnFilePath(file, path, out)) {
    shell::ShowError(5, false, {QStringLiteral(" (Pronostico da file)")});
    return QString();
  }
  return out;
}

QString fileColName(uint32_t file, const QString& path) {
  QString out;
  return readColumnFilePath(file, path, out) ? out : QString();
}

// Reads leading digits and stops at the first other character: "12a" gives 12 and "abc" gives 0.
// Capping at each digit keeps long input from overflowing; "300" goes 3, 30, 255.
uint8_t TextToByte(const QString& text) {
  const QString t = shell::TrimBlanks(text);
  int value = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = std::min(value * 10 + (c.unicode() - '0'), 255);
  }
  return uint8_t(value);
}

QString ByteToText(int value) { return QString::number(value); }

QString ChooseColumnFile(bool save, const QString& title, const QString& initialFolder, const QString& current) {
  QString drive, folder, name;
  shell::SplitPath(current, drive, folder, name);
  ui::FileRequest r;
  r.title = title;
  r.filter = QStringLiteral("file colonnari (*.qcf)");
  // The initial folder is used only when the current path is a bare file name or empty; otherwise
  // the dialog opens where the current file is.
  r.folder = drive.isEmpty() && folder.isEmpty() ? initialFolder : drive + folder;
  r.fileName = name;
  return save ? ui::prompts().saveFile(r, nullptr) : ui::prompts().openFile(r, nullptr);
}

QString ResolveColumnFile(const QString& folder, const QString& path, ColonnareHeaderRec& header) {
  if (path.isEmpty()) return QString();
  QString drive, dir, name;
  shell::SplitPath(path, drive, dir, name);
  // A bare file name is looked up in the given folder; a path with a drive or directory is used as
  // it stands.
  const QString full = drive.isEmpty() && dir.isEmpty() ? QDir(folder).filePath(path) : path;
  if (ReadColonnareHeader(full, header)) return full;
  shell::ShowError(31);
  return QString();
}

int16_t ReadColonnareHeader(const QString& path, ColonnareHeaderRec& header, bool reportErrors) {
  const int fd = ::open(FsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0;
  enginecommon::ColumnFileHeader image = ColonnareHeaderImage();
  if (ok) {
    // The fields before the user part are what the windows show.
    ok = readStart(fd, image.bytes(), enginecommon::ColumnFileHeader::kUserOffset);
    // close() may change errno, which the error report below still needs, so it is saved and put
    // back.
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  if (!ok) {
    if (reportErrors) {
      if (errno == 0)
        shell::ShowFileError(62);  // shorter than a header
      else
        shell::ShowFileErrorErrno(errno);
    }
    return 0;
  }
  header = DecodeColonnareHeader(image);
  // A wrong magic returns 0 without a message from here, and header has been overwritten by then;
  // callers must test the result before using it.
  return header.magic == kMagicColonnare ? -1 : 0;
}

}  // namespace quintor
