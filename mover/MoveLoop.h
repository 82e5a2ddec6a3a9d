#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MoveCommand.h"
#include "MoveOutcome.h"
#include "MoveSystem.h"
#include "SplitWork.h"
#include "TargetNames.h"
#include "WildcardMatch.h"

namespace tavrel {

// What becomes of one listed entry, decided before any file moves.
enum class Fate { Held, PassedOver, OwnFile, Hidden, Link, NotAFile, Foresee, Copy, Rename };

// A wildcard passes over folders, hidden files and the program's own files, as the Windows
// interpreter does; a name given in full is answered.
inline Fate FateOf(EntryKind kind, bool hidden, bool ownFile, bool byWildcard, bool preview,
                   bool oneDisk) {
    if (byWildcard && (hidden || kind == EntryKind::Other || ownFile)) {
        return Fate::PassedOver;
    }
    if (ownFile) {
        return Fate::OwnFile;
    }
    if (hidden) {
        return Fate::Hidden;
    }
    if (kind == EntryKind::Link) {
        return Fate::Link;
    }
    if (kind == EntryKind::Other) {
        return Fate::NotAFile;
    }
    if (preview) {
        return Fate::Foresee;
    }
    return oneDisk ? Fate::Rename : Fate::Copy;
}

// What a run has done, as it goes: each file moved with its look in the target folder, kept
// in the system's log of this run's moves. A preview only lists the files.
template <MoveSystem System>
class MoveProgress {
  public:
    MoveProgress(System& system, MoveOutcome& outcome, bool moving)
        : system_(system), outcome_(outcome), moving_(moving) {}

    // The file `name` moved, as `placed` in the target folder.
    void Moved(const std::string& name, const std::string& placed,
               const std::optional<FileStamp>& stamp) {
        if (!toldEarlier_.contains(name)) {
            Tell(name, placed, Keep(name, placed, stamp));
        }
    }

    // From here on the files told are those the folder listed, each once: only a name that
    // an earlier run's move was told under can come again.
    void Listed() { listed_ = true; }

    // Keeps the move the moment it is made, from whichever thread made it, and gives the
    // file's stamp in the target folder.
    std::optional<FileStamp> Keep(const std::string& name, const std::string& placed,
                                  std::optional<FileStamp> stamp) {
        if (!moving_) {
            return stamp;
        }
        if (!stamp) {
            stamp = system_.StampOfPlaced(placed);
        }
        if (stamp) {
            system_.Log(name, placed, *stamp);
        }
        return stamp;
    }

    // Tells a move already kept, in the order the files were listed.
    void Tell(const std::string& name, const std::string& placed,
              const std::optional<FileStamp>& stamp) {
        if (listed_ ? toldEarlier_.contains(name) : !toldEarlier_.insert(name).second) {
            return;
        }
        outcome_.moved.push_back(name);
        if (placed != name) {
            outcome_.placedAs.emplace(name, placed);
        }
        if (moving_ && stamp) {
            outcome_.stamps.emplace(name, *stamp);
        }
    }

    void Stayed(const std::string& name, MoverReason problem) {
        outcome_.notMoved.push_back({name, std::move(problem)});
    }

