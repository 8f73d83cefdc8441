/*
 * Handles element names and paths, the pair of state check boxes, and the lists of elements in the
 * open system. A key of the form folder\name ties a list row to its stored item. FillElementList
 * clears a list and has ListKindElements add the rows of one kind or of each condition kind in
 * turn.
 */
#include "quintor/store.h"

#include "quintor/bindings.h"
#include "quintor/document.h"
#include "quintor/elements.h"
#include "quintor/flistview.h"
#include "quintor/globals.h"
#include "quintor/kinds.h"
#include "shell/messages.h"
#include "shell/text.h"
#include "ui/pointer.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace quintor {
namespace {

// Without a backslash lastIndexOf gives -1, the start becomes 0 and the whole path is returned.
QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1); }

bool isConditionSlot(int slot) {
  const shell::ElementKindRec* k = shell::KindRow(slot);
  return k != nullptr && k->inUse != 0 && k->nodeType == 3 && shell::IsConditionKind(k->kindCode);
}

}  // namespace

// Only a name with nothing left after trimming is refused, with a message. The caller's text is
// not changed, so a name that is too long passes uncut.
bool CheckElementName(const QString& name) {
  if (!shell::TrimBlanks(shell::TrimBlanks(name).left(kMaxElementName)).isEmpty()) return true;
  shell::ShowError(7);
  return false;
}

// "Folder\12.abc" gives 12. Text that is no number gives 0, so 0 cannot be told from a failed
// conversion.
int32_t ElementNumber(const QString& path) {
  const QString last = lastComponent(path);
  const qsizetype dot = last.indexOf(QLatin1Char('.'));
  return (dot < 0 ? last : last.left(dot)).toInt();
}

// Cuts at the first dot, as ElementNumber does: "a.b.c" gives "b.c".
QString GetExtensionPart(const QString& path) {
  const QString last = lastComponent(path);
  const qsizetype dot = last.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : last.mid(dot + 1);
}

bool ListHasKey(const QTreeWidget* list, const QString& key) {
  return FindListItem(const_cast<QTreeWidget*>(list), key) != nullptr;
}

// The enabled box wins: both ticked gives 1, not 3. A null box counts as not ticked.
int16_t StateFromChecks(const QCheckBox* enabled, const QCheckBox* statist) {
  if (enabled != nullptr && enabled->isChecked()) return 1;
  if (statist != nullptr && statist->isChecked()) return 2;
  return 0;
}

// Tests bits, so a state of 3 shows as enabled alone and StateFromChecks then reads it back as 1.
void StateToChecks(int16_t state, QCheckBox* enabled, QCheckBox* statist) {
  const bool on = (state & 1) != 0;
  if (enabled != nullptr) enabled->setChecked(on);
  if (statist == nullptr) return;
  statist->setChecked(!on && (state & 2) != 0);
  statist->setEnabled(!on);
}

// Ticking enabled clears the other box for good; unticking it later only makes that box usable
// again.
void LinkStateChecks(const QCheckBox* enabled, QCheckBox* statist) {
  if (enabled == nullptr || statist == nullptr) return;
  if (enabled->isChecked()) {
    statist->setChecked(false);
    statist->setEnabled(false);
  } else {
    statist->setEnabled(true);
  }
}

// Adds rows without clearing the list, which lets FillElementList gather several kinds. The tag is
// set even when nothing can be listed.
void ListKindElements(QTreeWidget* list, int slot, const QTreeWidget* exclude) {
  if (list == nullptr) return;
  list->setProperty("tag", QString::number(slot));
  const uint32_t file = CurrentSystem().sisHandle;
  const shell::ElementKindRec* kind = shell::KindRow(slot);
  if (file == 0 || kind == nullptr || kind->inUse == 0 || kind->nodeType != 3) return;
  DocstoreApi& ds = Docstore();
  struct Entry {
    QString name;
    QString date;
  };
  const QString folder = QString::fromUtf8(kind->name);
  EnumContext ctx{};
  ElementStatusRec scratch{};
  if (ds.EnumStart(file, ItemPath(folder).c_str(), &ctx, &scratch) == 0) return;
  // Names and dates are gathered first and the enumeration is stopped before any element record is
  // read from the same file.
  std::vector<Entry> entries;
  for (;;) {
    ElementInfoRec info{};
    if (ds.EnumGetNext(&ctx, &scratch, &info) != 0) break;
    if (info.kind != 1) continue;  // items of the kind folder itself are no elements
    entries.push_back({shell::FromAnsi({info.name, ZStrLen(info.name, sizeof info.name)}),
                       FormatFileTime(scratch.mtimeLow, scratch.mtimeHigh)});
  }
  ds.EnumStop(file, &ctx, &scratch);
  for (const Entry& e : entries) {
    const QString key = folder + QLatin1Char('\\') + e.name;
    if (exclude != nullptr && ListHasKey(exclude, key)) continue;
    InfoItemRec info;
    // An element whose record cannot be read is left out of the list.
    if (!ReadInfoItem(file, key, info)) continue;
    info.kindSlot = slot;
    SetElementListItem(list, key, false, info, ReadElementState(file, kind->kindCode, key), e.date);
  }
}

void FillElementList(QTreeWidget* list, int slot, const QTreeWidget* exclude) {
  if (list == nullptr) return;
  ui::Hourglass wait;
  list->clear();
  if (slot == -1) {
    for (int s = 0; s < shell::kKindSlots; ++s)
      if (isConditionSlot(s)) ListKindElements(list, s, exclude);
    // Each call above wrote its own slot into the tag, so the mark for all conditions has to be
    // set after the loop.
    list->setProperty("tag", QStringLiteral("-1"));
  } else if (slot > 0) {
    ListKindElements(list, slot, exclude);
  }
  if (list->topLevelItemCount() > 0) list->scrollToItem(list->topLevelItem(0));
}

}  // namespace quintor
