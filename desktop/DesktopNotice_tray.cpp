#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "DesktopNotice.h"

namespace tavrel {

// Windows shows a program's notices as messages of its icon in the taskbar's notification
// area: the tray icon the program shows already, if any, else one of the notices' own,
// shown from the first notice on, so that the notice has an icon to come from. A click on
// the message opens History. Where there is no notification area (a session without a
// taskbar), nothing is shown.
class DesktopNotice::Service {
  public:
    explicit Service(std::function<void()> open) : open_(std::move(open)) {}

    void Show(const QString& summary, const QString& body) {
        if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
            return;
        }
        QSystemTrayIcon& icon = TrayIcon();
        if (&icon != told_) {
            told_ = &icon;
            QObject::connect(&icon, &QSystemTrayIcon::messageClicked, &context_,
                             [this] { open_(); });
        }
        icon.showMessage(summary, body, QSystemTrayIcon::Warning);
    }

  private:
    QSystemTrayIcon& TrayIcon() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (QSystemTrayIcon* icon : window->findChildren<QSystemTrayIcon*>()) {
                if (icon->isVisible()) {
                    return *icon;
                }
            }
        }
        if (!own_) {
            own_ = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
            own_->setToolTip(QApplication::applicationDisplayName());
            own_->show();
        }
        return *own_;
    }

    std::function<void()> open_;
    QObject context_;  // ends the clicks' connection with the service
    QPointer<QSystemTrayIcon> own_;
    QPointer<QSystemTrayIcon> told_;  // the icon whose message clicks open History
};

DesktopNotice::DesktopNotice(std::function<void()> open)
    : service_(std::make_unique<Service>(std::move(open))) {}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::Show(const QString& summary, const QString& body, const QString&) {
    service_->Show(summary, body);
}

}  // namespace tavrel
