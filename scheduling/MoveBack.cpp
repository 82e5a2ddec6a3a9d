/*
 * Undoes moves one file at a time by starting a mover with source and target swapped. `MoveBack`
 * drops the events that cannot be undone and puts the rest into a shared `Run`, which `StartNext`
 * walks through: each mover's end callback turns its report into an event and then starts the
 * next. The callbacks hold the `Run`, so it outlives the call of `MoveBack`. Each file gives one
 * call of `each`, and `done` comes after the last.
 */
#include "MoveBack.h"

#include <memory>

#include "IniHelper.h"
#include "MoveOutcome.h"
#include "ReasonKinds.h"
#include "TaskTable.h"

namespace tavrel {

namespace {

constexpr std::string_view MovedBackReason = "moved back from the History window.";
constexpr std::string_view GoneSinceMovedReason =
    "no longer in the folder it was moved to (moved, renamed or deleted since); nothing was "
    "moved back.";
constexpr std::string_view NoMoveBackReason =
    "a double quote in its name or a folder: it cannot be handed to the mover safely.";

struct Run {
    std::vector<HistoryEvent> moved;
    // Raised before the file's mover starts, so that the end callback goes on with the file after
    // it.
    std::size_t next = 0;
    std::string time;  // one for the whole undo, as for one pass
    MoveBackStarter start;
    std::function<void(HistoryEvent)> each;
    std::function<void()> done;
};

// The name the file moved has in the move's target folder.
const std::string& PlacedName(const HistoryEvent& moved) {
    return moved.movedAs.empty() ? moved.file : moved.movedAs;
}

// The way back goes from the move's target to its source, the file from the name it took
// there back to its own.
HistoryEvent BackEvent(const Run& run, const HistoryEvent& moved, Outcome outcome,
                       std::string reason, ReasonKey key) {
    // Target and source change places here: a file moved from /in to /out gets an event from /out
    // to /in.
    HistoryEvent back{run.time,       moved.slot,        moved.fileType, moved.to,
                      moved.from,     PlacedName(moved), outcome,        std::move(reason),
                      std::move(key), std::nullopt};
    // A file "a.txt" placed as "b.txt" comes back with `file` "b.txt" and `movedAs` "a.txt", so
    // the new event can itself be moved back the same way.
    if (!moved.movedAs.empty() && outcome == Outcome::Moved) {
        back.movedAs = moved.file;
    }
    return back;
}

HistoryEvent EventOfReport(const Run& run, const HistoryEvent& moved, const MoveEnd& end) {
    if (end.notStarted) {
        return BackEvent(run, moved, Outcome::Stayed, StartRefusedReason(*end.notStarted),
                         {std::string(StartRefusedKey), *end.notStarted});
    }
    // From here the first match decides. A reported move comes first, so a mover killed after
    // reporting it still counts as having moved the file.
    const MoveOutcome outcome = ReadMoveReport(end.report.value_or(""));
    if (!outcome.moved.empty()) {
        HistoryEvent back = BackEvent(run, moved, Outcome::Moved, std::string(MovedBackReason),
                                      {std::string(MovedBackKey), {}});
        if (const auto stamp = outcome.stamps.find(PlacedName(moved));
            stamp != outcome.stamps.end()) {
            back.stamp = stamp->second;
        }
        return back;
    }
    if (!outcome.notMoved.empty()) {
        const NotMoved& stayed = outcome.notMoved.front();
        return BackEvent(run, moved, Outcome::Stayed, stayed.reason.Text(), stayed.reason.Key());
    }
    if (!outcome.error.Empty()) {
        return BackEvent(run, moved, Outcome::Stayed, outcome.error.Text(), outcome.error.Key());
    }
    if (!outcome.waiting.Empty()) {
        return BackEvent(run, moved, Outcome::Stayed, outcome.waiting.Text(),
                         outcome.waiting.Key());
    }
    // Asked after the report, whose own reason says more than a signal number.
    if (end.killedBy != 0) {
        return BackEvent(run, moved, Outcome::Stayed,
                         "the mover was killed by signal " + std::to_string(end.killedBy) + ".",
                         {std::string(MoverKilledKey), "signal " + std::to_string(end.killedBy)});
    }
    // A mover that found no such file reports nothing.
    return BackEvent(run, moved, Outcome::Stayed, std::string(GoneSinceMovedReason),
                     {std::string(GoneSinceMovedKey), {}});
}

// Starts the next file's mover; a file whose mover cannot start is told at once and the
// one after it tried.
void StartNext(const std::shared_ptr<Run>& run) {
    while (run->next < run->moved.size()) {
        const HistoryEvent& moved = run->moved[run->next++];
        const std::optional<std::string> parameters =
            MoveParameters(Task{PlacedName(moved), moved.to, moved.from});
        if (!parameters) {
            run->each(BackEvent(*run, moved, Outcome::Stayed, std::string(NoMoveBackReason),
                                {std::string(NoMoveKey), {}}));
            continue;
        }
        // `moved` may be captured by reference because `run` is captured too and its vector is not
        // changed once the walk began. The stamp is read without a check, since `MoveBack` kept
        // just the events that `CanMoveBack` accepts.
        const bool started = run->start(*parameters, *moved.stamp,
                                        moved.movedAs.empty() ? std::string() : moved.file,
                                        [run, &moved](MoveEnd end) {
                                            run->each(EventOfReport(*run, moved, end));
                                            StartNext(run);
                                        });
        if (started) {
            // The walk goes on from the end callback; looping on here would run two movers at
            // once.
            return;
        }
        run->each(BackEvent(*run, moved, Outcome::Stayed, std::string(NotStartedReason),
                            {std::string(NotStartedKey), {}}));
    }
    // Also reached at once when no event was left to move back.
    run->done();
}

}  // namespace

bool CanMoveBack(const HistoryEvent& event) {
    return event.outcome == Outcome::Moved && event.stamp.has_value() && !event.file.empty();
}

void MoveBack(std::vector<HistoryEvent> moved, MoveBackStarter start,
              std::function<void(HistoryEvent back)> each, std::function<void()> done) {
    std::erase_if(moved, [](const HistoryEvent& event) { return !CanMoveBack(event); });
    auto run = std::make_shared<Run>(Run{std::move(moved), 0, HistoryTimeNow(), std::move(start),
                                         std::move(each), std::move(done)});
    StartNext(run);
}

}  // namespace tavrel
