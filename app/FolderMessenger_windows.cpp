#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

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

// Qt's local sockets, where Qt has its network module: named pipes on Windows, whose
// names all users share. The same folder gives the same name however it was spelt; each
// user has names of their own, so one user's program never answers another's start, and
// only the user may open the pipe.
QString ServerName(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error) {
        canonical = std::filesystem::absolute(folder, error).lexically_normal();
    }
    const QByteArray key = QString::fromStdU16String(canonical.u16string()).toUtf8() + '\n' +
                           QDir::homePath().toUtf8();
    return QStringLiteral("tavrel-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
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
