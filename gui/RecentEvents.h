#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// Events recorded lately, by their number among the history's writes, kept until the
// history file holds them: a history read while they were on their way misses them.
class RecentEvents {
  public:
    using Batch = std::pair<std::uint64_t, std::vector<HistoryEvent>>;

    // Keeps `events`, numbered `number`, and forgets what the file holds through `written`;
    // never more than a bound, should the file be unwritable for long.
    void Add(std::uint64_t number, std::vector<HistoryEvent> events, std::uint64_t written);
    // Forgets what the file holds through `written`.
    void Forget(std::uint64_t written);

    const std::deque<Batch>& Batches() const { return batches_; }

  private:
    std::deque<Batch> batches_;
};

}  // namespace tavrel
