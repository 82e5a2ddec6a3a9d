#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

#include "DesktopNotice.h"

namespace tavrel {

namespace {

// The tray icon the program shows already, if any; else one of the notices' own, shown
// from the first notice on, so that the notice has an icon to come from.
QSystemTrayIcon& TrayIcon() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QSystemTrayIcon* icon : window->findChildren<QSystemTrayIcon*>()) {
            if (icon->isVisible()) {
                return *icon;
            }
        }
    }
    static QSystemTrayIcon* const own = [] {
        auto* icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        icon->setToolTip(QApplication::applicationDisplayName());
        icon->show();
        return icon;
    }();
    return *own;
}

}  // namespace

// Windows shows a program's notices as messages of its icon in the taskbar's
// notification area; where there is none (a session without a taskbar), nothing is shown.
void ShowDesktopNotice(const QString& summary, const QString& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return;
    }
    TrayIcon().showMessage(summary, body, QSystemTrayIcon::Warning);
}

}  // namespace tavrel
