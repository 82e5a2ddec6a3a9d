#pragma once

#include <unistd.h>

#include <utility>

namespace tavrel {

// Owns one file descriptor and closes it when it goes out of scope, so that no early
// return leaks a descriptor (the mover may handle 100,000 files in one run).
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd() { Close(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Hands the descriptor over; nothing is closed then.
    int Release() { return std::exchange(fd_, -1); }

    // Closes now; false when closing reported an error, which for a file just written can
    // be the first news of a full disk.
    bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_ = -1;
};

}  // namespace tavrel
