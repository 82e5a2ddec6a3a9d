#include "ProblemTracker.h"

#include <algorithm>

#include "MoreLikeIt.h"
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
    // Files recorded by name that come back as they were keep their place among the
    // NamedPerReason of their reason; new ones get what is left.
    std::map<std::string, std::size_t> named;  // by reason group
    for (const HistoryEvent& event : run) {
        const auto known = open.find(event.file);
        if (!event.file.empty() && WearsOff(event.outcome) && known != open.end() &&
            SameNews(known->second.first, event)) {
            ++named[ReasonGroup(known->second.first)];
        }
    }
    struct Beyond {
        HistoryEvent like;  // the first of them
        std::size_t count = 0;
    };
    std::map<std::string, Beyond> beyond;  // files past the bound, by reason group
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
        // Changed: the new news follows the old up, by name whatever the bound, so that
        // the old never seems to stand.
        if (known != open.end()) {
            open.erase(known);
        } else if (!event.file.empty()) {
            const std::string group = ReasonGroup(event);
            if (named[group] >= NamedPerReason) {
                Beyond& more = beyond[group];
                if (more.count++ == 0) {
                    more.like = std::move(event);
                }
                continue;
            }
            ++named[group];
        }
        stillOpen[event.file] = {event};
        recorded.push_back(std::move(event));
    }
    // The files past the bound are one line while any of them is there, however many.
    for (const auto& [group, more] : beyond) {
        HistoryEvent line = MoreLikeIt(more.like, more.count, task.time);
        const auto known = open.find(line.file);
        if (known != open.end() && known->second.first.outcome == line.outcome) {
            ++known->second.passes;
            stillOpen.insert(open.extract(known));
            continue;
        }
        if (known != open.end()) {
            open.erase(known);
        }
        stillOpen[line.file] = {line};
        recorded.push_back(std::move(line));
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
