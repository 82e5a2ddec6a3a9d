#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {

// Calls `work` once with each index below `count`, on up to `threads` threads, this one
// among them; each thread takes the next index not yet taken, so a slow item holds up no
// other. A thread the system will not give leaves its share to those that run.
template <typename Work>
void SplitWork(std::size_t count, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t) {
        try {
            helpers.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    take();
    std::ranges::for_each(helpers, [](std::thread& helper) { helper.join(); });
}

}  // namespace tavrel