  private:
    System& system_;
    MoveOutcome& outcome_;
    bool moving_;
    bool listed_ = false;
    std::set<std::string> toldEarlier_;  // the names of earlier runs' moves told
};

// Both the move and its preview, on every system: the same folders, matching and checks, so
// that the preview can never disagree with the move it foresees.
template <MoveSystem System>
MoveOutcome RunMove(System& system, const MoveCommand& command, bool preview) {
    MoveOutcome outcome;
    if (std::optional<NotBegun> notBegun = system.OpenFolders()) {
        (notBegun->waits ? outcome.waiting : outcome.error) = std::move(notBegun->reason);
        return outcome;
    }
    if (system.OneFolder()) {
        outcome.error = MoverReason(SameFolderKey);
        return outcome;
    }
    // A preview takes its turn as a move does, so that it never holds a file that a move at
    // work then finds in use, and previews of overlapping tasks never find each other's
    // files held.
    outcome.waiting = system.TakeTurn();
    if (!outcome.waiting.Empty()) {
        return outcome;
    }
    MoveProgress<System> progress(system, outcome, !preview);
    const FileMoved moved = [&progress](const std::string& name, const std::string& placed,
                                        const std::optional<FileStamp>& stamp) {
        progress.Moved(name, placed, stamp);
    };
    std::set<std::string> held;  // sources another task's stopped move has copied already
    if (!preview) {
        LegacyLeftovers legacy = system.SettleLegacyLeftovers();
        std::ranges::move(legacy.stayed, std::back_inserter(outcome.notMoved));
        for (const std::string& name : legacy.finished) {
            progress.Moved(name, name, std::nullopt);
        }
        // What a killed run moved before it could tell, then what it left half done.
        system.TakeMovedLogs(moved);
        InterruptedMoves interrupted = system.FinishInterruptedMoves();
        for (const PlacedFile& file : interrupted.finished) {
            progress.Moved(file.name, file.placed, std::nullopt);
        }
        std::ranges::move(interrupted.stayed, std::back_inserter(outcome.notMoved));
        held = std::move(interrupted.held);
    }

    progress.Listed();
    const WildcardPattern pattern(command.pattern);
    const Listing listing = system.List(pattern);
    if (!listing.error.Empty()) {
        outcome.error = listing.error;
        return outcome;
    }
    bool anyMatch = !outcome.moved.empty() || !outcome.notMoved.empty();
    // A file moved back is named exactly, whatever characters its name holds.
    const bool byWildcard = pattern.HasWildcards() && !command.unchanged;
    const bool oneDisk = system.OneDisk();
    std::vector<Fate> fates;
    fates.reserve(listing.entries.size());
    std::vector<std::optional<MoverReason>> hiddenBy(listing.entries.size());
    std::vector<std::size_t> renames;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const auto& entry = listing.entries[i];
        hiddenBy[i] = System::HiddenBy(entry);
        const Fate fate = held.contains(entry.name)
                              ? Fate::Held
                              : FateOf(System::KindOf(entry), hiddenBy[i].has_value(),
                                       system.IsOwnFile(entry.name), byWildcard, preview, oneDisk);
        fates.push_back(fate);
        if (fate == Fate::Rename) {
            renames.push_back(i);
        }
    }
    std::vector<Renamed> renamed(renames.size());
    if (!renames.empty()) {
        SplitWork(renames.size(), system.RenameThreads(renames.size()), [&](std::size_t i) {
            const auto& entry = listing.entries[renames[i]];
            TargetNames names(command, entry.name);
            Renamed& result = renamed[i];
            result = system.Rename(entry, names);
            result.placed = names.Current();
            if (!result.problem && !result.mustCopy) {
                result.stamp = progress.Keep(entry.name, result.placed, result.stamp);
            }
        });
    }
    std::vector<const typename System::Entry*> across;
    std::size_t nextRenamed = 0;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const auto& entry = listing.entries[i];
        const Fate fate = fates[i];
        anyMatch = anyMatch || (fate != Fate::Held && fate != Fate::PassedOver);
        switch (fate) {
            case Fate::Held:  // reported as held already
            case Fate::PassedOver:
                break;
            case Fate::OwnFile:
                progress.Stayed(entry.name, MoverReason(ProgramFileKey));
                break;
            case Fate::Hidden:
                progress.Stayed(entry.name, std::move(*hiddenBy[i]));
                break;
            case Fate::Link:
                progress.Stayed(entry.name, MoverReason(LinkKey));
                break;
            case Fate::NotAFile:
                progress.Stayed(entry.name, MoverReason(NotAFileKey));
                break;
            case Fate::Foresee: {
                TargetNames names(command, entry.name);
                if (std::optional<MoverReason> problem = system.Foresee(entry, names)) {
                    progress.Stayed(entry.name, std::move(*problem));
                } else {
                    progress.Moved(entry.name, names.Current(), std::nullopt);
                }
                break;
            }
            case Fate::Copy:
                across.push_back(&entry);
                break;
            case Fate::Rename: {
                Renamed& result = renamed[nextRenamed++];
                if (result.mustCopy) {
                    across.push_back(&entry);
                } else if (result.problem) {
                    progress.Stayed(entry.name, std::move(*result.problem));
                } else {
                    progress.Tell(entry.name, result.placed, result.stamp);
                }
                break;
            }
        }
    }
    if (!across.empty()) {
        const std::vector<std::optional<MoverReason>> copied = system.CopyAcross(across, moved);
        for (std::size_t i = 0; i < across.size(); ++i) {
            if (copied[i]) {
                progress.Stayed(across[i]->name, *copied[i]);
            }
        }
    }
    outcome.noMatch = !anyMatch;
    return outcome;
}

}  // namespace tavrel
