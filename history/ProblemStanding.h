#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "HistoryEvent.h"

namespace tavrel {

// Which news in a history still stands. Whatever was recorded of a file (or of a whole
// task) is followed up by the next event of the same task and file: its move, the end of
// its problem, another problem, a wait. So a problem stands until something follows it
// up, and a file moved stays in its target until it is moved back.
class ProblemStanding {
  public:
    struct FollowUp {
        std::optional<std::size_t> earlier;  // the event of this task and file before
        std::optional<std::size_t> moved;    // for a file moved back: its move
    };

    // Takes the next event, oldest first, as number `index`.
    FollowUp Add(const HistoryEvent& event, std::size_t index);
    void Clear() { latest_.clear(); }

  private:
    std::unordered_map<std::string, std::size_t> latest_;  // by task and file
};

}  // namespace tavrel
