#include <QByteArray>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "FolderMessenger.h"
#include "UniqueFd.h"

// A local socket of the system's own, where Qt's local sockets would bring in Qt's whole
// network library and the Kerberos and proxy libraries behind it, at every start.
namespace tavrel {

namespace {

// One line each way: the request, then the answer.
constexpr char ShowRequest[] = "show\n";
constexpr char PresenceRequest[] = "here?\n";
constexpr char WindowShownAnswer[] = "shown\n";
constexpr char ServedAnswer[] = "served\n";
// A request is a few bytes; anything longer, or a client that says nothing, is dropped.
constexpr std::size_t LongestLine = 16;
constexpr int ClientTime = 2000;

bool IsPrivateFolder(const std::string& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// A folder only this user can enter: the session's runtime folder, or one of the user's
// own in the temporary folder, which others share and may have planted a name in.
std::optional<std::string> PrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        return runtime;
    }
    const std::string own = "/tmp/tavrel-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    return IsPrivateFolder(own) ? std::optional(own) : std::nullopt;
}

// The same folder gives the same name however it was spelt.
std::string SocketPath(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error) {
        canonical = std::filesystem::absolute(folder, error).lexically_normal();
    }
    const std::optional<std::string> place = PrivateFolder();
    if (!place) {
        return {};
    }
    const QByteArray name = QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(24);
    return *place + "/tavrel-" + name.toStdString();
}

std::optional<sockaddr_un> Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Waits for `fd` to become ready for `events` until `deadline`; false on time out.
bool ReadyBy(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, events, 0};
        const int polled =
            ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (polled > 0) {
            return true;
        }
        if (polled == 0 || errno != EINTR) {
            return false;
        }
    }
}

// One later start's request, answered once its line is in.
class Client : public QObject {
  public:
    Client(UniqueFd fd, const std::function<bool()>& show, QObject* parent)
        : QObject(parent),
          fd_(std::move(fd)),
          show_(show),
          notifier_(fd_.get(), QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, &Client::Read);
        QTimer::singleShot(ClientTime, this, &QObject::deleteLater);
    }

  private:
    void Read() {
        char buffer[LongestLine + 1];
        const ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
        if (length < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (length > 0) {
            line_.append(buffer, static_cast<std::size_t>(length));
        }
        if (length > 0 && line_.size() <= LongestLine && line_.back() != '\n') {
            return;
        }
        notifier_.setEnabled(false);
        if (line_ == ShowRequest || line_ == PresenceRequest) {
            const bool shown = line_ == ShowRequest && show_ && show_();
            const char* answer = shown ? WindowShownAnswer : ServedAnswer;
            // A few bytes into an empty socket buffer: written whole or not at all.
            [[maybe_unused]] const ssize_t written =
                ::send(fd_.get(), answer, std::strlen(answer), MSG_NOSIGNAL);
        }
        deleteLater();
    }

    UniqueFd fd_;
    const std::function<bool()>& show_;
    QSocketNotifier notifier_;
    std::string line_;
};

}  // namespace

struct FolderMessenger::Channel {
    std::string path;
    std::function<bool()> show;
    UniqueFd listening;
    std::unique_ptr<QSocketNotifier> notifier;
    QObject clients;

    ~Channel() {
        if (listening.get() >= 0) {
            ::unlink(path.c_str());
        }
    }

    void Accept() {
        for (;;) {
            UniqueFd client(
                ::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (client.get() < 0) {
                return;
            }
            // The folder is the user's own; the peer is checked all the same.
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                peer.uid == ::geteuid()) {
                new Client(std::move(client), show, &clients);
            }
        }
    }
};

FolderMessenger::FolderMessenger(const std::filesystem::path& folder)
    : channel_(std::make_unique<Channel>()) {
    channel_->path = SocketPath(folder);
}

FolderMessenger::~FolderMessenger() = default;

bool FolderMessenger::CarriesRequests() {
    return true;
}

bool FolderMessenger::Listen(std::function<bool()> show) {
    Channel& channel = *channel_;
    channel.show = std::move(show);
    const std::optional<sockaddr_un> address = Address(channel.path);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!address || fd.get() < 0) {
        return false;
    }
    // The socket of a copy that was killed: the folder's lock, now ours, says that nobody
    // else serves the folder.
    ::unlink(channel.path.c_str());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(fd.get(), 8) != 0) {
        return false;
    }
    channel.listening = std::move(fd);
    channel.notifier =
        std::make_unique<QSocketNotifier>(channel.listening.get(), QSocketNotifier::Read);
    QObject::connect(channel.notifier.get(), &QSocketNotifier::activated, &channel.clients,
                     [&channel] { channel.Accept(); });
    return true;
}

FolderMessenger::Reply FolderMessenger::Ask(bool show, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::optional<sockaddr_un> address = Address(channel_->path);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!address || fd.get() < 0) {
        return Reply::NoAnswer;
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 &&
        (errno != EAGAIN || !ReadyBy(fd.get(), POLLOUT, deadline))) {
        return Reply::NoAnswer;
    }
    const char* request = show ? ShowRequest : PresenceRequest;
    if (::send(fd.get(), request, std::strlen(request), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(std::strlen(request))) {
        return Reply::NoAnswer;
    }
    std::string answer;
    while (answer.size() <= LongestLine && (answer.empty() || answer.back() != '\n') &&
           ReadyBy(fd.get(), POLLIN, deadline)) {
        char buffer[LongestLine + 1];
        const ssize_t length = ::read(fd.get(), buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(length));
    }
    if (answer == WindowShownAnswer) {
        return Reply::WindowShown;
    }
    return answer == ServedAnswer ? Reply::Served : Reply::NoAnswer;
}

}  // namespace tavrel
