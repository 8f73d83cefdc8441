// Quintor's own icons, drawn from the SVGs in its resources: the element
// kinds in their three states, the tree's nodes and the toolbar buttons.
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

namespace quintor {

// The icon of an element of the kind slot in its state: 1 enabled, 2
// statistical (the kind's picture with a chart badge), anything else
// disabled (the enabled picture drawn as the style draws disabled icons).
// Slots without a kind of their own get a plain element.
QIcon ElementIcon(int slot, int16_t state);
// The tree's pictures, by the names of the kind table ("OpenBox",
// "CloseFolder" ...).
QIcon NodeIcon(const QString& key);
// A toolbar button's picture by its key ("TBNew" ...); null for none.
QIcon ToolbarIcon(const QString& key);

}  // namespace quintor
