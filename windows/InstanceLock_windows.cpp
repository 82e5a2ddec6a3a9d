#include <windows.h>

#include "InstanceLock.h"
#include "LongPath.h"

namespace tavrel {

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    if (handle_ != nullptr) {
        ::CloseHandle(static_cast<HANDLE>(handle_));
    }
}

InstanceLock::State InstanceLock::Take() {
    if (handle_ != nullptr) {
        return State::Held;
    }
    // Without sharing deletion, so the file cannot be moved away or replaced while held;
    // reading and writing are shared, so a second start can open it and find it locked.
    constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr DWORD Flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    const std::wstring file = LongPathForm(file_.wstring());
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr,
                                  OPEN_ALWAYS, Flags, nullptr);
    // A read-only file, or another user's: a lock can be taken on a file open for reading.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        handle = ::CreateFileW(file.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING, Flags,
                               nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? State::HeldByOther
                                                           : State::Unavailable;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return State::Unavailable;
    }
    OVERLAPPED start{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &start)) {
        const bool held = ::GetLastError() == ERROR_LOCK_VIOLATION;
        ::CloseHandle(handle);
        return held ? State::HeldByOther : State::Unavailable;
    }
    handle_ = handle;
    return State::Held;
}

}  // namespace tavrel
