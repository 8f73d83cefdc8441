// Opening elements in their editors: the editor of a kind (the open one
// refilled when it edits the same kind, replaced otherwise), the browse
// bar's steps, and the seams by which the shell reaches all of it.
#pragma once

#include "quintor/globals.h"

#include <QString>


class QTreeWidget;
class QWidget;

namespace quintor::conditions {

class ElementEditor;

// Registers the condition editors (by their classes of the kind table), the
// browse bar, the generator and the consistency check, and the recovery
// tool windows with the shell.
void InstallConditionEditors();

// The single window of a kind, made on first use; null for a kind without
// one here.
ElementEditor* EditorWindow(const QString& editor);
ElementEditor* CurrentElementEditor();

// From a tool window: reuses the open editor of the same kind, or leaves
// it (after its changes are settled) for the editor of the element's kind.
void OpenElementEditor(const QString& itemKey, const QString& itemName, int kindSlot, QWidget* lview, QWidget* caller);
// The browse bar's first, previous, next and last.
void NavigateElement(ElementEditor* editor, QTreeWidget* lview, const QString& button, int16_t isNewCond);

}  // namespace quintor::conditions
