#include "MoveJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

#include "FileIdentity.h"
#include "FolderNames.h"
#include "InterruptedMove.h"
#include "JournalFields.h"
#include "JournalStamps.h"
#include "MoveReasons.h"
#include "ReadWhole.h"
#include "UnguessableName.h"
#include "WriteAll.h"

namespace tavrel {

namespace {

// Fields end in a NUL, the one byte no file name or path holds. After the header (format,
// source path and identity, target path and identity) come records, each a tag and its
// fields.
constexpr std::string_view Format = "tavrel-journal-2";
constexpr std::string_view PartialTag = "partial";          // name
constexpr std::string_view EntryTag = "entry";              // name, stamps, removing, withdrawn
constexpr std::string_view RemovingTag = "removing";        // entry index, name
constexpr std::string_view WithdrawnTag = "withdrawn";      // entry index, name
constexpr std::string_view PlaceholderTag = "placeholder";  // name, identity
constexpr std::string_view PlacedAsTag = "placed-as";       // entry index, name
// name, the identity and size of the file to be renamed over it, once the name was found
// free
constexpr std::string_view PlaceholderForTag = "placeholder-for";
constexpr std::size_t HeaderFields = 5;

constexpr std::string_view RemovingPrefix = ".tavrel-removing-";
constexpr std::string_view WithdrawnPrefix = ".tavrel-withdrawn-";
constexpr std::string_view PartialPrefix = ".tavrel-partial-";
// Far more than a batch writes: its partial copies, its entries and their aside names.
constexpr off_t MaxJournalBytes = off_t{1} << 20;
constexpr int MaxNameAttempts = 8;

void AddField(std::string& text, std::string_view field) {
    text += field;
    text += '\0';
}

// The journals about one source folder, and those of one task among them, are found by
// their names, without opening those of others.
std::string SourceStem(const MoveFolder& source) {
    return "journal-" + FolderKey(source) + "-";
}

std::string JournalStem(const MoveFolder& source, const MoveFolder& target) {
    return SourceStem(source) + FolderKey(target) + "-";
}

struct Placeholder {
    std::string name;
    struct stat renamed {};  // the file about to be renamed over it
    bool made = false;       // its own identity is known
    struct stat identity {};
};

struct Journal {
    bool begun = false;  // its header was written: a mover killed before did nothing yet
    std::string targetPath;
    struct stat target {};
    std::vector<std::string> partials;
    std::vector<Placeholder> placeholders;
    std::vector<JournalEntry> entries;
    std::vector<std::string> removing;  // entry by entry, the last name recorded
    std::vector<std::string> withdrawn;
};

bool ReadIndex(const std::string& text, std::size_t count, std::size_t& index) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, index);
    return error == std::errc() && stop == end && !text.empty() && index < count;
}

// A name of the mover's own: a hidden name with the prefix, not a path.
bool IsOwnName(const std::string& name, std::string_view prefix) {
    return name.starts_with(prefix) && name.find('/') == std::string::npos;
}

// The journal's records; nothing when it is not about this source folder. A record cut
// short by a kill is left out.
std::optional<Journal> Parse(const std::string& text, const MoveFolder& source) {
    const std::vector<std::string> fields = JournalFields(text);
    Journal journal;
    if (fields.size() < HeaderFields) {
        return journal;  // killed while it began: nothing was done yet
    }
    struct stat sourceIdentity {};
    if (fields[0] != Format || !ParseIdentity(fields[2], sourceIdentity) ||
        !ParseIdentity(fields[4], journal.target) ||
        !SameFolder(source, sourceIdentity, fields[1])) {
        return std::nullopt;
    }
    journal.begun = true;
    journal.targetPath = fields[3];
    for (std::size_t i = HeaderFields; i < fields.size();) {
        const std::string& tag = fields[i];
        const std::size_t left = fields.size() - i - 1;
        std::size_t index = 0;
        if (tag == PartialTag && left >= 1 && IsOwnName(fields[i + 1], PartialPrefix)) {
            journal.partials.push_back(fields[i + 1]);
            i += 2;
        } else if (tag == EntryTag && left >= 4 && IsOwnName(fields[i + 3], RemovingPrefix) &&
                   IsOwnName(fields[i + 4], WithdrawnPrefix)) {
            JournalEntry entry;
            entry.name = fields[i + 1];
            if (!ParseEntryStamps(fields[i + 2], entry)) {
                return std::nullopt;
            }
            journal.entries.push_back(std::move(entry));
            journal.removing.push_back(fields[i + 3]);
            journal.withdrawn.push_back(fields[i + 4]);
            i += 5;
        } else if (tag == PlacedAsTag && left >= 2 &&
                   ReadIndex(fields[i + 1], journal.entries.size(), index) &&
                   IsPlainName(fields[i + 2])) {
            journal.entries[index].placedAs = fields[i + 2];
            i += 3;
        } else if (tag == PlaceholderForTag && left >= 2 &&
                   fields[i + 1].find('/') == std::string::npos) {
            Placeholder& placeholder = journal.placeholders.emplace_back();
            placeholder.name = fields[i + 1];
            uintmax_t size = 0;
            if (!ParseIdentity(fields[i + 2], placeholder.renamed) ||
                std::sscanf(fields[i + 2].c_str(), "%*u %*u %ju", &size) != 1) {
                return std::nullopt;
            }
            placeholder.renamed.st_size = static_cast<off_t>(size);
            i += 3;
        } else if (tag == PlaceholderTag && left >= 2 && !journal.placeholders.empty() &&
                   journal.placeholders.back().name == fields[i + 1]) {
            Placeholder& placeholder = journal.placeholders.back();
            placeholder.made = ParseIdentity(fields[i + 2], placeholder.identity);
            i += 3;
        } else if ((tag == RemovingTag || tag == WithdrawnTag) && left >= 2 &&
                   ReadIndex(fields[i + 1], journal.entries.size(), index) &&
                   IsOwnName(fields[i + 2],
                             tag == RemovingTag ? RemovingPrefix : WithdrawnPrefix)) {
            (tag == RemovingTag ? journal.removing : journal.withdrawn)[index] = fields[i + 2];
            i += 3;
        } else {
            break;
        }
    }
    return journal;
}

}  // namespace

