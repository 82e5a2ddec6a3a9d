#include "MoveJournal_windows.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

#include "JournalFields.h"
#include "MoveReasons.h"
#include "WideText.h"

namespace tavrel {

namespace {

// Fields end in a NUL, the one byte no file name or path holds.
constexpr std::string_view Format = "tavrel-journal-windows-1";
// More than a journal holds: the longest path and a batch of the longest names, each of
// their UTF-16 units three bytes at most in UTF-8, with their numbers.
constexpr ULONGLONG MaxPathUnits = 32767;
constexpr ULONGLONG MaxNameUnits = 255;
constexpr ULONGLONG MaxEntryNumbers = 128;
constexpr ULONGLONG MaxJournalBytes = 256 << 10;
static_assert(MaxJournalBytes >
              1024 + 3 * MaxPathUnits + MaxJournalEntries * (3 * MaxNameUnits + MaxEntryNumbers));

void AddField(std::string& text, const std::string& field) {
    text += field;
    text += '\0';
}

std::string Identity(const FileId& id) {
    return std::to_string(id.volume) + " " + std::to_string(id.index);
}

struct Journal {
    FileId source;
    std::vector<JournalEntry> entries;
};

bool ParseIdentity(const std::string& field, FileId& id) {
    unsigned long volume = 0;
    unsigned long long index = 0;
    if (std::sscanf(field.c_str(), "%lu %llu", &volume, &index) != 2) {
        return false;
    }
    id = {static_cast<DWORD>(volume), index};
    return true;
}

bool ParseEntry(const std::string& name, const std::string& field, JournalEntry& entry) {
    unsigned long volume = 0, copyVolume = 0;
    unsigned long long index = 0, size = 0, lastWrite = 0, copyIndex = 0;
    const std::optional<std::wstring> wide = Widen(name);
    if (!wide || std::sscanf(field.c_str(), "%lu %llu %llu %llu %lu %llu", &volume, &index, &size,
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

std::optional<Journal> Parse(const std::string& text) {
    const std::vector<std::string> fields = JournalFields(text);
    Journal journal;
    if (fields.size() < 3 || fields[0] != Format || !ParseIdentity(fields[2], journal.source)) {
        return std::nullopt;
    }
    for (std::size_t i = 3; i + 1 < fields.size(); i += 2) {
        JournalEntry entry;
        if (!ParseEntry(fields[i], fields[i + 1], entry)) {
            return std::nullopt;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

std::string ReadAll(HANDLE file, ULONGLONG size) {
    std::string text(static_cast<std::size_t>(size), '\0');
    DWORD got = 0;
    if (!ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
        return {};
    }
    text.resize(got);
    return text;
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
bool IsTheCopy(const FileStatus& found, const JournalEntry& entry) {
    return found.id == entry.copy && found.size == entry.source.size &&
           found.lastWrite == entry.source.lastWrite;
}

// Finishes the move of one journal entry; true when the source was removed here.
bool Finish(const SourceFolder& own, HANDLE targetFolder, const JournalEntry& entry) {
    FileStatus copy;
    const bool copyPlaced = Peek(targetFolder, entry.name, copy) && IsTheCopy(copy, entry);
    FileStatus source;
    DWORD error = 0;
    const UniqueHandle sourceFile = Hold(own.handle, entry.name, source, error);
    if (!sourceFile) {
        // Opened by another program since the kill: the copy is taken back and the file
        // moves at a later pass, after it was closed.
        if (error == ERROR_SHARING_VIOLATION && copyPlaced) {
            const UniqueHandle copyFile = Hold(targetFolder, entry.name, copy, error);
            if (copyFile && IsTheCopy(copy, entry)) {
                RemoveThrough(copyFile.get());
            }
        }
        return false;  // otherwise the source is gone already, and the copy is the file
    }
    // The copy never got its name or is gone, or the source changed since it was copied:
    // what is there stays.
    return copyPlaced && SameStamp(source, entry.source) && RemoveThrough(sourceFile.get()) == 0;
}

}  // namespace

MoveJournal MoveJournal::Create(HANDLE targetFolder, const SourceFolder& source, DWORD& error) {
    MoveJournal journal;
    journal.file_ = OwnFile::Create(targetFolder, JournalPrefix, Access::ThisUser, error);
    AddField(journal.header_, std::string(Format));
    AddField(journal.header_, source.path);
    AddField(journal.header_, Identity(source.id));
    if (journal.file_ && (error = journal.Clear()) != 0) {
        journal.file_ = OwnFile();
    }
    return journal;
}

DWORD MoveJournal::Record(const std::vector<JournalEntry>& entries) {
    std::string text = header_;
    for (const JournalEntry& entry : entries) {
        AddField(text, Narrow(entry.name));
        AddField(text, Identity(entry.source.id) + " " + std::to_string(entry.source.size) + " " +
                           std::to_string(entry.source.lastWrite) + " " + Identity(entry.copy));
    }
    return Write(text);
}

DWORD MoveJournal::Clear() {
    return Write(header_);
}

// Not flushed: the journal answers a killed process, whose written data the system keeps,
// not a crash of the system, after which the files are still all there.
DWORD MoveJournal::Write(const std::string& text) {
    LARGE_INTEGER start{};
    DWORD written = 0;
    if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) ||
        !WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        !SetEndOfFile(file_.get())) {
        return GetLastError();
    }
    return written == text.size() ? 0 : ERROR_WRITE_FAULT;
}

InterruptedMoves FinishInterruptedMoves(HANDLE targetFolder,
                                        const std::vector<FolderEntry>& leftovers,
                                        const SourceFolder& own) {
    InterruptedMoves moves;
    const auto leaveAlone = [&moves](const std::string& name) {
        moves.stayed.push_back({name, std::string(ForeignLeftoverReason)});
    };
    const std::vector<std::string> foreign = ForEachAbandonedFile(
        targetFolder, leftovers, JournalPrefix, Access::ThisUser,
        [&](const FolderEntry& file, HANDLE handle, const FileStatus& status) {
            if (status.size > MaxJournalBytes) {
                leaveAlone(file.name);
                return;
            }
            const std::optional<Journal> journal = Parse(ReadAll(handle, status.size));
            if (journal && journal->source != own.id) {
                return;
            }
            for (std::size_t i = 0; journal && i < journal->entries.size(); ++i) {
                if (Finish(own, targetFolder, journal->entries[i])) {
                    moves.finished.push_back(Narrow(journal->entries[i].name));
                }
            }
            RemoveThrough(handle);
        });
    for (const std::string& name : foreign) {
        leaveAlone(name);
    }
    return moves;
}

std::vector<std::string> RemoveAbandonedPartialFiles(HANDLE targetFolder,
                                                     const std::vector<FolderEntry>& leftovers) {
    return ForEachAbandonedFile(
        targetFolder, leftovers, PartialPrefix, Access::Inherited,
        [](const FolderEntry&, HANDLE file, const FileStatus&) { RemoveThrough(file); });
}

}  // namespace tavrel
