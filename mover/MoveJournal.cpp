#include "MoveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "MoveReasons.h"
#include "ReadWhole.h"
#include "SourceHold.h"
#include "UniqueFd.h"
#include "WithdrawCopy.h"

namespace tavrel {

namespace {

// Fields end in a NUL, the one byte no file name or path holds.
constexpr std::string_view Format = "tavrel-journal-1";
// More than a journal of a full batch holds: the longest path and the longest names.
constexpr off_t MaxJournalBytes = off_t{64} << 10;

struct Journal {
    struct stat source {};
    std::vector<JournalEntry> entries;
};

void AddField(std::string& text, const std::string& field) {
    text += field;
    text += '\0';
}

std::string Identity(const struct stat& status) {
    return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino);
}

std::string Stamp(const struct stat& status) {
    return Identity(status) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + " " + std::to_string(status.st_mtim.tv_nsec);
}

bool ParseIdentity(const std::string& field, struct stat& status) {
    uintmax_t device = 0, inode = 0;
    if (std::sscanf(field.c_str(), "%ju %ju", &device, &inode) != 2) {
        return false;
    }
    status.st_dev = static_cast<dev_t>(device);
    status.st_ino = static_cast<ino_t>(inode);
    return true;
}

bool ParseEntry(const std::string& field, JournalEntry& entry) {
    uintmax_t device = 0, inode = 0, copyDevice = 0, copyInode = 0;
    intmax_t size = 0, seconds = 0, nanoseconds = 0;
    if (std::sscanf(field.c_str(), "%ju %ju %jd %jd %jd %ju %ju", &device, &inode, &size, &seconds,
                    &nanoseconds, &copyDevice, &copyInode) != 7) {
        return false;
    }
    entry.source.st_dev = static_cast<dev_t>(device);
    entry.source.st_ino = static_cast<ino_t>(inode);
    entry.source.st_size = static_cast<off_t>(size);
    entry.source.st_mtim = {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
    entry.copy.st_dev = static_cast<dev_t>(copyDevice);
    entry.copy.st_ino = static_cast<ino_t>(copyInode);
    return true;
}

std::optional<Journal> Parse(const std::string& text) {
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            break;  // a journal cut short by a kill: its last field is incomplete
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    Journal journal;
    if (fields.size() < 3 || fields[0] != Format || !ParseIdentity(fields[2], journal.source)) {
        return std::nullopt;
    }
    for (std::size_t i = 3; i + 1 < fields.size(); i += 2) {
        JournalEntry entry;
        entry.name = fields[i];
        if (!ParseEntry(fields[i + 1], entry)) {
            return std::nullopt;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// True when the entry's move was finished here (its source removed).
bool Finish(int sourceDir, int targetDir, const JournalEntry& entry) {
    struct stat now {};
    const char* name = entry.name.c_str();
    if (fstatat(targetDir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, entry.copy)) {
        return false;  // the copy never got its name, or is gone: the source is all there is
    }
    if (fstatat(sourceDir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameStamp(now, entry.source)) {
        return false;  // moved on, or changed since it was copied: both versions stay
    }
    const SourceHold hold = SourceHold::Take(sourceDir, entry.name, false);
    if (hold.InUse()) {
        WithdrawCopy(targetDir, entry.name, entry.copy.st_dev, entry.copy.st_ino);
        return false;
    }
    return unlinkat(sourceDir, name, 0) == 0;
}

}  // namespace

MoveJournal MoveJournal::Write(int targetDir, const SourceFolder& source,
                               const std::vector<JournalEntry>& entries) {
    MoveJournal journal;
    if (entries.empty()) {
        return journal;
    }
    std::string text;
    AddField(text, std::string(Format));
    AddField(text, source.path);
    AddField(text, Identity(source.status));
    for (const JournalEntry& entry : entries) {
        AddField(text, entry.name);
        AddField(text, Stamp(entry.source) + " " + Identity(entry.copy));
    }
    int error = 0;
    journal.file_ = PartialFile::Create(targetDir, error, JournalPrefix);
    // Not flushed: the journal answers a killed process, whose written data the system
    // keeps, not a crash of the system, after which the files are still all there.
    for (std::size_t written = 0; journal.file_ && written < text.size();) {
        const ssize_t length =
            write(journal.file_.fd(), text.data() + written, text.size() - written);
        if (length < 0 && errno != EINTR) {
            break;
        }
        written += static_cast<std::size_t>(length < 0 ? 0 : length);
    }
    return journal;
}

InterruptedMoves FinishInterruptedMoves(int targetDir, const std::vector<std::string>& leftovers,
                                        const SourceFolder& own) {
    InterruptedMoves moves;
    const auto leaveAlone = [&moves](const std::string& name) {
        moves.leftAlone.push_back({name, std::string(ForeignLeftoverReason)});
    };
    const std::vector<std::string> foreign = ForEachAbandonedFile(
        targetDir, leftovers, JournalPrefix,
        [&](const std::string& name, int fd, const struct stat& status) {
            if ((status.st_mode & 077) != 0 || status.st_size > MaxJournalBytes) {
                leaveAlone(name);
                return;
            }
            const std::optional<Journal> journal =
                Parse(ReadWhole(fd, static_cast<std::size_t>(MaxJournalBytes)));
            if (journal && !SameFile(journal->source, own.status)) {
                return;
            }
            for (std::size_t i = 0; journal && i < journal->entries.size(); ++i) {
                if (Finish(own.fd, targetDir, journal->entries[i])) {
                    moves.finished.push_back(journal->entries[i].name);
                }
            }
            unlinkat(targetDir, name.c_str(), 0);
        });
    std::ranges::for_each(foreign, leaveAlone);
    return moves;
}

}  // namespace tavrel
