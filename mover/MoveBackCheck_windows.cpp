/*
 * Reduces a file's status to a stamp of size and Unix time, and compares such stamps to tell
 * whether a file changed since it was moved. StampOf makes both the stamps StampsOfMoved collects
 * and the one ChangedSinceMoved checks, so equal files compare equal.
 */
#include "MoveBackCheck_windows.h"

#include "MoveReasons.h"
#include "WideText.h"

namespace tavrel {

namespace {

// FILETIME counts 100-nanosecond steps from 1601.
constexpr ULONGLONG StepsPerSecond = 10'000'000;
constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

// A lastWrite of 116444736010000005 gives second 1 and a rest of 5 steps, 500 nanoseconds. The
// rest stays below one second, so it fits 32 bits.
FileStamp StampOf(const FileStatus& status) {
    return {static_cast<std::int64_t>(status.size),
            static_cast<std::int64_t>(status.lastWrite / StepsPerSecond) - SecondsFrom1601To1970,
            static_cast<std::int32_t>(status.lastWrite % StepsPerSecond * 100)};
}

std::optional<std::string> ChangedSinceMoved(const FileStatus& status,
                                             const std::optional<FileStamp>& expected) {
    // Without an expected stamp there is nothing to compare, and the file may go.
    if (!expected || StampOf(status) == *expected) {
        return std::nullopt;
    }
    return std::string(ChangedSinceMovedReason);
}

std::map<std::string, FileStamp> StampsOfMoved(HANDLE targetFolder,
                                               const std::vector<std::string>& names,
                                               std::map<std::string, FileStamp> known) {
    std::map<std::string, FileStamp> stamps = std::move(known);
    OpenRequest request;
    request.access = FILE_READ_ATTRIBUTES;
    request.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    request.disposition = FILE_OPEN;
    // A link is stamped itself, not what it leads to, and a folder fails to open.
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    for (const std::string& name : names) {
        if (stamps.contains(name)) {
            continue;
        }
        const std::optional<std::wstring> wide = Widen(name);
        DWORD error = 0;
        const UniqueHandle file =
            wide ? OpenInFolder(targetFolder, *wide, request, error) : UniqueHandle();
        FileStatus status;
        // A name that cannot be widened, opened or read is left out of the result without an
        // error.
        if (file && StatusOf(file.get(), status)) {
            stamps.emplace(name, StampOf(status));
        }
    }
    return stamps;
}

}  // namespace tavrel
