#pragma once

#include <vector>

class QObject;
class QWidget;

namespace tavrel {

// The controls and menu items that belong to `form` itself, in creation order: child
// widgets depth-first in child order, descending only into plain containers (a plain
// QWidget or QFrame, a group box); the menu bar's menus and items in menu order, each
// menu followed by its own items. Left out: the central widget of a main window, which
// is scaffolding rather than a control; other windows such as dialogs the form parents;
// separators; and whatever Qt builds inside a control (scroll bars, headers, a combo
// box's editor, objects named "qt_..."), which the window description never names.
std::vector<QObject*> FormComponents(QWidget& form);

}  // namespace tavrel
