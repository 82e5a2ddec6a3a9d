#include "ProblemTracker.h"

#include <algorithm>

#include "ReasonKinds.h"

namespace tavrel {

namespace {

// The problem `first` was reported at `passes` passes and is gone at the pass of `now`.
HistoryEvent ResolvedEvent(const HistoryEvent& first, int passes, const std::string& now) {
    HistoryEvent event = first;
    event.time = now;
    event.outcome = Outcome::Resolved;
    event.key = {std::string(ResolvedKey), std::to_string(passes)};
    event.stamp.reset();
    event.reason = "the problem recorded at " + first.time + " has ended " +
                   (passes == 1 ? std::string("at the next pass")
                                : "after " + std::to_string(passes) + " passes") +
                   "; it was: " + first.reason;
    return event;
}

// The wait that began with `first` has lasted `passes` passes until `latest`, past the limit.
HistoryEvent WaitedTooLongEvent(const HistoryEvent& first, int passes, HistoryEvent latest) {
    latest.outcome = Outcome::Stayed;
    latest.reason = "still waiting after " + std::to_string(passes) + " passes since " +
                    first.time + ": " + latest.reason;
    latest.key = {std::string(WaitedTooLongKey), latest.key.key};
    return latest;
}

// News that would come again at every pass, and so wears off: a problem, a wait, a move
// handed to the Windows interpreter.
bool WearsOff(Outcome outcome) {
    return IsProblem(outcome) || outcome == Outcome::Started || outcome == Outcome::Waiting;
}

// A wait is one whatever it waits for (in use, then still being written; the task's own
// mover, then another one); anything else comes back only with the same reason.
bool SameNews(const HistoryEvent& known, const HistoryEvent& event) {
    return known.outcome == event.outcome &&
           (event.outcome == Outcome::Waiting || known.reason == event.reason);
}

}  // namespace

ProblemTracker::ProblemTracker(WaitLimit limit) : limit_(limit) {}

ProblemTracker::TaskKey ProblemTracker::KeyOf(const HistoryEvent& event) {
    return {event.slot, event.fileType, event.from, event.to};
}

bool ProblemTracker::PastTheLimit(const Open& wait, const std::string& now) const {
    const auto began = ParseHistoryTime(wait.first.time);
    const auto latest = ParseHistoryTime(now);
    const auto waited =
        began && latest ? std::chrono::seconds(*latest - *began) : std::chrono::seconds(0);
    return wait.passes > limit_.passes && waited >= limit_.time;
}

void ProblemTracker::Seed(const std::vector<HistoryEvent>& history) {
    std::map<TaskKey, std::map<std::string, const HistoryEvent*>> latest;
    for (const HistoryEvent& event : history) {
        latest[KeyOf(event)][event.file] = &event;
    }
    for (const auto& [task, files] : latest) {
        for (const auto& [file, event] : files) {
            if (!WearsOff(event->outcome)) {
                continue;
            }
            Open standing{*event};
            // A wait told as a problem goes on as that wait, told already.
            if (event->outcome == Outcome::Stayed && event->key.key == WaitedTooLongKey) {
                standing.first.outcome = Outcome::Waiting;
                standing.first.key = {event->key.detail, {}};
                standing.escalated = true;
            }
            open_[task][file] = std::move(standing);
        }
    }
}

std::vector<HistoryEvent> ProblemTracker::Filter(const HistoryEvent& task,
                                                 std::vector<HistoryEvent> run) {
    std::map<std::string, Open>& open = open_[KeyOf(task)];
    std::map<std::string, Open> stillOpen;
    std::vector<HistoryEvent> recorded;
    // A run that only waited for its turn looked at no file: the task's problems are
    // neither gone nor back.
    const bool onlyWaited = !run.empty() && std::ranges::all_of(run, [](const HistoryEvent& event) {
        return event.outcome == Outcome::Waiting && event.file.empty();
    });
    for (HistoryEvent& event : run) {
        if (!WearsOff(event.outcome)) {
            recorded.push_back(std::move(event));
            continue;
        }
        const auto known = open.find(event.file);
        if (known != open.end() && SameNews(known->second.first, event)) {
            Open& same = known->second;
            ++same.passes;
            // A task whose own mover of an earlier pass is still at work is making progress
            // (a long copy): that wait never becomes a problem.
            if (event.outcome == Outcome::Waiting && !same.escalated &&
                event.key.key != StillRunningKey && PastTheLimit(same, task.time)) {
                same.escalated = true;
                event.time = task.time;
                recorded.push_back(WaitedTooLongEvent(same.first, same.passes, std::move(event)));
            }
            stillOpen.insert(open.extract(known));
            continue;
        }
        // Changed: the new news follows the old up.
        if (known != open.end()) {
            open.erase(known);
        }
        stillOpen[event.file] = {event};
        recorded.push_back(std::move(event));
    }
    if (onlyWaited) {
        stillOpen.merge(open);
    }
    for (const auto& [file, gone] : open) {
        if (IsProblem(gone.first.outcome) || gone.escalated) {
            recorded.push_back(ResolvedEvent(gone.first, gone.passes, task.time));
        }
    }
    open = std::move(stillOpen);
    return recorded;
}

}  // namespace tavrel
