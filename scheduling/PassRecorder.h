#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BackgroundWriter.h"
#include "HistoryEvent.h"
#include "PassTally.h"
#include "ProblemTracker.h"
#include "ShellHelper.h"
#include "TaskTable.h"

namespace tavrel {

// Records every move pass: what each mover reported once it ended (and what killed one
// that did not end by itself), a task that got no move, a mover that could not be started
// and a task whose mover of an earlier pass is still at work, which gets no second one, in
// the history file and on standard output (a terminal or a service's journal). A pass with
// nothing to move is no news and leaves no trace; a problem that comes back at every pass
// is recorded when it appears and when it ends, a file that waits (in use, still being
// written) when its wait begins and should it last too long (ProblemTracker), also across
// restarts. Neither the file nor the output is ever waited for: both are written on
// threads of their own (BackgroundWriter), so a history locked by another program or an
// output nobody reads stops no mover.
class PassRecorder {
  public:
    // Starts one move; the program passes RunReportingCommand.
    using Starter =
        std::function<bool(const std::string& parameters, MoveRun run, MoveEnded ended)>;
    // Told, once all movers of a pass ended, how the pass went and which new problems it
    // recorded; called on whichever thread recorded the pass's last mover.
    using PassEnded = std::function<void(const PassTally& tally)>;
    // Told of the events recorded, as they are recorded and in the history's order, with
    // their number among the history's writes (HistoryWrittenThrough); called on whichever
    // thread recorded them.
    using EventsRecorded =
        std::function<void(std::vector<HistoryEvent> events, std::uint64_t number)>;

    PassRecorder(Starter start, PassEnded ended, EventsRecorded recorded = nullptr,
                 WaitLimit waitLimit = {});
    PassRecorder(const PassRecorder&) = delete;
    PassRecorder& operator=(const PassRecorder&) = delete;
    // Movers still running are recorded all the same, but no longer noticed. What waits to
    // be written to the history is tried once more first.
    ~PassRecorder();

    // The task table's launcher: starts the task's mover and records what it did.
    bool Launch(const TaskLaunch& launch);
    // Records events of no pass (files moved back from the History window) as they are.
    void RecordAsIs(std::vector<HistoryEvent> events);

    // Why the history could not be written the last time, or empty text when it could.
    std::string HistoryProblem() const;
    // Returns once every event recorded so far was written to the history, or tried once more.
    void SettleHistory();
    // The number of the last events recorded that are in the history file, with all before.
    std::uint64_t HistoryWrittenThrough() const;

  private:
    struct Pass {
        int moversLeft = 0;
        PassTally tally;
    };
    // What the movers' ends share with the recorder; it outlives the recorder while a
    // mover still runs.
    using TaskKey = std::tuple<int, std::string, std::string, std::string>;
    struct State {
        explicit State(WaitLimit waitLimit);

        std::mutex mutex;
        PassEnded ended;
        EventsRecorded recorded;
        ProblemTracker tracker;
        bool seeded = false;        // the tracker took up what the history left standing
        std::set<TaskKey> running;  // the tasks whose mover has not ended yet
        BackgroundWriter history;
        BackgroundWriter output;

        void Record(Pass& pass, const HistoryEvent& task, std::vector<HistoryEvent> run);
        // Writes and tells `events`; under the lock.
        void Write(const std::vector<HistoryEvent>& events);
    };

    Starter start_;
    std::shared_ptr<Pass> pass_;  // the pass being launched: the UI thread's only
    std::shared_ptr<State> state_;
};

// The history events of one task's run, out of what its mover reported: a task event
// `task` (time, slot and the task's texts) made into one event per file moved (with its
// stamp), stayed, or waiting (a file in use or still being written), or one for the whole
// task when it moved nothing at all or waited; and one more when a signal (`killedBy`)
// ended the mover before it finished.
std::vector<HistoryEvent> EventsOfReport(const HistoryEvent& task, const std::string& report,
                                         int killedBy = 0);

// The event of a task at the moment it was launched, with no file and no outcome yet.
HistoryEvent TaskEvent(int slot, const Task& task);

}  // namespace tavrel
