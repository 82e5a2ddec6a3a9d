#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tavrel {

// Hands lines to a destination that may be slow or stop for a while (a history file another
// program holds locked, a standard output nobody reads) on a thread of its own, so that
// whoever gives them never waits for it. Lines that could not be written stay for the next
// try, at the next lines or a few seconds later, so nothing is lost while the destination
// comes back; beyond `limit` bytes waiting, the oldest are given up, and said so.
class BackgroundWriter {
  public:
    // Writes whole lines; empty text when written, else why not (nothing was written then).
    using Write = std::function<std::string(const std::string& lines)>;

    BackgroundWriter(Write write, std::size_t limit);
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Never waits: what still waits is tried once more, if the destination lets it in time.
    ~BackgroundWriter();

    // Whole lines, each ending in a line feed. Returns their number among all lines added,
    // which counts up from 1 (WrittenThrough).
    std::uint64_t Add(std::string lines);
    // The number of the last lines added that were written, with all added before them
    // (or given up): lines of a higher number may not be there yet.
    std::uint64_t WrittenThrough() const;
    // Why the lines could not be written the last time, with how many wait or were given
    // up; empty text when everything given so far was written.
    std::string Problem() const;
    // Returns once everything added before was written or tried once more.
    void Settle();

  private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);
    static void TryOnce(Shared& shared, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<Shared> shared_;
};

}  // namespace tavrel
