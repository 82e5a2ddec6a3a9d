#include "MovedLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "FolderNames.h"
#include "MoveBackCheck.h"
#include "ReadWhole.h"
#include "UnguessableName.h"

namespace tavrel {

namespace {

// A record is the name and the stamp, each ended by a NUL, then this byte, stored last: a
// record without it was cut short by a kill. A file moved under another name has that name
// after its stamp, behind a slash, which neither a stamp nor a name holds. A rename about to
// be made is recorded first, with the time instead of the stamp, behind a question mark
// (which older versions pass over as a stamp they cannot read). The rest of the file holds
// zeros.
constexpr char Committed = '\n';
constexpr char Intended = '?';
constexpr std::size_t FirstSize = std::size_t{1} << 20;
// Far more than a run of a million files writes.
constexpr std::size_t MaxLogBytes = std::size_t{1} << 30;
std::string LogStem(const MoveFolder& source, const MoveFolder& target) {
    return "moved-" + FolderKey(source) + "-" + FolderKey(target) + "-";
}

// A rename recorded before it was made.
struct IntendedMove {
    std::string name;
    std::string placed;
    std::int64_t seconds = 0;  // when, by the coarse clock that stamps a file's change time
};

void ReadRecords(std::string_view text, std::vector<LoggedMove>& moves,
                 std::vector<IntendedMove>& intents) {
    while (!text.empty() && text.front() != '\0') {
        const std::size_t nameEnd = text.find('\0');
        const std::size_t stampEnd =
            nameEnd == std::string_view::npos ? nameEnd : text.find('\0', nameEnd + 1);
        if (stampEnd == std::string_view::npos || stampEnd + 1 >= text.size() ||
            text[stampEnd + 1] != Committed) {
            return;
        }
        std::string_view stampText = text.substr(nameEnd + 1, stampEnd - nameEnd - 1);
        std::string_view placed;
        if (const std::size_t slash = stampText.find('/'); slash != std::string_view::npos) {
            placed = stampText.substr(slash + 1);
            stampText = stampText.substr(0, slash);
        }
        std::string name(text.substr(0, nameEnd));
        std::string placedName = placed.empty() ? name : std::string(placed);
        if (stampText.starts_with(Intended)) {
            std::int64_t seconds = 0;
            const std::string_view time = stampText.substr(1);
            const auto [end, error] =
                std::from_chars(time.data(), time.data() + time.size(), seconds);
            if (error == std::errc() && end == time.data() + time.size()) {
                intents.push_back({std::move(name), std::move(placedName), seconds});
            }
        } else if (const std::optional<FileStamp> stamp = ParseFileStamp(stampText)) {
            moves.push_back({std::move(name), std::move(placedName), *stamp});
        }
        text.remove_prefix(stampEnd + 2);
    }
}

// A rename a killed run recorded but could not confirm was made when the file has left the
// source and a file under the name it was to take has changed since: a file that held that
// name before would have refused the rename.
std::optional<FileStamp> MadeBeforeTheKill(const IntendedMove& intent, const MoveFolder& source,
                                           const MoveFolder& target) {
    struct stat status {};
    if (fstatat(source.fd, intent.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT ||
        fstatat(target.fd, intent.placed.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_ctim.tv_sec < intent.seconds) {
        return std::nullopt;
    }
    return StampOf(status, target.lastingNumbers);
}

}  // namespace

MovedLog::MovedLog(MovedLog&& other) noexcept
    : stateDir_(std::move(other.stateDir_)),
      fd_(std::move(other.fd_)),
      name_(std::move(other.name_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(other.size_),
      used_(other.used_) {}

MovedLog& MovedLog::operator=(MovedLog&& other) noexcept {
    if (this != &other) {
        Remove();
        stateDir_ = std::move(other.stateDir_);
        fd_ = std::move(other.fd_);
        name_ = std::move(other.name_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        size_ = other.size_;
        used_ = other.used_;
    }
    return *this;
}

MovedLog MovedLog::Begin(int stateDir, const MoveFolder& source, const MoveFolder& target) {
    MovedLog log;
    log.name_ = UnguessableName(LogStem(source, target));
    log.fd_ = UniqueFd(openat(stateDir, log.name_.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!log.fd_) {
        return MovedLog();
    }
    log.stateDir_ = UniqueFd(fcntl(stateDir, F_DUPFD_CLOEXEC, 0));
    if (!log.stateDir_) {
        unlinkat(stateDir, log.name_.c_str(), 0);
        return MovedLog();
    }
    flock(log.fd_.get(), LOCK_EX | LOCK_NB);
    if (!log.Grow(FirstSize)) {
        return MovedLog();
    }
    return log;
}

bool MovedLog::Grow(std::size_t needed) {
    std::size_t size = size_ == 0 ? FirstSize : size_;
    while (size < needed) {
        size *= 2;
    }
    if (size > MaxLogBytes || ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) {
        return false;
    }
    void* mapped = mapped_ == nullptr
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0)
                       : mremap(mapped_, size_, size, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED) {
        return false;
    }
    mapped_ = static_cast<char*>(mapped);
    size_ = size;
    return true;
}

void MovedLog::Intend(const std::string& name, const std::string& placed) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    Append(name, Intended + std::to_string(now.tv_sec) + (placed == name ? "" : "/" + placed));
}

void MovedLog::Add(const std::string& name, const std::string& placed, const FileStamp& stamp) {
    Append(name, FileStampText(stamp) + (placed == name ? "" : "/" + placed));
}

void MovedLog::Append(const std::string& name, const std::string& text) {
    const std::size_t length = name.size() + 1 + text.size() + 1;
    if (mapped_ == nullptr || (used_ + length + 1 > size_ && !Grow(used_ + length + 1))) {
        return;
    }
    std::memcpy(mapped_ + used_, name.c_str(), name.size() + 1);
    std::memcpy(mapped_ + used_ + name.size() + 1, text.c_str(), text.size() + 1);
    // The record is whole before it is marked so, whenever the process is killed.
    std::atomic_signal_fence(std::memory_order_release);
    mapped_[used_ + length] = Committed;
    used_ += length + 1;
}

void MovedLog::Remove() {
    if (mapped_ != nullptr) {
        munmap(mapped_, size_);
        mapped_ = nullptr;
    }
    if (fd_ && stateDir_) {
        unlinkat(stateDir_.get(), name_.c_str(), 0);
    }
    fd_ = UniqueFd();
    stateDir_ = UniqueFd();
}

void TakeMovedLogs(int stateDir, const MoveFolder& source, const MoveFolder& target,
                   const std::function<void(const LoggedMove& move)>& moved) {
    for (const std::string& name : NamesStartingWith(stateDir, LogStem(source, target))) {
        const UniqueFd fd(openat(stateDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;  // a running mover's
        }
        std::vector<LoggedMove> moves;
        std::vector<IntendedMove> intents;
        ReadRecords(ReadWhole(fd.get(), MaxLogBytes), moves, intents);
        std::set<std::string> confirmed;
        for (const LoggedMove& move : moves) {
            confirmed.insert(move.name);
            moved(move);
        }
        for (const IntendedMove& intent : intents) {
            if (confirmed.contains(intent.name)) {
                continue;
            }
            if (const std::optional<FileStamp> stamp = MadeBeforeTheKill(intent, source, target)) {
                confirmed.insert(intent.name);
                moved({intent.name, intent.placed, *stamp});
            }
        }
        unlinkat(stateDir, name.c_str(), 0);
    }
}

}  // namespace tavrel
