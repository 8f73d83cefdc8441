// Help by context number. A program's help file name ("Quintor.hlp") stands
// for a folder of pages, <help folder>/<file name without extension, lower
// case>/<context>.html, with index.html as its contents. The help folder is
// QUINTOR_HELP_DIR, or "help" in the program's folder.
#pragma once

#include <QString>

class QWidget;

namespace ui {

QString HelpFolder(const QString& helpFile);

// Opens the page of context (the contents for 0 or a context without a
// page of its own); without the help installed, says so in a message box.
// True when a page was handed to the viewer.
bool ShowHelp(const QString& helpFile, int context, QWidget* owner = nullptr);

}  // namespace ui
