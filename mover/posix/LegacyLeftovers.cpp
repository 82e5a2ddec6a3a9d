#include "LegacyLeftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "FileIdentity.h"
#include "FolderNames.h"
#include "InterruptedMove.h"
#include "JournalFields.h"
#include "JournalStamps.h"
#include "MoveReasons.h"
#include "ReadWhole.h"
#include "UniqueFd.h"

namespace tavrel {

namespace {

constexpr std::string_view JournalPrefix = ".tavrel-journal-";
constexpr std::string_view PartialPrefix = ".tavrel-partial-";
constexpr std::string_view RemovingPrefix = ".tavrel-removing-";
constexpr std::string_view WithdrawnPrefix = ".tavrel-withdrawn-";
// Fields end in a NUL, the one byte no file name or path holds.
constexpr std::string_view Format = "tavrel-journal-1";
// More than a journal of a full batch held: the longest path and the longest names.
constexpr off_t MaxJournalBytes = off_t{64} << 10;
// Leftovers that are not this user's are named one by one up to this many a run; a folder
// may hold thousands, put there to flood the history.
constexpr std::size_t MaxForeignNamed = 10;

struct Journal {
    struct stat source {};
    std::vector<JournalEntry> entries;
};

bool IsDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// `prefix`, a process number, a dash and a serial: the names earlier movers gave.
bool IsLegacyName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && IsDigits(name.substr(0, dash)) &&
           IsDigits(name.substr(dash + 1));
}

// The earlier movers' names in `folder`.
std::vector<std::string> LegacyNames(int folder) {
    std::vector<std::string> names = NamesStartingWith(folder, ".tavrel-");
    std::erase_if(names, [](const std::string& name) {
        return !IsLegacyName(name, JournalPrefix) && !IsLegacyName(name, PartialPrefix);
    });
    return names;
}

std::optional<Journal> Parse(const std::string& text) {
    const std::vector<std::string> fields = JournalFields(text);
    Journal journal;
    if (fields.size() < 3 || fields[0] != Format || !ParseIdentity(fields[2], journal.source)) {
        return std::nullopt;
    }
    for (std::size_t i = 3; i + 1 < fields.size(); i += 2) {
        JournalEntry entry;
        entry.name = fields[i];
        if (!ParseEntryStamps(fields[i + 1], entry)) {
            return std::nullopt;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

// The name a file of entry `index` of the journal `journal` was put aside under.
std::string LegacyAsideName(std::string_view prefix, const std::string& journal,
                            std::size_t index) {
    return std::string(prefix) + journal.substr(JournalPrefix.size()) + "-" + std::to_string(index);
}

// Calls `visit` with each of `names` named `prefix` and something whose writer died and
// which is the mover's own: a regular file of this user, under one name. Files still
// locked by a running mover are passed over; the names of the others are returned.
std::vector<std::string> ForEachAbandonedFile(
    int folder, const std::vector<std::string>& names, std::string_view prefix,
    const std::function<void(const std::string& name, int fd, const struct stat& status)>& visit) {
    std::vector<std::string> leftAlone;
    for (const std::string& name : names) {
        if (!name.starts_with(prefix)) {
            continue;
        }
        const UniqueFd fd(
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
            !NameLeadsTo(folder, name.c_str(), fd.get(), status)) {
            continue;
        }
        if (S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1) {
            visit(name, fd.get(), status);
        } else {
            leftAlone.push_back(name);
        }
    }
    return leftAlone;
}

// Finishes the moves of one of this user's journals about `source`; one that cannot be read
// is removed, since nothing of it can be finished.
void FinishJournal(const MoveFolder& source, const MoveFolder& target, const std::string& name,
                   int fd, LegacyLeftovers& leftovers) {
    const std::optional<Journal> journal =
        Parse(ReadWhole(fd, static_cast<std::size_t>(MaxJournalBytes)));
    if (journal && !SameFile(journal->source, source.status)) {
        return;
    }
    bool stuck = false;
    for (std::size_t i = 0; journal && i < journal->entries.size(); ++i) {
        const JournalEntry& entry = journal->entries[i];
        AsideName removing{LegacyAsideName(RemovingPrefix, name, i), {}};
        AsideName withdrawn{LegacyAsideName(WithdrawnPrefix, name, i), {}};
        const FinishedEntry finished = FinishEntry(source, target, entry, removing, withdrawn);
        if (finished.moved) {
            leftovers.finished.push_back(entry.name);
        }
        if (finished.waitingAs) {
            leftovers.stayed.emplace_back(entry.name,
                                          MoverReason(PutAsideKey, *finished.waitingAs));
            stuck = true;
        }
    }
    // Kept while a file put aside waits for its name, so that a later run puts it back.
    if (!stuck) {
        unlinkat(target.fd, name.c_str(), 0);
    }
}

}  // namespace

LegacyLeftovers SettleLegacyLeftovers(const MoveFolder& source, const MoveFolder& target) {
    LegacyLeftovers leftovers;
    const std::vector<std::string> names = LegacyNames(target.fd);
    std::vector<std::string> unfit;  // this user's, but open to others or too large
    std::vector<std::string> foreign = ForEachAbandonedFile(
        target.fd, names, JournalPrefix,
        [&](const std::string& name, int fd, const struct stat& status) {
            if ((status.st_mode & 077) != 0 || status.st_size > MaxJournalBytes) {
                unfit.push_back(name);
            } else {
                FinishJournal(source, target, name, fd, leftovers);
            }
        });
    foreign.insert(foreign.end(), unfit.begin(), unfit.end());
    const std::vector<std::string> foreignPartials =
        ForEachAbandonedFile(target.fd, names, PartialPrefix,
                             [&target](const std::string& name, int, const struct stat&) {
                                 unlinkat(target.fd, name.c_str(), 0);
                             });
    foreign.insert(foreign.end(), foreignPartials.begin(), foreignPartials.end());
    for (std::size_t i = 0; i < foreign.size() && i <= MaxForeignNamed; ++i) {
        const std::size_t more = foreign.size() - i - 1;
        leftovers.stayed.emplace_back(foreign[i],
                                      i < MaxForeignNamed || more == 0
                                          ? MoverReason(ForeignLeftoverKey)
                                          : MoverReason(ForeignLeftoversKey, std::to_string(more)));
    }
    return leftovers;
}

}  // namespace tavrel
