// The editor's start: a running instance takes the arguments over its
// channel; otherwise the main window starts, serves the channel and opens
// the arguments.
#pragma once

#include <QStringList>

namespace archive {

class FrmMdi;

// Every argument is a path (the shell has already taken the quotes off),
// made absolute against the folder the program started in.
QStringList ArgumentPaths(const QStringList& arguments);

// The execute string that opens the paths.
QString OpenCommandText(const QStringList& paths);

// True when a running instance took the paths (or, with none, came to the
// front), so this one has nothing to do.
bool HandOverToRunningInstance(const QStringList& paths);

}  // namespace archive
