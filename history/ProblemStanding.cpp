/*
 * Keeps the number of the latest event for each task and file, so that Add can tell which one a
 * new event follows up; events must come in order, since each replaces the one before.
 */
#include "ProblemStanding.h"

#include "ReasonKinds.h"

namespace tavrel {

namespace {

std::string ThreadOf(const HistoryEvent& event, const std::string& from, const std::string& to) {
    std::string key = std::to_string(event.slot);
    for (const std::string* part : {&event.fileType, &from, &to, &event.file}) {
        // The zero byte keeps the fields apart: "ab", "c" and "a", "bc" give different keys.
        key += '\0';
        key += *part;
    }
    return key;
}

}  // namespace

ProblemStanding::FollowUp ProblemStanding::Add(const HistoryEvent& event, std::size_t index) {
    FollowUp followUp;
    // A file moved back goes the other way, from the task's target to its source.
    if (event.outcome == Outcome::Moved && event.key.key == MovedBackKey) {
        const auto moved = latest_.find(ThreadOf(event, event.to, event.from));
        if (moved != latest_.end()) {
            followUp.moved = moved->second;
            // Erased, so that a second move back does not find the same move again.
            latest_.erase(moved);
        }
    }
    auto [latest, added] = latest_.try_emplace(ThreadOf(event, event.from, event.to), index);
    if (!added) {
        followUp.earlier = latest->second;
        latest->second = index;
    }
    return followUp;
}

}  // namespace tavrel
