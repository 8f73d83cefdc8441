/*
 * Holds the save and naming rules that condition editors share: when to ask before saving, how the
 * state number maps to two check boxes, and how a new element is named.
 */
#include "quintor/conditions/protocol.h"

#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"

namespace quintor::conditions {
namespace {

constexpr int16_t kYesNoQuestion = 36;

bool confirmOn() { return AppSettings().confirmFlag != 0; }

}  // namespace

EditorSteps::~EditorSteps() = default;

// Without confirmation a modified condition is saved silently; with it, only a modified one leads
// to the question.
bool AskSaveCondition(bool saveMode, bool modified) {
  if (saveMode) return true;
  if (!confirmOn()) return modified;
  if (!modified) return false;
  return shell::AskMessage(8, kYesNoQuestion);
}

// The range text is committed first so that Update works on the current list.
bool SaveEditorChanges(EditorSteps& editor, bool saveMode) {
  if (!editor.CommitRangeText()) return false;
  if (editor.Update(saveMode)) return true;
  if (confirmOn()) return false;
  return shell::AskMessage(49, kYesNoQuestion);
}

StateBoxes StateToChecks(int16_t state) {
  StateBoxes b;
  if (state == 1) {
    b.enabled = true;
    b.statistical = false;
    b.statisticalEnabled = false;
  } else {
    b.enabled = false;
    b.statisticalEnabled = true;
    b.statistical = state == 2;
  }
  return b;
}

// Reverses StateToChecks for states 0, 1 and 2; enabled wins if both are set.
int16_t StateFromChecks(bool enabled, bool statistical) {
  if (enabled) return 1;
  return statistical ? 2 : 0;
}

// A kind name "Abcdefgh" with a count of 4 gives "Abcdef4"; a negative count is written as 0.
QString NewElementName(int slot, int listCount) {
  return shell::KindName(slot).left(6) + QString::number(listCount < 0 ? 0 : listCount);
}

}  // namespace quintor::conditions
