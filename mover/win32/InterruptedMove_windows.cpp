#include "InterruptedMove_windows.h"

#include <cstdio>
#include <string_view>

#include "WideText.h"

namespace tavrel {

namespace {

// What FAT keeps of a last write time: 2 seconds, in FILETIME units.
constexpr ULONGLONG CoarseTimeStep = 20'000'000;

std::string Identity(const FileId& id) {
    return std::to_string(id.volume) + " " + std::to_string(id.index);
}

bool SameStamp(const FileStatus& a, const FileStatus& b) {
    return a.id == b.id && a.size == b.size && a.lastWrite == b.lastWrite;
}

// Opens `name` in `folder` to read and remove it while others may only read it: the
// hold a mover takes of a file it moves.
UniqueHandle Hold(HANDLE folder, const std::wstring& name, FileStatus& status, DWORD& error) {
    OpenRequest request;
    request.access = GENERIC_READ | DELETE;
    request.share = FILE_SHARE_READ;
    request.disposition = FILE_OPEN;
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    UniqueHandle file = OpenInFolder(folder, name, request, error);
    if (file && !StatusOf(file.get(), status)) {
        error = GetLastError();
        file.Close();
    }
    return file;
}

// The status of `name` in `folder`, asked without being in anybody's way.
bool Peek(HANDLE folder, const std::wstring& name, FileStatus& status) {
    OpenRequest request;
    request.access = FILE_READ_ATTRIBUTES;
    request.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    request.disposition = FILE_OPEN;
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    DWORD error = 0;
    const UniqueHandle file = OpenInFolder(folder, name, request, error);
    return file && StatusOf(file.get(), status);
}

// The copy, with the source's size and time: changed since, it is somebody's file now.
// Where the file system keeps no index across a rename, nor a time as given, its size and
// its time to the 2 seconds kept are what tell it.
bool IsTheCopy(const FileStatus& found, const DriveJournalEntry& entry, bool keepsIds) {
    if (keepsIds) {
        return found.id == entry.copy && found.size == entry.source.size &&
               found.lastWrite == entry.source.lastWrite;
    }
    const ULONGLONG apart = found.lastWrite > entry.source.lastWrite
                                ? found.lastWrite - entry.source.lastWrite
                                : entry.source.lastWrite - found.lastWrite;
    return found.size == entry.source.size && apart <= CoarseTimeStep;
}

}  // namespace

std::string ReadJournal(HANDLE file, ULONGLONG size) {
    std::string text(static_cast<std::size_t>(size), '\0');
    DWORD got = 0;
    if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
        return {};
    }
    text.resize(got);
    return text;
}

std::string EntryStampsText(const DriveJournalEntry& entry) {
    return Identity(entry.source.id) + " " + std::to_string(entry.source.size) + " " +
           std::to_string(entry.source.lastWrite) + " " + Identity(entry.copy);
}

bool ParseEntryStamps(const std::string& name, const std::string& text, DriveJournalEntry& entry) {
    unsigned long volume = 0, copyVolume = 0;
    unsigned long long index = 0, size = 0, lastWrite = 0, copyIndex = 0;
    const std::optional<std::wstring> wide = Widen(name);
    if (!wide || std::sscanf(text.c_str(), "%lu %llu %llu %llu %lu %llu", &volume, &index, &size,
                             &lastWrite, &copyVolume, &copyIndex) != 6) {
        return false;
    }
    entry.name = *wide;
    entry.source.id = {static_cast<DWORD>(volume), index};
    entry.source.size = size;
    entry.source.lastWrite = lastWrite;
    entry.copy = {static_cast<DWORD>(copyVolume), copyIndex};
    return true;
}

bool KeepsFileIds(HANDLE folder) {
    wchar_t system[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, nullptr, system,
                                       MAX_PATH + 1)) {
        return true;
    }
    const std::wstring_view name = system;
    return name != L"FAT" && name != L"FAT32" && name != L"exFAT";
}

bool FinishEntry(const SourceFolder& own, HANDLE targetFolder, bool targetKeepsIds,
                 const DriveJournalEntry& entry) {
    FileStatus copy;
    const bool copyPlaced =
        Peek(targetFolder, entry.Placed(), copy) && IsTheCopy(copy, entry, targetKeepsIds);
    FileStatus source;
    DWORD error = 0;
    const UniqueHandle sourceFile = Hold(own.handle, entry.name, source, error);
    if (!sourceFile) {
        // Opened by another program since the kill: the copy is taken back and the file
        // moves at a later pass, after it was closed.
        if (error == ERROR_SHARING_VIOLATION && copyPlaced) {
            const UniqueHandle copyFile = Hold(targetFolder, entry.Placed(), copy, error);
            if (copyFile && IsTheCopy(copy, entry, targetKeepsIds)) {
                RemoveThrough(copyFile.get());
            }
        }
        return false;  // otherwise the source is gone already, and the copy is the file
    }
    // The copy never got its name or is gone, or the source changed since it was copied:
    // what is there stays.
    return copyPlaced && SameStamp(source, entry.source) && RemoveThrough(sourceFile.get()) == 0;
}

}  // namespace tavrel
