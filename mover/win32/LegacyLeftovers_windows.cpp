/*
 * Settles what earlier movers left in a target folder, in two passes over one filtered listing.
 * The first pass reads each abandoned journal, hands its entries to FinishEntry and then removes
 * the journal; the second removes abandoned partial copies. Names that either pass cannot deal
 * with end up in `stayed`, and sources removed here in `finished`.
 */
#include "LegacyLeftovers_windows.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "FolderEntries_windows.h"
#include "JournalFields.h"
#include "MoveReasons.h"
#include "OwnFiles_windows.h"
#include "WideText.h"

namespace tavrel {

namespace {

// Fields end in a NUL, the one byte no file name or path holds.
constexpr std::string_view Format = "tavrel-journal-windows-1";
constexpr std::wstring_view LegacyJournalPrefix = L".tavrel-journal-";
constexpr std::wstring_view LegacyPartialPrefix = L".tavrel-partial-";
// More than an earlier journal held: the longest path and a batch of the longest names.
constexpr ULONGLONG MaxJournalBytes = 256 << 10;

struct Journal {
    FileId source;
    std::vector<DriveJournalEntry> entries;
};

// Empty text is refused, so a name with nothing before or after its dash is not taken for a legacy
// one.
bool IsDigits(std::wstring_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// `prefix`, a process number, a dash and a serial: the names earlier movers gave.
bool IsLegacyName(std::wstring_view name, std::wstring_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    // `.tavrel-journal-4242-0` leaves `4242-0`, split into `4242` and `0`; `4242-0-1` fails, since
    // the split is at the first dash and `0-1` is not all digits.
    const std::size_t dash = name.find(L'-');
    return dash != std::wstring_view::npos && IsDigits(name.substr(0, dash)) &&
           IsDigits(name.substr(dash + 1));
}

// Field 0 is the format and field 2 the source folder's identity; field 1 is not checked. One
// malformed entry rejects the whole journal, so no part of it is acted on.
std::optional<Journal> Parse(const std::string& text) {
    const std::vector<std::string> fields = JournalFields(text);
    Journal journal;
    unsigned long volume = 0;
    unsigned long long index = 0;
    if (fields.size() < 3 || fields[0] != Format ||
        std::sscanf(fields[2].c_str(), "%lu %llu", &volume, &index) != 2) {
        return std::nullopt;
    }
    journal.source = {static_cast<DWORD>(volume), index};
    // Entries are pairs of name and stamps: 7 fields give the pairs 3-4 and 5-6, while with 6 the
    // unpaired field 5 is ignored.
    for (std::size_t i = 3; i + 1 < fields.size(); i += 2) {
        DriveJournalEntry entry;
        if (!ParseEntryStamps(fields[i], fields[i + 1], entry)) {
            return std::nullopt;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

}  // namespace

LegacyLeftovers SettleLegacyLeftovers(HANDLE targetFolder, const SourceFolder& own) {
    LegacyLeftovers leftovers;
    std::vector<FolderEntry> names = ListFolder(targetFolder, OwnFilesPrefix).entries;
    std::erase_if(names, [](const FolderEntry& entry) {
        return !IsLegacyName(entry.wideName, LegacyJournalPrefix) &&
               !IsLegacyName(entry.wideName, LegacyPartialPrefix);
    });
    const auto leaveAlone = [&leftovers](const std::string& name) {
        leftovers.stayed.emplace_back(name, MoverReason(ForeignLeftoverKey));
    };
    const bool keepsIds = KeepsFileIds(targetFolder);
    std::ranges::for_each(
        ForEachAbandonedFile(
            targetFolder, names, LegacyJournalPrefix, Access::ThisUser,
            [&](const FolderEntry& file, HANDLE handle, const FileStatus& status) {
                // Checked before reading, since ReadJournal allocates the full size at once.
                if (status.size > MaxJournalBytes) {
                    leaveAlone(file.name);
                    return;
                }
                const std::optional<Journal> journal = Parse(ReadJournal(handle, status.size));
                // It belongs to a move from another folder, and stays for a run on that one.
                if (journal && journal->source != own.id) {
                    return;
                }
                for (std::size_t i = 0; journal && i < journal->entries.size(); ++i) {
                    if (FinishEntry(own, targetFolder, keepsIds, journal->entries[i])) {
                        leftovers.finished.push_back(Narrow(journal->entries[i].name));
                    }
                }
                // Reached whether or not the entries could be finished, or the text parsed at all:
                // each journal gets a single attempt.
                RemoveThrough(handle);
            }),
        leaveAlone);
    std::ranges::for_each(
        ForEachAbandonedFile(
            targetFolder, names, LegacyPartialPrefix, Access::Inherited,
            [](const FolderEntry&, HANDLE file, const FileStatus&) { RemoveThrough(file); }),
        leaveAlone);
    return leftovers;
}

}  // namespace tavrel
