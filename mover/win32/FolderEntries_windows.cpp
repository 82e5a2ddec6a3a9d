/*
 * Reads a folder through its open handle, one buffer of chained, variable-length records at a
 * time, and copies what the caller wants into a list that owns its strings, since each call
 * overwrites the buffer.
 */
#include "FolderEntries_windows.h"

#include "WideText.h"

namespace tavrel {

namespace {

// Room for a few hundred entries per call, aligned as the entries are.
constexpr std::size_t BufferWords = 8192;

}  // namespace

FolderEntries ListFolder(HANDLE folder, std::wstring_view prefix) {
    FolderEntries listing;
    std::vector<LONGLONG> buffer(BufferWords);
    const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
    // The first call restarts the scan, so a handle listed before gives the full list again; later
    // calls carry on.
    for (FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;;
         kind = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), bytes)) {
            const DWORD error = GetLastError();
            // Running out of entries is the normal end; after another error the entries read so
            // far stay in the list.
            listing.error = error == ERROR_NO_MORE_FILES ? 0 : error;
            return listing;
        }
        const char* at = reinterpret_cast<const char*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L".." && name.starts_with(prefix)) {
                listing.entries.push_back(
                    {std::wstring(name), Narrow(name), entry->FileAttributes});
            }
            if (entry->NextEntryOffset == 0) {
                break;
            }
            at += entry->NextEntryOffset;
        }
    }
}

}  // namespace tavrel
