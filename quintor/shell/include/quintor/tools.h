// The sibling programs the menus start, and the help of the program.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quintor {

// A sibling program's file in Quintor's own folder: the name the menus
// were written with, in lower case and without its ".exe".
QString ToolProgramPath(const QString& file);

// Raises the running instance of the program through its execute channel;
// otherwise starts it. A start that fails shows message 37 with the path.
// The title is the one the program's main window carries.
void RunTool(const QString& title, const QString& file);

// Tests replace the start of a program; the default starts it detached
// with an argument vector, never through a shell.
using ToolStarter = std::function<bool(const QString& program, const QStringList& args)>;
void SetToolStarter(ToolStarter starter);

// The contents page of the program's help.
inline constexpr char kQuintorHelpFile[] = "Quintor.hlp";
void ShowQuintorHelp(int context, QWidget* owner);

}  // namespace quintor
