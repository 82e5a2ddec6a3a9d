#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tavrel::testing {

// Writes `content` into `file` a piece at a time with pauses, the way a recording or a
// download is written, and closes the file only at the end. Pre-sized, the file has its
// full length from the start and the pieces fill it in place. The descriptor is not
// inherited, so the movers a test starts meanwhile never hold the file open themselves.
class SlowWriter {
  public:
    SlowWriter(const std::filesystem::path& file, std::string content, bool preSized)
        : content_(std::move(content)) {
        fd_ = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (preSized) {
            ftruncate(fd_, static_cast<off_t>(content_.size()));
        }
        thread_ = std::thread([this] { Write(); });
    }
    SlowWriter(const SlowWriter&) = delete;
    SlowWriter& operator=(const SlowWriter&) = delete;
    ~SlowWriter() { thread_.join(); }

    bool Done() const { return done_; }

  private:
    static constexpr std::size_t Piece = 64 * 1024;

    void Write() {
        for (std::size_t offset = 0; offset < content_.size(); offset += Piece) {
            const std::size_t length = std::min(Piece, content_.size() - offset);
            pwrite(fd_, content_.data() + offset, length, static_cast<off_t>(offset));
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        close(fd_);
        done_ = true;
    }

    std::string content_;
    int fd_ = -1;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

}  // namespace tavrel::testing
