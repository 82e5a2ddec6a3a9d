#include "NextPassPreview.h"

#include <memory>
#include <mutex>

namespace tavrel {

namespace {

struct Answers {
    std::mutex mutex;
    std::vector<std::vector<HistoryEvent>> byTask;
    std::size_t left = 0;
    std::function<void(std::vector<HistoryEvent>)> done;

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
    answers->left = tasks.size();
    answers->done = std::move(done);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        HistoryEvent task = TaskEvent(tasks[i].slot, tasks[i].task);
        const std::optional<std::string> parameters = MoveParameters(tasks[i].task);
        const auto unforeseen = [&](Outcome outcome, const char* reason) {
            task.outcome = outcome;
            task.reason = reason;
            answers->Give(i, {task});
        };
        if (!parameters) {
            unforeseen(Outcome::Skipped, "this task would get no move.");
            continue;
        }
        const bool started = start(*parameters, MoveMode::Preview, [answers, i, task](MoveEnd end) {
            answers->Give(i, EventsOfReport(task, end.report.value_or(""), end.killedBy));
        });
        if (!started) {
            unforeseen(Outcome::NotStarted, "no mover could be started to foresee this task.");
        }
    }
}

}  // namespace tavrel
