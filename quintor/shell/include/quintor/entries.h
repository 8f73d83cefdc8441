// The roads from the menus, the tree and the lists into the windows of
// other rooms: every element editor is opened through ShowElementEditor,
// and the reports, the viewer and the recovery tool windows through their
// entries here. Each ends in a seam of the shell (see seams.h).
#pragma once

#include <QString>

#include <cstdint>

class QTreeWidget;
class QWidget;

namespace quintor {

class FListView;

// The editor of the kind, filled with the element (an empty key is a new
// element). A kind the table gives no editor says so and opens nothing.
void ShowElementEditor(const QString& itemKey, const QString& itemName, int kindCode, QWidget* listView,
                       QWidget* caller);
// The list's selected item in its editor, the main window as caller;
// nothing without a selection.
void OpenSelectedElement(QTreeWidget* list);
// A new element of the current list's kind; a list of every condition kind
// takes the kind of its selected item, and without one nothing happens.
void NewElementFromList();
// A new element of the kind, after its folder of the current system is
// selected; nothing without a current system (message 6).
void NewElementOfKind(int kindCode);
// The generator of Gruppi Condizionati from a column file, over the list of
// that kind; nothing without a current system (message 6).
void ImportColumnFile();
// Selects the kind's folder of the current system and lets the window show
// that kind: -1; without a current system, message 6 and 0.
int16_t SelectKindNode(FListView* window, int kindCode);

// The viewer on or off, remembered in the settings.
void ToggleViewer();
// The ordinary or the link recovery tool window; message 6 without a
// current system.
void ShowToolRec(bool link);

// The report entries: each needs a current system (message 6) and an
// enabled prognosis (message 13). mode: 1 preview, 0 print, and for the
// slips 3 results check only.
void PrintSchede(int16_t mode);
void ShowTabulato(int16_t mode);
void ShowProspetto(int16_t mode);
void DraftPrintTabulato();
void DraftPrintProspetto();
bool PrinterInstalled();

}  // namespace quintor
