/*
 * Finds the folder for the mover's records, makes it when missing and opens it, stopping at the
 * first failure with its error code and no handle.
 */
#include "StateFolder_windows.h"

#include "LongPath.h"
#include "WideText.h"

namespace tavrel {

StateFolder OpenStateFolder() {
    StateFolder folder;
    wchar_t local[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    // A value that does not fit gives the size needed instead: 300 characters return 301, and the
    // buffer cannot be used.
    if (length == 0 || length >= MAX_PATH) {
        folder.error = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return folder;
    }
    const std::wstring path = std::wstring(local, length) + L"\\Tavrel";
    folder.path = Narrow(path);
    const std::wstring longPath = LongPathForm(path);
    if (!CreateDirectoryW(longPath.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        folder.error = GetLastError();
        return folder;
    }
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Everything is shared, so
    // movers running side by side can each hold it.
    folder.handle = UniqueHandle(
        CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.handle) {
        folder.error = GetLastError();
    }
    return folder;
}

}  // namespace tavrel
