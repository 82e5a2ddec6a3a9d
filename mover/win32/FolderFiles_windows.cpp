/*
 * Looks at, opens, renames and removes files through open handles, so that what was checked
 * through a handle is the very file acted on, whatever happens to its name meanwhile. Files are
 * opened relative to a folder handle, and the other functions work on the handle that gives.
 * Native system calls serve where an open folder or newer flags are needed, and their statuses are
 * turned into Windows error codes, with 0 for success.
 */
#include <winternl.h>

#include <vector>

#include "FolderFiles_windows.h"

#include "WideText.h"

namespace tavrel {

namespace {

// Later additions to the system's file information classes, which the headers of older
// compilers lack.
constexpr auto FileDispositionInformationEx = static_cast<FILE_INFORMATION_CLASS>(64);
constexpr ULONG DispositionDelete = 0x1;
constexpr ULONG DispositionPosixSemantics = 0x2;
constexpr ULONG DispositionIgnoreReadOnly = 0x10;

// NTSTATUS is signed and failures have the top bit set, so 0xC000000D is negative while success
// and informational values are not.
DWORD ErrorOf(NTSTATUS status) {
    return status >= 0 ? 0 : RtlNtStatusToDosError(status);
}

// A system without the newer class answers one of these, and the older one does the work.
bool Unsupported(NTSTATUS status) {
    return status == static_cast<NTSTATUS>(0xC0000002L)      // STATUS_NOT_IMPLEMENTED
           || status == static_cast<NTSTATUS>(0xC0000003L)   // STATUS_INVALID_INFO_CLASS
           || status == static_cast<NTSTATUS>(0xC000000DL)   // STATUS_INVALID_PARAMETER
           || status == static_cast<NTSTATUS>(0xC00000BBL);  // STATUS_NOT_SUPPORTED
}

// The structure of this class is a single ULONG of flags, so a plain ULONG can stand in for it.
NTSTATUS SetDisposition(HANDLE file, ULONG flags) {
    IO_STATUS_BLOCK io{};
    ULONG value = flags;
    return NtSetInformationFile(file, &io, &value, sizeof value, FileDispositionInformationEx);
}

}  // namespace

// On failure `status` is left as it was and GetLastError tells why.
bool StatusOf(HANDLE handle, FileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return false;
    }
    status.id = {info.dwVolumeSerialNumber,
                 (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    status.attributes = info.dwFileAttributes;
    status.size = (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    status.lastWrite =
        (ULONGLONG{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    status.links = info.nNumberOfLinks;
    return true;
}

// Zero means the time could not be read, so two zeros do not show that a file is unchanged.
ULONGLONG ChangeTimeOf(HANDLE handle) {
    FILE_BASIC_INFO info{};
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)
               ? static_cast<ULONGLONG>(info.ChangeTime.QuadPart)
               : 0;
}

// Fills the same fields as StatusOf, but the volume comes from the caller because none of these
// three queries reports it. It must be the serial number of the volume the file is on, or the
// identity will not compare equal to one from StatusOf.
bool StatusInFolder(HANDLE file, DWORD volume, FileStatus& status) {
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    FILE_INTERNAL_INFORMATION index{};
    IO_STATUS_BLOCK io{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        return false;
    }
    const NTSTATUS asked =
        NtQueryInformationFile(file, &io, &index, sizeof index, FileInternalInformation);
    if (asked < 0) {
        // The native call does not set the last error, so it is set here and callers can use
        // GetLastError after either kind of failure.
        SetLastError(RtlNtStatusToDosError(asked));
        return false;
    }
    status.id = {volume, static_cast<ULONGLONG>(index.IndexNumber.QuadPart)};
    status.attributes = basic.FileAttributes;
    status.size = static_cast<ULONGLONG>(standard.EndOfFile.QuadPart);
    status.lastWrite = static_cast<ULONGLONG>(basic.LastWriteTime.QuadPart);
    status.links = standard.NumberOfLinks;
    return true;
}

UniqueHandle OpenInFolder(HANDLE folder, std::wstring_view name, const OpenRequest& request,
                          DWORD& error) {
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.data());
    // Counted in bytes within 16 bits and without a terminator: a view need not end in a NUL, and
    // a name may have at most 32767 units.
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, request.security);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // Synchronous, as a handle of CreateFileW is, so that ReadFile and WriteFile work on it.
    const NTSTATUS status =
        NtCreateFile(&handle, request.access | SYNCHRONIZE, &object, &io, nullptr,
                     request.attributes, request.share, request.disposition,
                     request.options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    error = ErrorOf(status);
    return UniqueHandle(status >= 0 ? handle : nullptr);
}

// A refusal for sharing or access still proves that something has the name, as does a file waiting
// to be deleted, which answers with access denied. A reparse point is opened itself, so a link
// whose target is gone still counts as taken.
bool NameTaken(HANDLE folder, std::wstring_view name) {
    OpenRequest request;
    request.access = FILE_READ_ATTRIBUTES;
    request.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    request.disposition = FILE_OPEN;
    request.options = FILE_OPEN_REPARSE_POINT;
    DWORD error = 0;
    return static_cast<bool>(OpenInFolder(folder, name, request, error)) ||
           error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The function keeps the bare handle, so `folder` must stay open as long as it is used. A name
// that cannot be widened counts as taken.
std::function<bool(const std::string&)> NameTakenIn(HANDLE folder) {
    return [folder](const std::string& name) {
        const std::optional<std::wstring> wide = Widen(name);
        return !wide || NameTaken(folder, *wide);
    };
}

// `file` must be open with DELETE access. An existing file is never replaced: the check and the
// rename are one step in the system, so a name taken after NameTaken looked is still refused here.
DWORD RenameInto(HANDLE file, HANDLE folder, std::wstring_view name) {
    const ULONG nameBytes = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    // The structure already holds the first character, so adding the whole name leaves a little
    // spare room; a name of 5 units adds 10 bytes.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFORMATION) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = folder;
    rename->FileNameLength = nameBytes;
    std::copy(name.begin(), name.end(), rename->FileName);
    IO_STATUS_BLOCK io{};
    const DWORD error = ErrorOf(NtSetInformationFile(
        file, &io, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation));
    // Windows tells a taken name apart from a file that exists by the call; one answer
    // serves the mover.
    return error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error;
}

// Needs DELETE access. Up to three ways are tried, flags 0x13, then 0x11, then the older class,
// which refuses a read-only file. Without POSIX semantics the name stays until the last handle to
// the file is closed.
DWORD RemoveThrough(HANDLE file) {
    // The name goes at once only where the file system can (NTFS); FAT cannot, and takes
    // the flags without it.
    for (const ULONG flags :
         {DispositionDelete | DispositionPosixSemantics | DispositionIgnoreReadOnly,
          DispositionDelete | DispositionIgnoreReadOnly}) {
        const NTSTATUS status = SetDisposition(file, flags);
        // Only a call the system does not know leads to the next way; a real refusal, such as a
        // file in use, is returned at once.
        if (!Unsupported(status)) {
            return ErrorOf(status);
        }
    }
    IO_STATUS_BLOCK io{};
    FILE_DISPOSITION_INFORMATION disposition{TRUE};
    return ErrorOf(NtSetInformationFile(file, &io, &disposition, sizeof disposition,
                                        FileDispositionInformation));
}

// Ask this before RemoveThrough, not after it on the same handle: flags without delete also take
// back a deletion already set.
bool RemovesReadOnlyFiles(HANDLE file) {
    // Without the delete flag the call only says whether the others are understood.
    return SetDisposition(file, DispositionIgnoreReadOnly) >= 0;
}

DWORD SetReadOnly(HANDLE file, bool readOnly) {
    FILE_BASIC_INFO basics{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basics, sizeof basics)) {
        return GetLastError();
    }
    // Setting attributes replaces the whole set, so the others are read first and kept: 0x21
    // becomes 0x20 when read-only is cleared.
    DWORD attributes = basics.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (readOnly) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // Zero leaves each time as it is; FILE_ATTRIBUTE_NORMAL stands for none at all.
    FILE_BASIC_INFO changed{};
    // A zero here would mean no change, so a file whose sole attribute was read-only would stay
    // read-only.
    changed.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &changed, sizeof changed)
               ? 0
               : GetLastError();
}

}  // namespace tavrel