MoveJournal& MoveJournal::operator=(MoveJournal&& other) noexcept {
    if (this != &other) {
        Remove();
        stateDir_ = other.stateDir_;
        fd_ = std::move(other.fd_);
        name_ = std::move(other.name_);
        asides_ = std::move(other.asides_);
        keep_ = other.keep_;
    }
    return *this;
}

MoveJournal MoveJournal::Begin(int stateDir, const MoveFolder& source, const MoveFolder& target,
                               int& error) {
    MoveJournal journal;
    error = EEXIST;
    for (int attempt = 0; attempt < MaxNameAttempts && error == EEXIST; ++attempt) {
        std::string name = UnguessableName(JournalStem(source, target));
        journal.fd_ =
            UniqueFd(openat(stateDir, name.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        error = journal.fd_ ? 0 : errno;
        if (!error) {
            journal.stateDir_ = stateDir;
            journal.name_ = std::move(name);
        }
    }
    if (error != 0) {
        return MoveJournal();
    }
    // Nobody else may write in the state folder: only a mover of this user's could hold
    // the lock of a file just made, and none would wait for it.
    flock(journal.fd_.get(), LOCK_EX | LOCK_NB);
    std::string header;
    AddField(header, Format);
    AddField(header, source.path);
    AddField(header, IdentityText(source.status));
    AddField(header, target.path);
    AddField(header, IdentityText(target.status));
    if ((error = journal.Append(header)) != 0) {
        return MoveJournal();
    }
    return journal;
}

int MoveJournal::Append(const std::string& fields) {
    // Not flushed: the journal answers a killed process, whose written data the system
    // keeps, not a crash of the system, after which the files are still all there.
    return WriteAll(fd_.get(), fields);
}

int MoveJournal::RecordPartial(const std::string& name) {
    std::string record;
    AddField(record, PartialTag);
    AddField(record, name);
    return Append(record);
}

int MoveJournal::RecordEntries(const std::vector<JournalEntry>& entries) {
    std::string records;
    const std::size_t first = asides_.size();
    for (const JournalEntry& entry : entries) {
        Asides& asides = asides_.emplace_back();
        asides.removing.name = UnguessableName(RemovingPrefix);
        asides.withdrawn.name = UnguessableName(WithdrawnPrefix);
        AddField(records, EntryTag);
        AddField(records, entry.name);
        AddField(records, EntryStampsText(entry));
        AddField(records, asides.removing.name);
        AddField(records, asides.withdrawn.name);
        if (!entry.placedAs.empty()) {
            AddField(records, PlacedAsTag);
            AddField(records, std::to_string(asides_.size() - 1));
            AddField(records, entry.placedAs);
        }
    }
    const int error = Append(records);
    if (error != 0) {
        asides_.resize(first);
    }
    return error;
}

int MoveJournal::RecordPlacedAs(std::size_t index, const std::string& placed) {
    std::string record;
    AddField(record, PlacedAsTag);
    AddField(record, std::to_string(index));
    AddField(record, placed);
    return Append(record);
}

int MoveJournal::RecordPlaceholder(const std::string& name, const struct stat* placeholder,
                                   const struct stat& renamed) {
    std::string record;
    if (placeholder == nullptr) {
        AddField(record, PlaceholderForTag);
        AddField(record, name);
        AddField(record, IdentityText(renamed) + " " + std::to_string(renamed.st_size));
    } else {
        AddField(record, PlaceholderTag);
        AddField(record, name);
        AddField(record, IdentityText(*placeholder));
    }
    return Append(record);
}

AsideName& MoveJournal::Removing(std::size_t index) {
    asides_[index].removing.next = [this, index] {
        return Renew(RemovingTag, RemovingPrefix, index);
    };
    return asides_[index].removing;
}

AsideName& MoveJournal::Withdrawn(std::size_t index) {
    asides_[index].withdrawn.next = [this, index] {
        return Renew(WithdrawnTag, WithdrawnPrefix, index);
    };
    return asides_[index].withdrawn;
}

std::optional<std::string> MoveJournal::Renew(std::string_view tag, std::string_view prefix,
                                              std::size_t index) {
    std::string name = UnguessableName(prefix);
    std::string record;
    AddField(record, tag);
    AddField(record, std::to_string(index));
    AddField(record, name);
    return Append(record) == 0 ? std::optional(std::move(name)) : std::nullopt;
}

void MoveJournal::Remove() {
    if (fd_ && !keep_) {
        unlinkat(stateDir_, name_.c_str(), 0);
    }
    fd_ = UniqueFd();
}

namespace {

// True while the name of `placeholder` in `folder` still holds the empty file a killed mover
// made there, never renamed over: the very file it recorded, or, killed before it could, an
// empty file other than the one to be renamed over it (where that can be told): the name
// was found free just before the mover recorded it was about to hold it.
bool IsLeftPlaceholder(const MoveFolder& folder, const Placeholder& placeholder) {
    struct stat now {};
    if (!StatusOf(folder.fd, placeholder.name.c_str(), now) || !S_ISREG(now.st_mode) ||
        now.st_size != 0) {
        return false;
    }
    if (placeholder.made && SameFile(now, placeholder.identity)) {
        return true;
    }
    // Where file numbers do not last, an empty file renamed over it cannot be told from it.
    return folder.lastingNumbers ? !placeholder.made && !SameFile(now, placeholder.renamed)
                                 : placeholder.renamed.st_size != 0;
}

// The sources named by a journal of another task, from the same source folder into another
// target, whose copies have their names there: moved by this task before that one finishes
// its move, each would end in both targets. Where that target cannot be looked at now (a
// disk not plugged in), every source the journal names that is still as it was waits.
void HoldForTheirTask(const MoveFolder& source, const Journal& journal, InterruptedMoves& moves) {
    const UniqueFd otherFd(open(journal.targetPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    MoveFolder other{otherFd.get(), journal.targetPath};
    if (otherFd) {
        LearnFileSystem(other);
    }
    const bool known = otherFd && fstat(otherFd.get(), &other.status) == 0 &&
                       SameFolder(other, journal.target, journal.targetPath);
    for (const JournalEntry& entry : journal.entries) {
        struct stat now {};
        const bool sourceThere =
            StatusOf(source.fd, entry.name.c_str(), now) &&
            Alike(now, entry.source, Where(source.lastingNumbers, Likeness::Stamp));
        const bool copyThere =
            !known || (StatusOf(other.fd, entry.Placed().c_str(), now) &&
                       Alike(now, entry.copy,
                             Where(other.lastingNumbers,
                                   entry.copyStamped ? Likeness::Stamp : Likeness::Identity)));
        if (sourceThere && copyThere && moves.held.insert(entry.name).second) {
            moves.stayed.emplace_back(entry.name,
                                      MoverReason(HeldElsewhereKey, journal.targetPath));
        }
    }
}

}  // namespace

InterruptedMoves FinishInterruptedMoves(int stateDir, const MoveFolder& source,
                                        const MoveFolder& target) {
    InterruptedMoves moves;
    for (std::string& name : NamesStartingWith(stateDir, SourceStem(source))) {
        MoveJournal journal;
        journal.fd_ = UniqueFd(openat(stateDir, name.c_str(),
                                      O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!journal.fd_ || flock(journal.fd_.get(), LOCK_EX | LOCK_NB) != 0 ||
            fstat(journal.fd_.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_size > MaxJournalBytes) {
            continue;  // a running mover's, or not one a mover writes
        }
        const std::optional<Journal> parsed =
            Parse(ReadWhole(journal.fd_.get(), static_cast<std::size_t>(MaxJournalBytes)), source);
        if (!parsed) {
            continue;
        }
        if (parsed->begun && !SameFolder(target, parsed->target, parsed->targetPath)) {
            HoldForTheirTask(source, *parsed, moves);
            journal.Keep();  // left to the task that moves into that target
            continue;
        }
        journal.stateDir_ = stateDir;
        journal.name_ = std::move(name);
        for (const std::string& partial : parsed->partials) {
            unlinkat(target.fd, partial.c_str(), 0);
        }
        for (const Placeholder& placeholder : parsed->placeholders) {
            if (IsLeftPlaceholder(target, placeholder)) {
                unlinkat(target.fd, placeholder.name.c_str(), 0);
            }
        }
        for (std::size_t i = 0; i < parsed->entries.size(); ++i) {
            journal.asides_.push_back({{parsed->removing[i], {}}, {parsed->withdrawn[i], {}}});
        }
        for (std::size_t i = 0; i < parsed->entries.size(); ++i) {
            const JournalEntry& entry = parsed->entries[i];
            const FinishedEntry finished =
                FinishEntry(source, target, entry, journal.Removing(i), journal.Withdrawn(i));
            if (finished.moved) {
                moves.finished.push_back({entry.name, entry.Placed()});
            }
            if (finished.waitingAs) {
                moves.stayed.emplace_back(entry.name,
                                          MoverReason(PutAsideKey, *finished.waitingAs));
                journal.Keep();
            }
        }
    }
    return moves;
}

}  // namespace tavrel
