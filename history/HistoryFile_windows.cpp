#include <windows.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "HistoryFile.h"

namespace tavrel::detail {

namespace {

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

}  // namespace

// Appends with FILE_APPEND_DATA, which the system turns into one write at the end of the
// file, under a lock of the whole file, so that copies of the program take turns.
int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const HANDLE handle = CreateFileA(file, GENERIC_READ | FILE_APPEND_DATA,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            return ErrnoOf(GetLastError());
        }
        OVERLAPPED whole{};
        LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
        LARGE_INTEGER size{};
        GetFileSizeEx(handle, &size);
        if (size.QuadPart > 0 &&
            static_cast<std::uintmax_t>(size.QuadPart) + bytes.size() > limit) {
            const BOOL moved = MoveFileExA(file, older, MOVEFILE_REPLACE_EXISTING);
            const DWORD error = GetLastError();
            CloseHandle(handle);
            if (!moved) {
                return ErrnoOf(error);
            }
            continue;
        }
        DWORD written = 0;
        const BOOL ok =
            WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return ok && written == bytes.size() ? 0 : ErrnoOf(error);
    }
    return EAGAIN;
}

std::string ReadWholeFile(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavrel::detail
