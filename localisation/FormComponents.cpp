/*
 * Walks a window's widget tree and gathers the objects that make up its controls and menus.
 * CollectChildren recurses through the widgets and hands a menu bar's actions to CollectMenuItems;
 * both append to one vector, so the order of the walk is the order of the result.
 */
#include "FormComponents.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace tavrel {
namespace {

bool IsToolkitInternal(const QObject& object) {
    return object.objectName().startsWith(QLatin1String("qt_"));
}

bool IsPlainContainer(const QWidget& widget) {
    // Compares the exact class, since a qobject_cast to QWidget or QFrame would also accept the
    // controls derived from them, a QLabel for one, and the walk would then enter them.
    const QMetaObject* kind = widget.metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(&widget) != nullptr;
}

void CollectMenuItems(const QList<QAction*>& actions, std::vector<QObject*>& components) {
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        // An action that opens a submenu is listed as its QMenu, which carries the title, and not
        // a second time as an action.
        if (QMenu* menu = action->menu()) {
            components.push_back(menu);
            CollectMenuItems(menu->actions(), components);
        } else {
            components.push_back(action);
        }
    }
}

void CollectChildren(const QWidget& container, const QWidget* scaffolding,
                     std::vector<QObject*>& components) {
    for (QObject* child : container.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Qt counts a QMenu as a window, so menus parented to the form drop out here and come in
        // through the menu bar.
        if (widget == nullptr || widget->isWindow() || IsToolkitInternal(*widget)) {
            continue;
        }
        if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
            components.push_back(menuBar);
            CollectMenuItems(menuBar->actions(), components);
            continue;
        }
        if (widget != scaffolding) {
            components.push_back(widget);
        }
        if (widget == scaffolding || IsPlainContainer(*widget)) {
            CollectChildren(*widget, scaffolding, components);
        }
    }
}

}  // namespace

std::vector<QObject*> FormComponents(QWidget& form) {
    const auto* mainWindow = qobject_cast<const QMainWindow*>(&form);
    std::vector<QObject*> components;
    CollectChildren(form, mainWindow != nullptr ? mainWindow->centralWidget() : nullptr,
                    components);
    return components;
}

}  // namespace tavrel
