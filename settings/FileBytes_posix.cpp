#include "FileBytes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

namespace tavrel {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// While the folder lock is held the temporary file has one fixed name, so a file left by
// a writer that was killed is found and replaced by the next save. Without the lock (a
// folder that cannot be opened for it) a unique name keeps two writers apart.
std::filesystem::path TemporaryFile(const std::filesystem::path& target, bool locked) {
    const std::string base = "." + target.filename().string() + ".tavrel-save";
    if (locked) {
        return target.parent_path() / base;
    }
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    return target.parent_path() /
           (base + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random() % 1000000));
}

// The folder's entry for the new name reaches the disk too; without it a crash right
// after the rename could bring back the old file.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// An administrator passes every access check, so for one the file's own write bits
// decide, as its execute bits do for running it: a file nobody may write is one its owner
// chose to keep as it is, and replacing it by a rename would ignore that.
bool MayWrite(const std::filesystem::path& file, const struct stat& info) {
    if (::geteuid() == 0) {
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    return ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

FileContent ReadFileBytes(const std::filesystem::path& file) {
    // Opening a named pipe waits for a writer unless told not to. Only a regular file is
    // read, on which not waiting changes nothing.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return {errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {FileReadStatus::Failed, {}};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {FileReadStatus::Failed, {}};
        }
        if (got == 0) {
            return {FileReadStatus::Read, std::move(bytes)};
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool RewriteFile(const std::filesystem::path& file,
                 const std::function<std::optional<std::string>(FileContent)>& rewrite) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::absolute(file, error);
    // Links are followed by hand, since a link to a file yet to be made must work too.
    struct stat link {};
    for (int hops = 0; !error && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
         ++hops) {
        if (hops == 40) {
            return false;
        }
        target = target.parent_path() / std::filesystem::read_symlink(target, error);
    }
    if (error) {
        return false;
    }
    const std::filesystem::path folder = target.parent_path();

    Descriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool locked = lock.get() >= 0 && ::flock(lock.get(), LOCK_EX) == 0;

    FileContent content = ReadFileBytes(target);
    if (content.status == FileReadStatus::Failed) {
        return false;
    }
    struct stat existing {};
    const bool exists =
        content.status == FileReadStatus::Read && ::stat(target.c_str(), &existing) == 0;
    if (exists && !MayWrite(target, existing)) {
        return false;
    }
    const std::optional<std::string> bytes = rewrite(std::move(content));
    if (!bytes) {
        return false;
    }

    const std::filesystem::path temporary = TemporaryFile(target, locked);
    if (locked) {
        ::unlink(temporary.c_str());
    }
    Descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return false;
    }
    bool ok = true;
    if (exists) {
        ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
        // Only an administrator can hand the file back to its owner; for everyone else
        // the file already belongs to them.
        if (ok && ::geteuid() == 0) {
            ok = ::fchown(fd.get(), existing.st_uid, existing.st_gid) == 0;
        }
    }
    ok = ok && WriteAll(fd.get(), *bytes) && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace tavrel
