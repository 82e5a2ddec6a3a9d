/*
 * Asks a mover in preview mode about each task and joins the answers into one list in task order.
 * `PreviewNextPass` starts the movers without waiting for their answers; each answer goes into the
 * shared `Answers` at its task's index, from a callback or straight from the loop when no mover
 * runs. The last answer joins the lists, settles files that two tasks claim and calls `done`.
 */
#include "NextPassPreview.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "ReasonKinds.h"

namespace tavrel {

namespace {

// A folder as tasks name it, with or without a separator at its end.
std::string_view FolderKey(std::string_view folder) {
    // One character is kept, so the root "/" stays "/", while "/in//" becomes "/in".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.remove_suffix(1);
    }
    return folder;
}

// Tasks that take files from one folder take turns in the pass, the first in table order
// first: a file that two of them match moves with the first, and the others find it gone.
void LeaveToTheFirstTask(std::vector<HistoryEvent>& events) {
    std::map<std::pair<std::string, std::string>, int, std::less<>> firstSlot;
    for (HistoryEvent& event : events) {
        if (event.outcome != Outcome::Moved) {
            continue;
        }
        // The first event to claim a file in a folder stores its slot. With slot 1 taking from
        // "/in" and slot 3 from "/in/", both moving "a.txt", slot 3's event turns to Stayed with
        // the detail "1"; a second event of the same slot is left as it is.
        const auto [first, isFirst] =
            firstSlot.try_emplace({std::string(FolderKey(event.from)), event.file}, event.slot);
        if (!isFirst && first->second != event.slot) {
            event.outcome = Outcome::Stayed;
            event.reason = "task " + std::to_string(first->second) +
                           ", which takes files from the same folder and comes first in the "
                           "pass, moves it.";
            event.key = {std::string(FirstTaskMovesItKey), std::to_string(first->second)};
        }
    }
}

struct Answers {
    std::mutex mutex;
    std::vector<std::vector<HistoryEvent>> byTask;
    std::size_t left = 0;
    std::function<void(std::vector<HistoryEvent>)> done;

    // Has to be called once for each index, as `left` counts calls and not tasks.
    void Give(std::size_t index, std::vector<HistoryEvent> events) {
        std::vector<HistoryEvent> all;
        {
            const std::scoped_lock lock(mutex);
            byTask[index] = std::move(events);
            if (--left > 0) {
                return;
            }
            for (std::vector<HistoryEvent>& task : byTask) {
                all.insert(all.end(), task.begin(), task.end());
            }
        }
        // Outside the lock, so that `done` does not run with the mutex held.
        LeaveToTheFirstTask(all);
        done(std::move(all));
    }
};

}  // namespace

void PreviewNextPass(const std::vector<SlottedTask>& tasks, const PassRecorder::Starter& start,
                     std::function<void(std::vector<HistoryEvent>)> done) {
    if (tasks.empty()) {
        done({});
        return;
    }
    const auto answers = std::make_shared<Answers>();
    answers->byTask.resize(tasks.size());
    // Set to the full count before a mover starts, so that an early answer cannot look like the
    // last one.
    answers->left = tasks.size();
    answers->done = std::move(done);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        HistoryEvent task = TaskEvent(tasks[i].slot, tasks[i].task);
        const std::optional<std::string> parameters = MoveParameters(tasks[i].task);
        const auto unforeseen = [&](Outcome outcome, const char* reason, std::string_view key) {
            task.outcome = outcome;
            task.reason = reason;
            task.key = {std::string(key), {}};
            answers->Give(i, {task});
        };
        if (!parameters) {
            unforeseen(Outcome::Skipped, "this task would get no move.", NoMoveKey);
            continue;
        }
        const MoveRun run(MoveMode::Preview, tasks[i].keepBoth);
        // The callback copies `task` and `i`, as it may run after this turn of the loop has ended.
        const bool started = start(*parameters, run, [answers, i, task](MoveEnd end) {
            if (end.notStarted) {
                HistoryEvent refused = task;
                refused.outcome = Outcome::NotStarted;
                refused.reason = StartRefusedReason(*end.notStarted);
                refused.key = {std::string(StartRefusedKey), *end.notStarted};
                answers->Give(i, {std::move(refused)});
                return;
            }
            answers->Give(i, EventsOfReport(task, end.report.value_or(""), end.killedBy));
        });
        if (!started) {
            unforeseen(Outcome::NotStarted, "no mover could be started to foresee this task.",
                       NotStartedKey);
        }
    }
}

}  // namespace tavrel
