#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "UniqueHandle.h"

namespace tavrel {

// The Windows mover works inside the folders it holds open, as the POSIX mover does with
// openat: every file is opened, renamed and removed relative to its folder's handle, by
// the exact name the folder listed (no path is ever rebuilt, so no length limit, no
// trailing dot or blank lost, and a folder can be neither renamed nor removed meanwhile,
// since the mover holds it without sharing deletion).

// One file, whatever names it has had: its volume and its number there.
struct FileId {
    DWORD volume = 0;
    ULONGLONG index = 0;

    friend bool operator==(const FileId&, const FileId&) = default;
};

// What the mover asks of a file it holds open.
struct FileStatus {
    FileId id;
    DWORD attributes = 0;
    ULONGLONG size = 0;
    ULONGLONG lastWrite = 0;  // FILETIME units
    DWORD links = 0;
};

// The status of the file or folder open as `handle`; false when the system cannot tell.
bool StatusOf(HANDLE handle, FileStatus& status);

// When the system last changed anything about the file open as `handle` (FILETIME units),
// which no program can set; 0 where the file system keeps no such time (FAT).
ULONGLONG ChangeTimeOf(HANDLE handle);

// The same for a file opened by its name in a folder on the volume `volume` (OpenInFolder,
// without following a link): it lies on its folder's volume, so the volume is not asked
// for again, which costs the mover a round trip per file under Wine.
bool StatusInFolder(HANDLE file, DWORD volume, FileStatus& status);

// How a file is opened.
struct OpenRequest {
    ACCESS_MASK access = 0;
    ULONG share = 0;        // FILE_SHARE_READ, ...
    ULONG disposition = 0;  // FILE_OPEN, or FILE_CREATE for a new file only
    ULONG options = 0;      // FILE_NON_DIRECTORY_FILE, FILE_OPEN_REPARSE_POINT, ...
    ULONG attributes = 0;   // of a new file
    PSECURITY_DESCRIPTOR security = nullptr;  // of a new file
};

// Opens the entry `name` of the folder open as `folder`; an empty handle when that fails,
// with `error` the Windows error code (ERROR_SHARING_VIOLATION while another program's
// open forbids this one, ERROR_FILE_NOT_FOUND, ERROR_FILE_EXISTS for FILE_CREATE, ...).
UniqueHandle OpenInFolder(HANDLE folder, std::wstring_view name, const OpenRequest& request,
                          DWORD& error);

// Whether anything has the name `name` in the folder open as `folder`, letter case ignored;
// a name the system keeps from this user (ERROR_ACCESS_DENIED) counts as taken.
bool NameTaken(HANDLE folder, std::wstring_view name);
// The same for a name as the program keeps it (UTF-8); one that is no valid name counts as
// taken.
std::function<bool(const std::string&)> NameTakenIn(HANDLE folder);

// Gives the file open as `file` (with DELETE access) the name `name` in the folder open as
// `folder`, never replacing anything. Returns 0, or the Windows error code:
// ERROR_ALREADY_EXISTS when the name is taken (letter case ignored, as Windows names are),
// ERROR_NOT_SAME_DEVICE when the folder lies on another drive.
DWORD RenameInto(HANDLE file, HANDLE folder, std::wstring_view name);

// Removes the file open as `file` (with DELETE access): the file itself, not whatever has
// its name, so a file put under that name meanwhile can never be removed instead. It is
// gone once the last handle to it is closed; where the system allows, its name goes at
// once and a read-only file is removed like any other. Returns 0 or the Windows error code.
DWORD RemoveThrough(HANDLE file);

// Whether RemoveThrough can remove a read-only file on this system (Windows 10 1809 and
// later), asked of a file held with DELETE access without changing anything.
bool RemovesReadOnlyFiles(HANDLE file);

// Gives the file open as `file` (with FILE_WRITE_ATTRIBUTES access) the read-only attribute,
// or takes it away, keeping its other attributes: 0 or the Windows error code.
DWORD SetReadOnly(HANDLE file, bool readOnly);

}  // namespace tavrel
