// Opening elements in their editors: the editor of a kind (the open one
// refilled when it edits the same kind, replaced otherwise), the browse
// bar's steps, and the hooks by which the shell reaches all of it.
#pragma once

#include "quintor/globals.h"

#include <QString>

#include <functional>

class QTreeWidget;
class QWidget;

namespace quintor::conditions {

class ElementEditor;

// Sets the shell's hooks of the element editors and of the recovery tool
// windows. Kinds without an editor here go to the hook set before, if any.
void InstallConditionEditors(ShellHooks& hooks);

// An editor another room provides, by its window's class name.
void RegisterElementEditor(const QString& editor, std::function<void(const ElementEditorRequest&)> open);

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
