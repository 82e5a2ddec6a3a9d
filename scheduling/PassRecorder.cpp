#include "PassRecorder.h"

#include <cstdio>

#include "HistoryFile.h"
#include "MoveOutcome.h"

namespace tavrel {

namespace {

constexpr std::string_view NoMoveReason =
    "no source or target folder, or a double quote in a folder or the file type: the task "
    "cannot be handed to the mover safely.";
constexpr std::string_view NotStartedReason =
    "the mover could not be started (is tavrel-cmd missing beside the program?).";

HistoryEvent With(HistoryEvent event, std::string file, Outcome outcome, std::string reason) {
    event.file = std::move(file);
    event.outcome = outcome;
    event.reason = std::move(reason);
    return event;
}

}  // namespace

HistoryEvent TaskEvent(int slot, const Task& task) {
    HistoryEvent event;
    event.time = HistoryTimeNow();
    event.slot = slot;
    event.fileType = task.fileType;
    event.from = task.from;
    event.to = task.to;
    return event;
}

std::vector<HistoryEvent> EventsOfReport(const HistoryEvent& task, const std::string& report) {
    const MoveOutcome outcome = ReadMoveReport(report);
    std::vector<HistoryEvent> events;
    if (!outcome.error.empty()) {
        events.push_back(With(task, {}, Outcome::Failed, outcome.error));
    }
    for (const std::string& name : outcome.moved) {
        events.push_back(With(task, name, Outcome::Moved, {}));
    }
    for (const NotMoved& file : outcome.notMoved) {
        events.push_back(With(task, file.name, Outcome::Stayed, file.reason));
    }
    return events;
}

PassRecorder::PassRecorder(Starter start, PassEnded ended)
    : start_(std::move(start)), state_(std::make_shared<State>()) {
    state_->ended = std::move(ended);
}

PassRecorder::~PassRecorder() {
    const std::scoped_lock lock(state_->mutex);
    state_->ended = nullptr;
}

bool PassRecorder::Launch(const TaskLaunch& launch) {
    if (launch.index == 0 || !pass_) {
        pass_ = std::make_shared<Pass>();
        pass_->moversLeft = launch.count;
    }
    const HistoryEvent task = TaskEvent(launch.slot, launch.task);
    if (!launch.parameters) {
        state_->Record(*pass_, task, {With(task, {}, Outcome::Skipped, std::string(NoMoveReason))});
        return false;
    }
    const bool started =
        start_(*launch.parameters, MoveMode::Move,
               [state = state_, pass = pass_, task](std::optional<std::string> report) {
                   state->Record(*pass, task,
                                 report ? EventsOfReport(task, *report)
                                        : std::vector{With(task, {}, Outcome::Started, {})});
               });
    if (!started) {
        state_->Record(*pass_, task,
                       {With(task, {}, Outcome::NotStarted, std::string(NotStartedReason))});
    }
    return started;
}

std::string PassRecorder::HistoryProblem() const {
    const std::scoped_lock lock(state_->mutex);
    return state_->historyProblem;
}

void PassRecorder::State::Record(Pass& pass, const HistoryEvent& task,
                                 std::vector<HistoryEvent> run) {
    const std::scoped_lock lock(mutex);
    for (const HistoryEvent& event : run) {
        pass.tally.Count(event.outcome);
    }
    const std::vector<HistoryEvent> recorded = tracker.Filter(task, std::move(run));
    if (!recorded.empty()) {
        historyProblem = AppendHistory(recorded);
    }
    for (const HistoryEvent& event : recorded) {
        const std::string line = FormatHistoryLine(event);
        std::fwrite(line.data(), 1, line.size(), stdout);
        pass.tally.newProblems += IsProblem(event.outcome) && event.outcome != Outcome::Repeated;
    }
    std::fflush(stdout);
    // Told under the lock, so that a recorder being destroyed waits for it.
    if (--pass.moversLeft == 0 && ended) {
        ended(pass.tally);
    }
}

}  // namespace tavrel
