#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "HistoryFile.h"
#include "LongPath.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace tavrel::detail {

namespace {

// The history's files are opened in the long form, so a settings folder past 260
// characters works. Their names are the program's own, plain ASCII.
std::wstring Long(const char* file) {
    return LongPathForm(Widen(file).value_or(std::wstring()));
}

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        default:
            return EIO;
    }
}

// The file's lock, waited for at most `wait`: polled, since a blocking lock cannot be
// given up on. False only when someone else held it all that time.
bool TakeTurn(HANDLE handle, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        OVERLAPPED whole{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole) ||
            GetLastError() != ERROR_LOCK_VIOLATION) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        Sleep(5);
    }
}

// True when `file` still names the file open as `handle`: while one copy of the program
// waited for its turn, another may have made the file the older history and begun anew.
bool NameLeadsTo(const char* file, HANDLE handle) {
    const UniqueHandle byName(
        CreateFileW(Long(file).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION named{};
    BY_HANDLE_FILE_INFORMATION open{};
    return byName && GetFileInformationByHandle(byName.get(), &named) &&
           GetFileInformationByHandle(handle, &open) &&
           named.dwVolumeSerialNumber == open.dwVolumeSerialNumber &&
           named.nFileIndexHigh == open.nFileIndexHigh && named.nFileIndexLow == open.nFileIndexLow;
}

// The whole content of the file open as `handle`, read through it: the lock this copy holds
// keeps every other handle, even its own, from reading it.
std::string ReadThrough(HANDLE handle) {
    std::string content;
    char buffer[65536];
    for (ULONGLONG offset = 0;;) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &read, &at) || read == 0) {
            return content;
        }
        content.append(buffer, read);
        offset += read;
    }
}

}  // namespace

// Appends with FILE_APPEND_DATA, which the system turns into one write at the end of the
// file, under a lock of the whole file, so that copies of the program take turns.
int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit, std::chrono::milliseconds wait, const Carry& carry) {
    std::string_view rest = bytes;
    std::string carried;  // for the new file, once the full one became the older history
    for (int attempt = 0; attempt < 8; ++attempt) {
        UniqueHandle handle(CreateFileW(Long(file).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            return ErrnoOf(GetLastError());
        }
        if (!TakeTurn(handle.get(), wait)) {
            return EWOULDBLOCK;
        }
        if (!NameLeadsTo(file, handle.get())) {
            continue;
        }
        LARGE_INTEGER size{};
        GetFileSizeEx(handle.get(), &size);
        auto used = static_cast<std::uintmax_t>(size.QuadPart);
        while (!rest.empty() || !carried.empty()) {
            const std::size_t fit =
                LinesThatFit(rest, used, limit - std::min<std::uintmax_t>(limit, carried.size()));
            // What was carried goes in first, whatever fits after it: it is nowhere else.
            if (fit > 0 || !carried.empty()) {
                std::string lines = std::exchange(carried, {});
                lines.append(rest.substr(0, fit));
                DWORD written = 0;
                const BOOL ok = WriteFile(handle.get(), lines.data(),
                                          static_cast<DWORD>(lines.size()), &written, nullptr);
                if (!ok || written != lines.size()) {
                    return ErrnoOf(GetLastError());
                }
                rest.remove_prefix(fit);
                used += lines.size();
                if (fit > 0) {
                    attempt = 0;  // progress: each new file is a fresh start
                }
                continue;
            }
            carried = carry(ReadWholeFile(older), ReadThrough(handle.get()));
            const BOOL moved =
                MoveFileExW(Long(file).c_str(), Long(older).c_str(), MOVEFILE_REPLACE_EXISTING);
            const DWORD error = GetLastError();
            handle.Close();
            if (!moved) {
                return ErrnoOf(error);
            }
            break;
        }
        if (rest.empty() && carried.empty()) {
            return 0;
        }
    }
    return EAGAIN;
}

std::string ReadWholeFile(const char* file) {
    std::ifstream in(std::filesystem::path(Long(file)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavrel::detail
