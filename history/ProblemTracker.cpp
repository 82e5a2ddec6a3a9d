#include "ProblemTracker.h"

#include <algorithm>

namespace tavrel {

namespace {

// The problem came back `repeats` times after it was recorded; `now` is when that ended.
HistoryEvent RepeatedEvent(const HistoryEvent& first, int repeats, const std::string& now) {
    HistoryEvent event = first;
    event.time = now;
    event.outcome = Outcome::Repeated;
    event.reason = "at " + std::to_string(repeats) + " more pass" + (repeats == 1 ? "" : "es") +
                   " until now, " + std::string(OutcomeWord(first.outcome)) + ": " + first.reason;
    return event;
}

// News that would come again at every pass, and so wears off like a problem: a problem, a
// move handed to the Windows interpreter, a move put off while another is at work.
bool WearsOff(Outcome outcome) {
    return IsProblem(outcome) || outcome == Outcome::Started || outcome == Outcome::Waiting;
}

}  // namespace

std::vector<HistoryEvent> ProblemTracker::Filter(const HistoryEvent& task,
                                                 std::vector<HistoryEvent> run) {
    std::map<std::string, Open>& open = open_[{task.slot, task.fileType, task.from, task.to}];
    std::map<std::string, Open> stillOpen;
    std::vector<HistoryEvent> recorded;
    // A run that only waited looked at no file: the task's problems are neither gone nor back.
    const bool onlyWaited = !run.empty() && std::ranges::all_of(run, [](const HistoryEvent& event) {
        return event.outcome == Outcome::Waiting;
    });
    // How often news that is no problem came back is no news either.
    const auto closeProblem = [&](const Open& problem) {
        if (problem.repeats > 0 && IsProblem(problem.first.outcome)) {
            recorded.push_back(RepeatedEvent(problem.first, problem.repeats, task.time));
        }
    };
    for (HistoryEvent& event : run) {
        if (!WearsOff(event.outcome)) {
            recorded.push_back(std::move(event));
            continue;
        }
        const auto known = open.find(event.file);
        // A wait is one whoever it waits for (the task's own mover, another one).
        if (known != open.end() && known->second.first.outcome == event.outcome &&
            (known->second.first.reason == event.reason || event.outcome == Outcome::Waiting)) {
            ++known->second.repeats;
            stillOpen.insert(open.extract(known));
            continue;
        }
        if (known != open.end()) {
            closeProblem(known->second);
            open.erase(known);
        }
        stillOpen[event.file] = {event, 0};
        recorded.push_back(std::move(event));
    }
    if (onlyWaited) {
        stillOpen.merge(open);
    }
    for (const auto& [file, problem] : open) {
        closeProblem(problem);
    }
    open = std::move(stillOpen);
    return recorded;
}

}  // namespace tavrel
