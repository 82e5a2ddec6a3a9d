#include "RecentEvents.h"

namespace tavrel {

namespace {

// Events kept until the history file holds them, but never more than this many.
constexpr std::size_t RecentLimit = 20000;

}  // namespace

void RecentEvents::Add(std::uint64_t number, std::vector<HistoryEvent> events,
                       std::uint64_t written) {
    std::size_t kept = events.size();
    for (const auto& [older, batch] : batches_) {
        kept += batch.size();
    }
    while (!batches_.empty() && (batches_.front().first <= written || kept > RecentLimit)) {
        kept -= batches_.front().second.size();
        batches_.pop_front();
    }
    batches_.emplace_back(number, std::move(events));
}

void RecentEvents::Forget(std::uint64_t written) {
    std::erase_if(batches_, [written](const Batch& batch) { return batch.first <= written; });
}

}  // namespace tavrel
