#pragma once

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// How long a file (or a task) may wait for a later pass before the wait is told as a
// problem: longer than both, so that neither a short interval makes a problem of a
// download that takes a minute, nor a long one of a few passes.
struct WaitLimit {
    int passes = 10;
    std::chrono::seconds time{600};
};

// Keeps news that comes back at every pass (the same file staying for the same reason,
// once a second with a short interval) from flooding the history: a problem is recorded
// when it first appears and, when it ends, once more as resolved, with after how many
// passes; a wait is recorded when it begins, and once more, as a problem, should it last
// past the limit. Nor do many files at once flood it: a run records at most NamedPerReason
// files that stay or wait for one reason, and one line (MoreLikeIt) for the rest, which
// stands, and ends, as a file's problem does. So what it keeps is bounded too, whatever
// a run reports.
class ProblemTracker {
  public:
    explicit ProblemTracker(WaitLimit limit = {});

    // Takes up what the history (oldest first) left standing, so that after a restart a
    // problem or wait already recorded is neither recorded nor told again.
    void Seed(const std::vector<HistoryEvent>& history);

    // The events worth recording out of what one run of a task reported (all of them
    // events of that task, `task` giving its time): every move, every problem or wait
    // that is new or changed (NamedPerReason of a reason at most, then how many more), a
    // wait that has just lasted past the limit, and a Resolved event for each problem of
    // the task's last runs that is now gone.
    std::vector<HistoryEvent> Filter(const HistoryEvent& task, std::vector<HistoryEvent> run);

  private:
    using TaskKey = std::tuple<int, std::string, std::string, std::string>;
    struct Open {
        HistoryEvent first;
        int passes = 1;          // how many passes reported it
        bool escalated = false;  // a wait told as a problem, past the limit
    };

    static TaskKey KeyOf(const HistoryEvent& event);
    bool PastTheLimit(const Open& wait, const std::string& now) const;

    WaitLimit limit_;
    std::map<TaskKey, std::map<std::string, Open>> open_;  // by task, then by file
};

}  // namespace tavrel
