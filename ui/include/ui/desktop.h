// What every program of the suite does to live on a Linux desktop: the
// check for a screen before Qt starts, Qt's own Italian texts and the
// Italian locale, the programs' icons, the desktop entry and document
// types written for the user, and the hand-over of the files a second
// start was given to the instance already running.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace ui {

// True when Qt has somewhere to draw: an X or Wayland display, or a
// platform chosen by QT_QPA_PLATFORM. Safe before the application exists.
bool HasGraphicalSession();
// What a program says, in its terminal, when there is none.
QString NoSessionMessage(const QString& product, const QString& command);

// Italian as the default locale and Qt's Italian translations installed
// (a missing translation file leaves Qt's texts in English). False when
// the translations could not be loaded.
bool UseItalian(QCoreApplication& app);

// A program's icon ("quintor", "quintally", ...) from the resources; a
// generic document icon for a name without one.
QIcon ProgramIcon(const QString& program);
// The SVG text of that icon, as it is installed for the desktop.
QByteArray ProgramIconSvg(const QString& program);

struct DocumentType {
  QString mimeType;   // "application/x-quintor-sistema"
  QString comment;    // shown by file managers
  QString extension;  // ".qsy"
};

struct DesktopEntry {
  QString id;        // file name without ".desktop", also the icon's name
  QString name;      // "Quintor"
  QString comment;
  QString program;   // full path of the executable
  std::vector<DocumentType> types;
};

// Writes, under the user's XDG data folder, the desktop entry, the program
// icon and the document types, and refreshes the desktop's caches when
// something changed. Files already as wanted are left alone. False when a
// file could not be written.
bool InstallDesktopEntry(const DesktopEntry& entry);
// The data folder the entry is written under ($XDG_DATA_HOME or
// ~/.local/share).
QString XdgDataHome();
// A text as a string value of the entry, by its escapes (\\, \n, \t,
// \r, a leading \s): the "TryExec" line's program path.
QString DesktopString(const QString& text);
// The "Exec" line for the program: its path quoted for the desktop entry
// grammar and the file list field.
QString DesktopExecLine(const QString& program);

enum class HandOver { NoInstance, Done, Refused };
// Asks a running instance of the application to open the files (each made
// absolute, since the instance has another working folder) and to come to
// the front. NoInstance: nobody answers, the caller starts itself.
HandOver HandOverToRunningInstance(const QString& application, const QStringList& files);
// The execute string that opens the files, each path a token of its own
// (ui::DdeToken), to be read back whole with shell::ParseQuotedPath.
QString OpenCommandFor(const QStringList& files);

}  // namespace ui
