#include "MoveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>

#include "FileIdentity.h"
#include "JournalFields.h"
#include "MoveReasons.h"
#include "ReadWhole.h"
#include "RemoveIfStill.h"
#include "SourceHold.h"
#include "UniqueFd.h"
#include "WriteAll.h"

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

// Identity, size and modification time, the fields Stamp writes.
struct StampFields {
    uintmax_t device = 0, inode = 0;
    intmax_t size = 0, seconds = 0, nanoseconds = 0;

    void Into(struct stat& status) const {
        status.st_dev = static_cast<dev_t>(device);
        status.st_ino = static_cast<ino_t>(inode);
        status.st_size = static_cast<off_t>(size);
        status.st_mtim = {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
    }
};

bool ParseEntry(const std::string& field, JournalEntry& entry) {
    StampFields source, copy;
    const int read =
        std::sscanf(field.c_str(), "%ju %ju %jd %jd %jd %ju %ju %jd %jd %jd", &source.device,
                    &source.inode, &source.size, &source.seconds, &source.nanoseconds, &copy.device,
                    &copy.inode, &copy.size, &copy.seconds, &copy.nanoseconds);
    constexpr int CopyIdentityOnly = 7, CopyStamped = 10;
    if (read != CopyIdentityOnly && read != CopyStamped) {
        return false;
    }
    source.Into(entry.source);
    copy.Into(entry.copy);
    entry.copyStamped = read == CopyStamped;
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
        entry.name = fields[i];
        if (!ParseEntry(fields[i + 1], entry)) {
            return std::nullopt;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

// The name a file of entry `index` of the journal `journal` is put aside under.
std::string AsideName(std::string_view prefix, const std::string& journal, std::size_t index) {
    return std::string(prefix) + journal.substr(JournalPrefix.size()) + "-" + std::to_string(index);
}

struct Finished {
    bool moved = false;  // its source removed here
    // A file put aside by the killed mover that could not get its name back: the name it
    // waits under.
    std::optional<std::string> waitingAs;
};

Finished Finish(int sourceDir, int targetDir, const JournalEntry& entry, const std::string& journal,
                std::size_t index) {
    const char* name = entry.name.c_str();
    struct stat now {};
    const bool copyPlaced =
        StatusOf(targetDir, name, now) && SameFileAs(now, entry.copy, entry.copyStamped);
    // Killed while the copy was taken back, for a source that stays: the copy goes, unless
    // nothing has the source's name any more and the copy is all that is left of it.
    const Aside withdrawn =
        SettleAside(targetDir, AsideName(WithdrawnPrefix, journal, index), entry.name, entry.copy,
                    entry.copyStamped, StatusOf(sourceDir, name, now));
    // Killed while the source was removed: finished, once the copy still has its name.
    const Aside removing = SettleAside(sourceDir, AsideName(RemovingPrefix, journal, index),
                                       entry.name, entry.source, true, copyPlaced);
    Finished finished;
    if (withdrawn == Aside::Stuck) {
        finished.waitingAs = AsideName(WithdrawnPrefix, journal, index);
    }
    if (removing == Aside::Stuck) {
        finished.waitingAs = AsideName(RemovingPrefix, journal, index);
    }
    if (removing == Aside::Removed) {
        finished.moved = true;
        return finished;
    }
    if (!copyPlaced || !StatusOf(sourceDir, name, now) || !SameStamp(now, entry.source)) {
        return finished;  // the copy never got its name or is gone, or the source moved on
                          // or changed since it was copied: what is there stays
    }
    int error = 0;
    if (SourceHold::Take(sourceDir, entry.name, false).InUse()) {
        RemoveIfStill(targetDir, entry.name, AsideName(WithdrawnPrefix, journal, index), entry.copy,
                      entry.copyStamped, error);
        return finished;
    }
    const Removal removal =
        RemoveIfStill(sourceDir, entry.name, AsideName(RemovingPrefix, journal, index),
                      entry.source, true, error);
    finished.moved = removal == Removal::Removed || removal == Removal::Gone;
    if (removal == Removal::PutAside) {
        finished.waitingAs = AsideName(RemovingPrefix, journal, index);
    }
    return finished;
}

}  // namespace

MoveJournal MoveJournal::Write(int targetDir, const SourceFolder& source,
                               const std::vector<JournalEntry>& entries, int& error) {
    MoveJournal journal;
    error = 0;
    if (entries.empty()) {
        return journal;
    }
    std::string text;
    AddField(text, std::string(Format));
    AddField(text, source.path);
    AddField(text, Identity(source.status));
    for (const JournalEntry& entry : entries) {
        AddField(text, entry.name);
        AddField(text, Stamp(entry.source) + " " + Stamp(entry.copy));
    }
    journal.file_ = PartialFile::Create(targetDir, error, JournalPrefix);
    // Not flushed: the journal answers a killed process, whose written data the system
    // keeps, not a crash of the system, after which the files are still all there.
    if (journal.file_ && (error = WriteAll(journal.file_.fd(), text)) != 0) {
        journal.file_ = PartialFile();
    }
    journal.name_ = journal.file_.name();
    return journal;
}

std::string MoveJournal::RemovingName(std::size_t index) const {
    return AsideName(RemovingPrefix, name_, index);
}

std::string MoveJournal::WithdrawnName(std::size_t index) const {
    return AsideName(WithdrawnPrefix, name_, index);
}

InterruptedMoves FinishInterruptedMoves(int targetDir, const std::vector<std::string>& leftovers,
                                        const SourceFolder& own) {
    InterruptedMoves moves;
    const auto leaveAlone = [&moves](const std::string& name) {
        moves.stayed.push_back({name, std::string(ForeignLeftoverReason)});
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
            bool stuck = false;
            for (std::size_t i = 0; journal && i < journal->entries.size(); ++i) {
                const std::string& file = journal->entries[i].name;
                const Finished finished = Finish(own.fd, targetDir, journal->entries[i], name, i);
                if (finished.moved) {
                    moves.finished.push_back(file);
                }
                if (finished.waitingAs) {
                    moves.stayed.push_back(
                        {file, FillReason(PutAsideReasonForm, *finished.waitingAs)});
                    stuck = true;
                }
            }
            // Kept while a file put aside waits for its name, so that a later run puts it
            // back.
            if (!stuck) {
                unlinkat(targetDir, name.c_str(), 0);
            }
        });
    std::ranges::for_each(foreign, leaveAlone);
    return moves;
}

}  // namespace tavrel
