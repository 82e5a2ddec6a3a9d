#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "DesktopNotice.h"

namespace tavrel {

void ShowDesktopNotice(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application name, notice to replace (none), icon, summary, body, actions, hints,
    // and how long to show it (the service decides).
    notify << QStringLiteral("Tavrel") << 0u << QStringLiteral("tavrel") << summary << body
           << QStringList() << QVariantMap() << -1;
    // Not waited for: a service that is missing or slow must never hold up the window.
    bus.send(notify);
}

}  // namespace tavrel
