#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "DesktopNotice.h"

namespace tavrel {

namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServicePath = QStringLiteral("/org/freedesktop/Notifications");
// The action the service invokes when the notice itself is clicked.
const QString DefaultAction = QStringLiteral("default");

}  // namespace

// Talks to the service and hears its signals about the notice shown last. Signals are
// taken only from the owner of the service's name, and only about that notice.
class DesktopNotice::Service : public QObject {
    Q_OBJECT

  public:
    explicit Service(std::function<void()> open) : open_(std::move(open)) {}

    void Show(const QString& summary, const QString& body, const QString& openLabel) {
        // The bus is reached at the first notice, not at start-up: connecting costs the
        // first paint a thread and its memory, and the service's signals matter only for
        // a notice shown.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            return;
        }
        if (!listening_) {
            listening_ = true;
            bus.connect(ServiceName, ServicePath, ServiceName, QStringLiteral("ActionInvoked"),
                        this, SLOT(ActionInvoked(uint, QString)));
            bus.connect(ServiceName, ServicePath, ServiceName, QStringLiteral("NotificationClosed"),
                        this, SLOT(Closed(uint, uint)));
        }
        QDBusMessage notify = QDBusMessage::createMethodCall(ServiceName, ServicePath, ServiceName,
                                                             QStringLiteral("Notify"));
        // Application name, notice to replace, icon, summary, body, actions (key, label),
        // hints, and how long to show it (the service decides).
        notify << QStringLiteral("Tavrel") << shown_ << QStringLiteral("tavrel") << summary << body
               << QStringList{DefaultAction, openLabel} << QVariantMap() << -1;
        // Not waited for: a service that is missing or slow must never hold up the window.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    const QDBusPendingReply<uint> reply = *call;
                    if (reply.isValid()) {
                        shown_ = reply.value();
                    }
                    call->deleteLater();
                });
    }

  private slots:
    // The notice has one action, which a click on the notice itself invokes as well.
    void ActionInvoked(uint id, const QString&) {
        if (id != 0 && id == shown_ && open_) {
            open_();
        }
    }
    void Closed(uint id, uint) {
        if (id == shown_) {
            shown_ = 0;
        }
    }

  private:
    std::function<void()> open_;
    uint shown_ = 0;          // the notice shown last, while the service shows it
    bool listening_ = false;  // to the service's signals
};

DesktopNotice::DesktopNotice(std::function<void()> open)
    : service_(std::make_unique<Service>(std::move(open))) {}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::Show(const QString& summary, const QString& body, const QString& openLabel) {
    service_->Show(summary, body, openLabel);
}

}  // namespace tavrel

#include "DesktopNotice_dbus.moc"
