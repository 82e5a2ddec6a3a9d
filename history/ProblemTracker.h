#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// Keeps a problem that comes back at every pass (the same file staying for the same
// reason, once a second with a short interval) from flooding the history: a problem is
// recorded when it first appears, and, when it ends or changes, once more with how often
// it came back meanwhile.
class ProblemTracker {
  public:
    // The events worth recording out of what one run of a task reported (all of them
    // events of that task): every move, every problem that is new or changed, and a
    // Repeated event for each problem of the task's last runs that came back and is now
    // gone or changed.
    std::vector<HistoryEvent> Filter(const HistoryEvent& task, std::vector<HistoryEvent> run);

  private:
    using TaskKey = std::tuple<int, std::string, std::string, std::string>;
    struct Open {
        HistoryEvent first;
        int repeats = 0;
    };

    std::map<TaskKey, std::map<std::string, Open>> open_;  // by task, then by file
};

}  // namespace tavrel
