#include "BackgroundWriter.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace tavrel {

namespace {

// How long lines that could not be written wait before they are tried again unasked.
constexpr auto RetryInterval = std::chrono::seconds(5);

std::size_t LineCount(const std::string& lines) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

}  // namespace

// Shared with the thread, which may outlive the writer while its destination blocks.
struct BackgroundWriter::Shared {
    Write write;
    std::size_t limit;
    std::mutex mutex;
    std::condition_variable wake;       // lines, a try asked for, or the end
    std::condition_variable settled;    // a try ended
    std::deque<std::string> waiting;    // oldest first; the first `inFlight` are being written
    std::deque<std::uint64_t> numbers;  // of the lines waiting, as Add numbered them
    std::uint64_t added = 0;
    std::size_t inFlight = 0;
    std::size_t waitingBytes = 0;
    std::size_t givenUp = 0;  // lines given up since the last write that succeeded
    std::string problem;
    std::uint64_t asked = 0, tried = 0;  // tries asked for, and the last one ended
    bool ending = false;
    bool threaded = true;

    std::string Describe() const {
        if (problem.empty() && givenUp == 0) {
            return {};
        }
        std::size_t lines = 0;
        for (const std::string& chunk : waiting) {
            lines += LineCount(chunk);
        }
        std::string text = problem;
        if (lines > 0) {
            text += "; " + std::to_string(lines) + " line" + (lines == 1 ? "" : "s") +
                    " wait to be written";
        }
        if (givenUp > 0) {
            text += "; " + std::to_string(givenUp) + " older line" +
                    (givenUp == 1 ? " was" : "s were") + " given up";
        }
        return text;
    }
};

BackgroundWriter::BackgroundWriter(Write write, std::size_t limit)
    : shared_(std::make_shared<Shared>()) {
    shared_->write = std::move(write);
    shared_->limit = limit;
    try {
        std::thread([shared = shared_] { Run(shared); }).detach();
    } catch (const std::system_error&) {
        // Without a thread of its own, lines are written as they come.
        shared_->threaded = false;
    }
}

BackgroundWriter::~BackgroundWriter() {
    const std::scoped_lock lock(shared_->mutex);
    shared_->ending = true;
    ++shared_->asked;
    shared_->wake.notify_all();
}

std::uint64_t BackgroundWriter::Add(std::string lines) {
    std::unique_lock lock(shared_->mutex);
    Shared& shared = *shared_;
    if (lines.empty()) {
        return shared.added;
    }
    const std::uint64_t number = ++shared.added;
    shared.waitingBytes += lines.size();
    shared.waiting.push_back(std::move(lines));
    shared.numbers.push_back(number);
    while (shared.waitingBytes > shared.limit && shared.waiting.size() > shared.inFlight + 1) {
        const auto oldest = static_cast<std::ptrdiff_t>(shared.inFlight);
        shared.givenUp += LineCount(shared.waiting[shared.inFlight]);
        shared.waitingBytes -= shared.waiting[shared.inFlight].size();
        shared.waiting.erase(shared.waiting.begin() + oldest);
        shared.numbers.erase(shared.numbers.begin() + oldest);
    }
    ++shared.asked;
    if (!shared.threaded) {
        TryOnce(shared, lock);
    }
    shared.wake.notify_all();
    return number;
}

std::uint64_t BackgroundWriter::WrittenThrough() const {
    const std::scoped_lock lock(shared_->mutex);
    return shared_->numbers.empty() ? shared_->added : shared_->numbers.front() - 1;
}

std::string BackgroundWriter::Problem() const {
    const std::scoped_lock lock(shared_->mutex);
    return shared_->Describe();
}

void BackgroundWriter::Settle() {
    std::unique_lock lock(shared_->mutex);
    const std::uint64_t asked = ++shared_->asked;
    if (!shared_->threaded) {
        TryOnce(*shared_, lock);
        return;
    }
    shared_->wake.notify_all();
    shared_->settled.wait(lock, [&] { return shared_->tried >= asked; });
}

// Writes everything waiting. The thread lets go of the lock meanwhile, and lines added
// during the write wait for the next try; without a thread, writers take turns on it.
void BackgroundWriter::TryOnce(Shared& shared, std::unique_lock<std::mutex>& lock) {
    const std::uint64_t trying = shared.asked;
    std::string lines;
    for (const std::string& chunk : shared.waiting) {
        lines += chunk;
    }
    shared.inFlight = shared.waiting.size();
    if (shared.threaded) {
        lock.unlock();
    }
    std::string problem = lines.empty() ? std::string() : shared.write(lines);
    if (shared.threaded) {
        lock.lock();
    }
    if (problem.empty()) {
        for (; shared.inFlight > 0; --shared.inFlight) {
            shared.waitingBytes -= shared.waiting.front().size();
            shared.waiting.pop_front();
            shared.numbers.pop_front();
        }
        shared.givenUp = 0;
    }
    shared.inFlight = 0;
    shared.problem = std::move(problem);
    shared.tried = trying;
    shared.settled.notify_all();
}

void BackgroundWriter::Run(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        const bool asked = shared->wake.wait_for(lock, RetryInterval, [&] {
            return shared->asked > shared->tried || (shared->ending && shared->waiting.empty());
        });
        if (shared->ending && shared->waiting.empty()) {
            break;
        }
        if (asked || !shared->waiting.empty()) {
            TryOnce(*shared, lock);
        }
        if (shared->ending && shared->tried >= shared->asked) {
            break;
        }
    }
    shared->tried = shared->asked;
    shared->settled.notify_all();
}

}  // namespace tavrel
