/*
 * Saves the current system into a results file, inside a folder named after the contest.
 * WriteSystemToSpoglio checks the names, opens or creates the file, finds or makes the folder and
 * writes the teams there. It then closes the file, asks before replacing an item, and leaves the
 * saving to the engine library. The order matters because the engine opens the same file by path
 * and cannot do so while it is held here.
 */
#include "printing/spoglio.h"

#include "printing/slipdrivers.h"
#include "quintcore.h"
#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/globals.h"
#include "quintor/sistema.h"
#include "shell/text.h"
#include "ui/binder.h"
#include "ui/pointer.h"
#include "ui/prompt.h"

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace quintor::printing {

namespace {

struct SpoglioEngine {
  ui::Library library{"libquintcore.so"};
  ui::Routine<decltype(::saveAsPrintFile)> saveAsPrintFile{library, "saveAsPrintFile"};
};

// Built on the first call, so the library object does not exist until something is saved.
SpoglioEngine& engine() {
  static SpoglioEngine e;
  return e;
}

// A compound-file element name: at most 31 characters, none of its
// separators. A longer name would be cut and could replace another item.
bool ValidElementName(const QString& name) {
  if (name.isEmpty() || name.size() > 31) return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() < 32) return false;
  return true;
}

// The root's folders; the root is enumerated with no path at all.
std::vector<QString> RootFolders(uint32_t file) {
  std::vector<QString> out;
  auto& ds = quintor::Docstore();
  EnumContext ctx{};
  ElementStatusRec scratch{};
  // A start that returns 0 gives an empty list and skips the stop call, which is made only for an
  // enumeration that began.
  if (ds.EnumStart(file, nullptr, &ctx, &scratch) == 0) return out;
  for (;;) {
    ElementInfoRec info{};
    if (ds.EnumGetNext(&ctx, &scratch, &info) != 0) break;
    // The length is bounded by the field, so a name that fills it without a closing zero is still
    // read correctly.
    if (info.kind == 1) out.push_back(shell::FromAnsi({info.name, strnlen(info.name, sizeof info.name)}));
  }
  ds.EnumStop(file, &ctx, &scratch);
  return out;
}

constexpr int kMsgExclamation = 48;
constexpr int kMsgYesNoQuestion = 4 | 32;

}  // namespace

QString SpoglioFolderName(int contest, const QString& dateText) {
  return QStringLiteral("Concorso ") + QString::number(contest) + QStringLiteral(" del ") + dateText;
}

bool WriteSquadre(uint32_t file, const QString& folder) {
  const auto& c = quintor::AppSettings().concorso;
  // The item is a raw copy of this array, so its size is part of the stored format; a changed
  // structure stops the build here.
  static_assert(sizeof c.squadre == 1200);
  return quintor::Docstore().CreateItem(file, quintor::ItemPath(folder + "\\Squadre").c_str(), c.squadre,
                                        sizeof c.squadre, nullptr) != 0;
}

// True means the engine has saved the system. Refusing the replacement returns false without a
// message, and so does a failed creation of the file.
bool WriteSystemToSpoglio(const QString& dateText) {
  ui::Hourglass busy;
  SpoglioHeaderRec header{};
  header.contest = AppSettings().concorso.numero;
  header.columnsPerSlip = SlipConfig().col4group;
  std::memcpy(header.date, AppSettings().concorso.del, 11);
  // The last byte is forced to zero, so the date is terminated whatever the settings hold.
  header.date[10] = '\0';

  const QString base = SystemBaseName(CurrentSystem().sisPath);
  const QString folder = SpoglioFolderName(AppSettings().concorso.numero, dateText);
  // Both names are checked before the file is touched, so a bad one leaves nothing half written.
  if (!ValidElementName(base) || !ValidElementName(folder)) {
    ui::msgBox(QStringLiteral("Impossibile creare spoglio."), kMsgExclamation);
    return false;
  }

  auto& ds = quintor::Docstore();
  const QString path = AppSettings().pathSpoglio;
  uint32_t file = ds.OpenXFile(quintor::FsPath(path).c_str(), 0, 0);
  if (file == 0) {
    // A file that exists but does not open is reported as possibly in use; one that is absent is
    // created below.
    if (QFileInfo::exists(path)) {
      ui::msgBox(QStringLiteral("Impossibile aprire il file di spoglio. Il file potrebbe essere usato da altre "
                                "applicazioni."),
                 kMsgExclamation);
      return false;
    }
    file = quintor::CreateMagicFile(path, kMagicSpoglio);
    if (file == 0) return false;
  } else if (!quintor::CheckMagic(file, kMagicSpoglio)) {
    ds.CloseXFile(file);
    ui::msgBox(path + QStringLiteral(" non è un file di spoglio."), kMsgExclamation);
    return false;
  }

  // The storage ignores case, so a folder differing only in case is the same.
  QString found;
  for (const QString& name : RootFolders(file))
    if (name.compare(folder, Qt::CaseInsensitive) == 0) found = name;
  if (found.isEmpty()) {
    ds.CreateFolder(file, quintor::ItemPath(folder).c_str(), nullptr);
    found = folder;
  }
  WriteSquadre(file, found);
  const QString item = found + "\\" + base;
  // Asked while the file is still open, because the handle is gone by the time the question is
  // shown.
  const bool exists = quintor::ItemExists(file, item) != 0;
  // The engine opens the file by its path, and the file is held exclusively.
  ds.CloseXFile(file);

  if (exists && ui::msgBox(QStringLiteral("Lo spoglio contiene già un sistema con lo stesso nome. Vuoi sostituirlo?"),
                           kMsgYesNoQuestion) != ui::Answer::Yes)
    return false;
  if (engine().saveAsPrintFile(quintor::FsPath(path).c_str(), quintor::ItemPath(item).c_str(), "", &header) == 0) {
    ui::msgBox(QStringLiteral("Impossibile creare spoglio."), kMsgExclamation);
    return false;
  }
  return true;
}

}  // namespace quintor::printing
