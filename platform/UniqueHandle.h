#pragma once

#include <windows.h>

#include <utility>

namespace tavrel {

// Owns one Windows handle (a file, folder, pipe, process, event or mutex) and closes it
// when it goes out of scope, so that no early return leaks one. Windows answers a failed
// open with INVALID_HANDLE_VALUE or with no handle at all, depending on the call: both
// count as none.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~UniqueHandle() { Close(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

    // Hands the handle over; nothing is closed then.
    HANDLE Release() { return std::exchange(handle_, nullptr); }

    // Closes now; false when closing failed, which for a file just written can be the
    // first news of a full disk.
    bool Close() {
        const HANDLE handle = std::exchange(handle_, nullptr);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace tavrel
