/*
 * Launches the movers of a pass and turns what becomes of each into events for the history,
 * standard output and the listeners. `Launch` is called once per task, index 0 opening a new pass,
 * and each call leads to one `Record`, right away or from the mover's end callback. `Record`
 * counts the outcomes, sends the events through the tracker, hands what is let through to `Write`
 * and reports the pass once its last task is in. The callbacks share ownership of the state, so a
 * mover may end after the recorder is gone.
 */
#include "PassRecorder.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "HistoryFile.h"
#include "MoveOutcome.h"
#include "ReasonKinds.h"

namespace tavrel {

namespace {

constexpr std::string_view NoMoveReason =
    "no source or target folder, or a double quote in a folder or the file type: the task "
    "cannot be handed to the mover safely.";
constexpr std::string_view StillRunningReason =
    "the task's mover of an earlier pass is still at work; this pass leaves the task to it.";
// What standard output keeps for a reader that stopped reading, before the oldest lines
// are left out.
constexpr std::size_t OutputLimitBytes = std::size_t{1} << 20;

HistoryEvent With(HistoryEvent event, std::string file, Outcome outcome, std::string reason,
                  ReasonKey key = {}) {
    event.file = std::move(file);
    event.outcome = outcome;
    event.reason = std::move(reason);
    event.key = std::move(key);
    return event;
}

ReasonKey Key(std::string_view key, std::string detail = {}) {
    return {std::string(key), std::move(detail)};
}

// The signal's name as a user may look it up, and what it says; on Windows the exit code
// the system gave the mover, which names the crash (0xC0000005, an access violation).
std::string SignalText(int signal) {
#ifdef _WIN32
    char code[16];
    // The cast matters, as such a crash code is negative when held in an int. "0x", eight digits
    // and the final zero take 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(signal));
    return "a crash or a forced end (exit code " + std::string(code) + ")";
#else
    // `sigabbrev_np` gives null for a signal it does not know, and the text then falls back to the
    // number.
    const char* name = sigabbrev_np(signal);
    const char* meaning = strsignal(signal);
    return (name ? "SIG" + std::string(name) : "signal " + std::to_string(signal)) +
           (meaning ? " (" + std::string(meaning) + ")" : std::string());
#endif
}

std::string PrintLines(const std::string& lines) {
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
    return {};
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

std::vector<HistoryEvent> EventsOfReport(const HistoryEvent& task, const std::string& report,
                                         int killedBy) {
    // The parts below do not exclude each other: a mover that moved two files, left one and was
    // then killed gives four events, the kill last.
    const MoveOutcome outcome = ReadMoveReport(report);
    std::vector<HistoryEvent> events;
    if (!outcome.error.Empty()) {
        events.push_back(
            With(task, {}, Outcome::Failed, outcome.error.Text(), outcome.error.Key()));
    }
    if (!outcome.waiting.Empty()) {
        events.push_back(
            With(task, {}, Outcome::Waiting, outcome.waiting.Text(), outcome.waiting.Key()));
    }
    for (const std::string& name : outcome.moved) {
        HistoryEvent& moved = events.emplace_back(With(task, name, Outcome::Moved, {}));
        if (const auto stamp = outcome.stamps.find(name); stamp != outcome.stamps.end()) {
            moved.stamp = stamp->second;
        }
        if (const auto placed = outcome.placedAs.find(name); placed != outcome.placedAs.end()) {
            moved.movedAs = placed->second;
        }
    }
    for (const NotMoved& file : outcome.notMoved) {
        events.push_back(With(task, file.name,
                              IsWaitReason(file.reason.key) ? Outcome::Waiting : Outcome::Stayed,
                              file.reason.Text(), file.reason.Key()));
    }
    if (killedBy != 0) {
        const std::string signal = SignalText(killedBy);
        events.push_back(With(task, {}, Outcome::Failed,
                              "the mover was killed by " + signal +
                                  " before it ended: the next pass of the task reports what it "
                                  "moved and tries the rest again.",
                              Key(MoverKilledKey, signal)));
    }
    return events;
}

// The events of a mover that ended: what it reported, or that the system refused to start
// it.
std::vector<HistoryEvent> EventsOfEnd(const HistoryEvent& task, const MoveEnd& end) {
    if (end.notStarted) {
        return {With(task, {}, Outcome::NotStarted, StartRefusedReason(*end.notStarted),
                     Key(StartRefusedKey, *end.notStarted))};
    }
    return EventsOfReport(task, end.report.value_or(""), end.killedBy);
}

PassRecorder::State::State(WaitLimit waitLimit)
    : tracker(waitLimit),
      history(AppendHistoryLines, HistoryLimitBytes),
      output(PrintLines, OutputLimitBytes) {}

PassRecorder::PassRecorder(Starter start, PassEnded ended, EventsRecorded recorded,
                           WaitLimit waitLimit)
    : start_(std::move(start)), state_(std::make_shared<State>(waitLimit)) {
    state_->ended = std::move(ended);
    state_->recorded = std::move(recorded);
}

PassRecorder::~PassRecorder() {
    {
        // `Record` and `Write` call these under the same mutex, so after this block neither is
        // called again. A mover that ends later still gets its events recorded through the state
        // its callback holds.
        const std::scoped_lock lock(state_->mutex);
        state_->ended = nullptr;
        state_->recorded = nullptr;
    }
    state_->history.Settle();
}

bool PassRecorder::Launch(const TaskLaunch& launch) {
    // A new object for each pass: a mover left over from the one before keeps its own `Pass` and
    // counts down there.
    if (launch.index == 0 || !pass_) {
        pass_ = std::make_shared<Pass>();
        // Falls by one in each `Record`. With a count of 3, a skipped task, one still running and
        // one that gets a mover, it goes 3, 2, 1 and reaches 0 when that mover ends.
        pass_->moversLeft = launch.count;
    }
    const HistoryEvent task = TaskEvent(launch.slot, launch.task);
    if (!launch.parameters) {
        state_->Record(
            *pass_, task,
            {With(task, {}, Outcome::Skipped, std::string(NoMoveReason), Key(NoMoveKey))});
        return false;
    }
    // One mover per task at most: movers of a task that outlasts the interval would pile
    // up otherwise, each holding a pipe and memory.
    const TaskKey key{task.slot, task.fileType, task.from, task.to};
    bool stillRunning = false;
    {
        const std::scoped_lock lock(state_->mutex);
        // Looked up and entered in one step, and before the start: a mover may end before `start_`
        // returns, and its callback must find the key to erase.
        stillRunning = !state_->running.insert(key).second;
    }
    if (stillRunning) {
        state_->Record(*pass_, task,
                       {With(task, {}, Outcome::Waiting, std::string(StillRunningReason),
                             Key(StillRunningKey))});
        return false;
    }
    const bool started = start_(*launch.parameters, {MoveMode::Move, launch.keepBoth},
                                [state = state_, pass = pass_, task, key](MoveEnd end) {
                                    {
                                        const std::scoped_lock lock(state->mutex);
                                        state->running.erase(key);
                                    }
                                    state->Record(*pass, task, EventsOfEnd(task, end));
                                });
    if (!started) {
        {
            const std::scoped_lock lock(state_->mutex);
            // Without a mover no end callback takes the key out; left in, it would hold the task
            // back in later passes.
            state_->running.erase(key);
        }
        state_->Record(*pass_, task,
                       {With(task, {}, Outcome::NotStarted, std::string(NotStartedReason),
                             Key(NotStartedKey))});
    }
    return started;
}

std::string PassRecorder::HistoryProblem() const {
    return state_->history.Problem();
}

void PassRecorder::SettleHistory() {
    state_->history.Settle();
}

std::uint64_t PassRecorder::HistoryWrittenThrough() const {
    return state_->history.WrittenThrough();
}

void PassRecorder::RecordAsIs(std::vector<HistoryEvent> events) {
    // Goes past the tracker and the tally, so these events are neither filtered nor counted in a
    // pass.
    const std::scoped_lock lock(state_->mutex);
    state_->Write(events);
}

// Expects the caller to hold the mutex, as both callers do.
void PassRecorder::State::Write(const std::vector<HistoryEvent>& events) {
    if (events.empty()) {
        return;
    }
    std::string lines;
    for (const HistoryEvent& event : events) {
        lines += FormatHistoryLine(event);
    }
    // Comes first, because the next line moves `lines` away.
    const std::uint64_t number = history.Add(lines);
    output.Add(std::move(lines));
    if (recorded) {
        recorded(events, number);
    }
}

void PassRecorder::State::Record(Pass& pass, const HistoryEvent& task,
                                 std::vector<HistoryEvent> run) {
    const std::scoped_lock lock(mutex);
    // Once, before the first pass is recorded: what earlier runs left standing is no news.
    if (!seeded) {
        tracker.Seed(ReadHistory());
        seeded = true;
    }
    for (const HistoryEvent& event : run) {
        // Counted before the filter, which takes `run` over. So the tally covers what the tracker
        // holds back too, while `newProblems` gets just the problems it lets through.
        pass.tally.Count(event.outcome);
    }
    const std::vector<HistoryEvent> recordedEvents = tracker.Filter(task, std::move(run));
    for (const HistoryEvent& event : recordedEvents) {
        if (IsProblem(event.outcome)) {
            pass.tally.newProblems.push_back(event);
        }
    }
    // Ahead of `ended`, so the last task's lines are handed over before the pass is told as
    // finished. An empty list writes nothing, yet the task still counts below.
    Write(recordedEvents);
    // Told under the lock, so that a recorder being destroyed waits for it.
    if (--pass.moversLeft == 0 && ended) {
        ended(pass.tally);
    }
}

}  // namespace tavrel
