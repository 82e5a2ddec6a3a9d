#include "PartialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "UnguessableName.h"

namespace tavrel {

namespace {

// The movers' partial copies: hidden, so that no pattern ever matches them.
constexpr std::string_view PartialPrefix = ".tavrel-partial-";
// A name drawn at random is taken only by chance or by a leftover; a few tries suffice.
constexpr int MaxNameAttempts = 8;

}  // namespace

PartialFile::PartialFile(int folder, UniqueFd fd, std::string name)
    : folder_(folder), fd_(std::move(fd)), name_(std::move(name)) {}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : folder_(other.folder_), fd_(std::move(other.fd_)), name_(std::exchange(other.name_, {})) {}

PartialFile& PartialFile::operator=(PartialFile&& other) noexcept {
    if (this != &other) {
        Remove();
        folder_ = other.folder_;
        fd_ = std::move(other.fd_);
        name_ = std::exchange(other.name_, {});
    }
    return *this;
}

void PartialFile::Remove() {
    if (fd_ && !name_.empty()) {
        unlinkat(folder_, name_.c_str(), 0);
    }
    name_.clear();
}

PartialFile PartialFile::Create(int folder, const std::function<int(const std::string&)>& record,
                                int& error) {
    error = EEXIST;
    for (int attempt = 0; attempt < MaxNameAttempts && error == EEXIST; ++attempt) {
        std::string name = UnguessableName(PartialPrefix);
        if ((error = record(name)) != 0) {
            break;
        }
        UniqueFd fd(openat(folder, name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            error = 0;
            return PartialFile(folder, std::move(fd), std::move(name));
        }
        error = errno;
    }
    return PartialFile();
}

}  // namespace tavrel
