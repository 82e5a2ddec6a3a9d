#include "ProblemTracker.h"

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

}  // namespace

std::vector<HistoryEvent> ProblemTracker::Filter(const HistoryEvent& task,
                                                 std::vector<HistoryEvent> run) {
    std::map<std::string, Open>& open = open_[{task.slot, task.fileType, task.from, task.to}];
    std::map<std::string, Open> stillOpen;
    std::vector<HistoryEvent> recorded;
    const auto closeProblem = [&](const Open& problem) {
        if (problem.repeats > 0) {
            recorded.push_back(RepeatedEvent(problem.first, problem.repeats, task.time));
        }
    };
    for (HistoryEvent& event : run) {
        // A move handed to the Windows interpreter is no problem, but as news it wears
        // off like one: it would come again at every pass.
        if (!IsProblem(event.outcome) && event.outcome != Outcome::Started) {
            recorded.push_back(std::move(event));
            continue;
        }
        const auto known = open.find(event.file);
        if (known != open.end() && known->second.first.outcome == event.outcome &&
            known->second.first.reason == event.reason) {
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
    for (const auto& [file, problem] : open) {
        closeProblem(problem);
    }
    open = std::move(stillOpen);
    return recorded;
}

}  // namespace tavrel
