#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <system_error>

#include "FolderMessenger.h"

namespace tavrel {

namespace {

// One line each way: the request, then the answer.
constexpr char ShowRequest[] = "show\n";
constexpr char PresenceRequest[] = "here?\n";
constexpr char WindowShownAnswer[] = "shown\n";
constexpr char ServedAnswer[] = "served\n";
// A request is a few bytes; anything longer, or a client that says nothing, is dropped.
constexpr qint64 LongestLine = 16;
constexpr int ClientTime = 2000;

#ifndef _WIN32
// The user's private runtime folder, where only the user can reach a socket; empty when
// the session names none or the one named is open to others.
QString PrivateRuntimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!folder.startsWith('/') || ::stat(folder.constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        return {};
    }
    return QString::fromLocal8Bit(folder);
}
#endif

// The same folder gives the same name however it was spelt; each user has names of their
// own, so one user's program never answers another's start.
QString ServerName(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error) {
        canonical = std::filesystem::absolute(folder, error).lexically_normal();
    }
    QByteArray key = QString::fromStdU16String(canonical.u16string()).toUtf8();
#ifdef _WIN32
    key += '\n' + QDir::homePath().toUtf8();
#else
    key += '\n' + QByteArray::number(::geteuid());
#endif
    const QString name =
        QStringLiteral("tavrel-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
#ifndef _WIN32
    if (const QString runtime = PrivateRuntimeFolder(); !runtime.isEmpty()) {
        return runtime + u'/' + name;
    }
    // Qt puts a bare name into the temporary folder, which all users share.
    return name + u'-' + QString::number(::geteuid());
#else
    return name;
#endif
}

void Answer(QLocalSocket& client, const std::function<bool()>& show) {
    if (!client.canReadLine()) {
        if (client.bytesAvailable() > LongestLine) {
            client.abort();
        }
        return;
    }
    const QByteArray request = client.readLine(LongestLine + 1);
    const bool shown = request == ShowRequest && show && show();
    if (request == ShowRequest || request == PresenceRequest) {
        client.write(shown ? WindowShownAnswer : ServedAnswer);
    }
    client.disconnectFromServer();
}

}  // namespace

struct FolderMessenger::Channel {
    QString name;
    std::function<bool()> show;
    QLocalServer server;
};

FolderMessenger::FolderMessenger(const std::filesystem::path& folder)
    : channel_(std::make_unique<Channel>()) {
    channel_->name = ServerName(folder);
}

FolderMessenger::~FolderMessenger() = default;

bool FolderMessenger::CarriesRequests() {
    return true;
}

bool FolderMessenger::Listen(std::function<bool()> show) {
    Channel& channel = *channel_;
    channel.show = std::move(show);
    channel.server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!channel.server.listen(channel.name)) {
        // The socket of a copy that was killed: the folder's lock, now ours, says that
        // nobody else serves the folder.
        QLocalServer::removeServer(channel.name);
        if (!channel.server.listen(channel.name)) {
            return false;
        }
    }
    QObject::connect(&channel.server, &QLocalServer::newConnection, &channel.server, [&channel] {
        while (QLocalSocket* client = channel.server.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client,
                             &QLocalSocket::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client,
                             [client, &channel] { Answer(*client, channel.show); });
            QTimer::singleShot(ClientTime, client, [client] { client->abort(); });
        }
    });
    return true;
}

FolderMessenger::Reply FolderMessenger::Ask(bool show, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(channel_->name);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return Reply::NoAnswer;
    }
    socket.write(show ? ShowRequest : PresenceRequest);
    socket.flush();
    while (!socket.canReadLine() && socket.bytesAvailable() <= LongestLine &&
           socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    const QByteArray answer =
        socket.canReadLine() ? socket.readLine(LongestLine + 1) : QByteArray();
    if (answer == WindowShownAnswer) {
        return Reply::WindowShown;
    }
    return answer == ServedAnswer ? Reply::Served : Reply::NoAnswer;
}

}  // namespace tavrel
