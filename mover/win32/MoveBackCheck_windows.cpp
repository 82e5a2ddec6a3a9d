/*
 * Builds the stamps by which a moved file is recognised later: one path takes a file already open,
 * the other opens it by name, and both end in the same stamp, which the check before moving back
 * compares with the expected one.
 */
#include "MoveBackCheck_windows.h"

#include "MoveReasons.h"
#include "WideText.h"

namespace tavrel {

namespace {

// FILETIME counts 100-nanosecond steps from 1601.
constexpr ULONGLONG StepsPerSecond = 10'000'000;
constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;

// Dividing before the signed subtraction lets times before 1970 come out negative:
// 116444736000000005 steps give 0 here and 500 in NanosecondsOf.
std::int64_t SecondsOf(ULONGLONG time) {
    return static_cast<std::int64_t>(time / StepsPerSecond) - SecondsFrom1601To1970;
}

std::int32_t NanosecondsOf(ULONGLONG time) {
    return static_cast<std::int32_t>(time % StepsPerSecond * 100);
}

}  // namespace

FileStamp StampOf(const FileStatus& status, HANDLE file) {
    // Read at the time of the call: after a rename through `file`, `status` may be older, but this
    // must follow the rename.
    const ULONGLONG change = ChangeTimeOf(file);
    return {
        static_cast<std::int64_t>(status.size), SecondsOf(status.lastWrite),
        NanosecondsOf(status.lastWrite),
        StampIdentity{status.id.volume, status.id.index, SecondsOf(change), NanosecondsOf(change)}};
}

std::optional<MoverReason> ChangedSinceMoved(const FileStatus& status, HANDLE file,
                                             const std::optional<FileStamp>& expected) {
    if (!expected || StillAsStamped(*expected, StampOf(status, file))) {
        return std::nullopt;
    }
    return MoverReason(ChangedSinceMovedKey);
}

std::optional<FileStamp> StampInFolder(HANDLE folder, const std::string& name) {
    const std::optional<std::wstring> wide = Widen(name);
    if (!wide) {
        return std::nullopt;
    }
    OpenRequest request;
    request.access = FILE_READ_ATTRIBUTES;
    request.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    request.disposition = FILE_OPEN;
    // A link is opened itself, not what it points to, and a folder of that name fails to open.
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    DWORD error = 0;
    const UniqueHandle file = OpenInFolder(folder, *wide, request, error);
    FileStatus status;
    // Any failure to open or read gives nothing, not only a missing file.
    if (!file || !StatusOf(file.get(), status)) {
        return std::nullopt;
    }
    return StampOf(status, file.get());
}

}  // namespace tavrel
