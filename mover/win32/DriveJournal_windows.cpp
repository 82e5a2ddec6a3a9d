#include "DriveJournal_windows.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "FolderEntries_windows.h"
#include "JournalFields.h"
#include "WideText.h"

namespace tavrel {

namespace {

// Fields end in a NUL, the one byte no file name or path holds. After the header (format,
// source path and identity, target path) come records, each a tag and its fields.
constexpr std::string_view Format = "tavrel-journal-windows-2";
constexpr std::string_view PartialTag = "partial";  // name
constexpr std::string_view EntryTag = "entry";      // name, stamps
// the name the entry before takes in the target folder, where not its own
constexpr std::string_view PlacedAsTag = "placed-as";
constexpr std::size_t HeaderFields = 4;
// More than a journal holds: the longest path twice and a batch of the longest names (each
// twice, a partial copy's and an entry's), each of their UTF-16 units three bytes at most
// in UTF-8, with their numbers.
constexpr ULONGLONG MaxPathUnits = 32767;
constexpr ULONGLONG MaxNameUnits = 255;
constexpr ULONGLONG MaxEntryNumbers = 128;
constexpr ULONGLONG MaxJournalBytes = 512 << 10;
static_assert(MaxJournalBytes > 1024 + 2 * 3 * MaxPathUnits +
                                    MaxJournalEntries * (2 * 3 * MaxNameUnits + MaxEntryNumbers));

void AddField(std::string& text, std::string_view field) {
    text += field;
    text += '\0';
}

// The journals of one task are found by their names, without opening those of others:
// a task is its two folders as it names them.
std::wstring JournalStem(const std::string& sourcePath, const std::string& targetPath) {
    std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a
    for (const char c : sourcePath + '\0' + targetPath) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
    return L"journal-" + std::to_wstring(hash) + L"-";
}

struct Journal {
    std::string sourcePath;
    std::string targetPath;
    std::vector<std::wstring> partials;
    std::vector<DriveJournalEntry> entries;
};

std::optional<Journal> Parse(const std::string& text) {
    const std::vector<std::string> fields = JournalFields(text);
    Journal journal;
    if (fields.size() < HeaderFields) {
        return journal;  // killed while it began: nothing was done yet
    }
    if (fields[0] != Format) {
        return std::nullopt;
    }
    journal.sourcePath = fields[1];
    journal.targetPath = fields[3];
    for (std::size_t i = HeaderFields; i + 1 < fields.size();) {
        if (fields[i] == PartialTag) {
            const std::optional<std::wstring> name = Widen(fields[i + 1]);
            if (name && name->starts_with(PartialPrefix) &&
                name->find_first_of(L"\\/") == std::wstring::npos) {
                journal.partials.push_back(*name);
            }
            i += 2;
        } else if (fields[i] == EntryTag && i + 2 < fields.size()) {
            DriveJournalEntry entry;
            if (!ParseEntryStamps(fields[i + 1], fields[i + 2], entry)) {
                return std::nullopt;
            }
            journal.entries.push_back(std::move(entry));
            i += 3;
        } else if (fields[i] == PlacedAsTag && !journal.entries.empty()) {
            const std::optional<std::wstring> name =
                IsPlainName(fields[i + 1]) ? Widen(fields[i + 1]) : std::nullopt;
            if (!name) {
                return std::nullopt;
            }
            journal.entries.back().placedAs = *name;
            i += 2;
        } else {
            break;
        }
    }
    return journal;
}

// Opens the file `name` in `folder` without sharing anything, to remove it: fails while a
// running mover holds it.
UniqueHandle OpenToRemove(HANDLE folder, const std::wstring& name) {
    OpenRequest request;
    request.access = GENERIC_READ | DELETE;
    request.disposition = FILE_OPEN;
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    DWORD error = 0;
    return OpenInFolder(folder, name, request, error);
}

}  // namespace

DriveJournal DriveJournal::Create(HANDLE stateFolder, const SourceFolder& source,
                                  const std::string& targetPath, DWORD& error) {
    DriveJournal journal;
    journal.file_ =
        OwnFile::Create(stateFolder, JournalStem(source.path, targetPath), Access::ThisUser, error);
    AddField(journal.header_, Format);
    AddField(journal.header_, source.path);
    AddField(journal.header_,
             std::to_string(source.id.volume) + " " + std::to_string(source.id.index));
    AddField(journal.header_, targetPath);
    if (journal.file_ && (error = journal.Clear()) != 0) {
        journal.file_ = OwnFile();
    }
    return journal;
}

DWORD DriveJournal::RecordPartial(const std::wstring& name) {
    AddField(partials_, PartialTag);
    AddField(partials_, Narrow(name));
    return Write({});
}

DWORD DriveJournal::Record(const std::vector<DriveJournalEntry>& entries) {
    std::string text;
    for (const DriveJournalEntry& entry : entries) {
        AddField(text, EntryTag);
        AddField(text, Narrow(entry.name));
        AddField(text, EntryStampsText(entry));
        if (!entry.placedAs.empty()) {
            AddField(text, PlacedAsTag);
            AddField(text, Narrow(entry.placedAs));
        }
    }
    return Write(text);
}

DWORD DriveJournal::Clear() {
    partials_.clear();
    return Write({});
}

// The whole journal is written afresh, over what was there: each text begins as the one
// before, so a kill while it is written leaves that one, and a record cut short is left
// out when it is read. Not flushed: the journal answers a killed process, whose written
// data the system keeps, not a crash of the system, after which the files are still all
// there.
DWORD DriveJournal::Write(const std::string& entries) {
    const std::string text = header_ + partials_ + entries;
    LARGE_INTEGER start{};
    DWORD written = 0;
    if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) ||
        !WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        !SetEndOfFile(file_.get())) {
        return GetLastError();
    }
    return written == text.size() ? 0 : ERROR_WRITE_FAULT;
}

InterruptedMoves FinishInterruptedMoves(HANDLE stateFolder, const SourceFolder& own,
                                        HANDLE targetFolder, const std::string& targetPath) {
    InterruptedMoves moves;
    const bool keepsIds = KeepsFileIds(targetFolder);
    for (const FolderEntry& found :
         ListFolder(stateFolder, JournalStem(own.path, targetPath)).entries) {
        const UniqueHandle file = OpenToRemove(stateFolder, found.wideName);
        FileStatus status;
        if (!file || !StatusOf(file.get(), status) || status.size > MaxJournalBytes) {
            continue;  // a running mover's, or not one a mover writes
        }
        const std::optional<Journal> journal = Parse(ReadJournal(file.get(), status.size));
        if (!journal || (!journal->sourcePath.empty() &&
                         (journal->sourcePath != own.path || journal->targetPath != targetPath))) {
            continue;
        }
        for (const std::wstring& partial : journal->partials) {
            if (const UniqueHandle left = OpenToRemove(targetFolder, partial)) {
                RemoveThrough(left.get());
            }
        }
        for (const DriveJournalEntry& entry : journal->entries) {
            if (FinishEntry(own, targetFolder, keepsIds, entry)) {
                moves.finished.push_back({Narrow(entry.name), Narrow(entry.Placed())});
            }
        }
        RemoveThrough(file.get());
    }
    return moves;
}

}  // namespace tavrel
