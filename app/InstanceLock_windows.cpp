#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>

#include "FolderFiles_windows.h"
#include "InstanceLock.h"
#include "LongPath.h"
#include "OwnFiles_windows.h"
#include "WideText.h"

namespace tavrel {

namespace {

// The account that owns the file open as `handle` (with READ_CONTROL access), as
// "DOMAIN\name", or its security identifier where the system knows no name for it.
std::string OwnerName(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &security) != ERROR_SUCCESS) {
        return {};
    }
    std::string text;
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    wchar_t* sid = nullptr;
    if (LookupAccountSidW(nullptr, owner, name, &nameSize, domain, &domainSize, &use)) {
        text = Narrow(std::wstring(domain) + L"\\" + name);
    } else if (ConvertSidToStringSidW(owner, &sid)) {
        text = Narrow(sid);
        LocalFree(sid);
    }
    LocalFree(security);
    return text;
}

// Why the file open as `handle` is no lock of this user's, or nothing when it is one.
std::optional<InstanceLock::Untrust> UntrustOf(HANDLE handle) {
    using Why = InstanceLock::Untrust::Why;
    FileStatus status;
    if (GetFileType(handle) != FILE_TYPE_DISK || !StatusOf(handle, status) ||
        (status.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return InstanceLock::Untrust{Why::NotAFile, {}};
    }
    if ((status.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return InstanceLock::Untrust{Why::Link, {}};
    }
    if (status.links != 1) {
        return InstanceLock::Untrust{Why::SeveralNames, {}};
    }
    if (!IsOwnFile(handle, status, Access::Inherited)) {
        return InstanceLock::Untrust{Why::OtherOwner, OwnerName(handle)};
    }
    return std::nullopt;
}

}  // namespace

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
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, Share,
                                  nullptr, OPEN_ALWAYS, Flags, nullptr);
    // A read-only file: a lock can be taken on a file open for reading. Another user's file
    // may not even let this user read it, but still tell whose it is.
    for (const DWORD access : {GENERIC_READ | READ_CONTROL, DWORD{READ_CONTROL}}) {
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
            handle =
                ::CreateFileW(file.c_str(), access, Share, nullptr, OPEN_EXISTING, Flags, nullptr);
        }
    }
    // A copy of the program shares reading and writing: a file another program holds
    // without sharing them is no sign of one, and another user's program may hold it so
    // only to keep this one from starting.
    if (handle == INVALID_HANDLE_VALUE) {
        return State::Unavailable;
    }
    if (const std::optional<Untrust> found = UntrustOf(handle)) {
        ::CloseHandle(handle);
        untrust_ = *found;
        return State::Untrusted;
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
