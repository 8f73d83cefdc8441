// The window-free steps of the element editor protocol: whether an edited
// element is saved, whether an editor may be left, the state boxes, and
// the name of a new element.
#pragma once

#include <QString>

#include <cstdint>

namespace quintor::conditions {

// A non-zero saveMode saves. With "Confirm Flag" off the modified flag
// decides; with it on a modified element asks message 8 and an unmodified
// one is not saved.
bool AskSaveCondition(bool saveMode, bool modified);

// What SaveEditorChanges needs of an editor.
class EditorSteps {
 public:
  virtual ~EditorSteps();
  // Range editors: the range being typed into the list; false when it does
  // not parse (after message 19).
  virtual bool CommitRangeText() { return true; }
  virtual bool Update(bool saveMode) = 0;
};

// True when the editor may be left: the typed range committed, then
// Update; a failed Update with "Confirm Flag" off asks message 49 (Yes
// leaves without saving), with it on keeps the editor.
bool SaveEditorChanges(EditorSteps& editor, bool saveMode);

// The state boxes "Abilitato" and "Statistico".
struct StateBoxes {
  bool enabled = false;
  bool statistical = false;
  bool statisticalEnabled = true;
};
StateBoxes StateToChecks(int16_t state);
int16_t StateFromChecks(bool enabled, bool statistical);

// The first six characters of the kind's name and the item count of the
// active list window.
QString NewElementName(int slot, int listCount);

}  // namespace quintor::conditions
