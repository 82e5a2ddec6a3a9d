#pragma once

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>

#include "PassRecorder.h"
#include "ShellHelper.h"

namespace tavrel::testing {

// The real movers, counted as they end: a test waits until a pass's movers have ended and
// what they recorded has reached the windows, never for a while.
class CountedMovers {
  public:
    PassRecorder::Starter Starter() const {
        return [ended = ended_, started = started_](const std::string& parameters, MoveRun run,
                                                    MoveEnded tell) {
            const bool running =
                RunReportingCommand(parameters, run, [ended, tell = std::move(tell)](MoveEnd end) {
                    tell(std::move(end));
                    ++*ended;
                });
            *started += running ? 1 : 0;
            return running;
        };
    }

    // True once every mover started so far has ended.
    bool WaitUntilAllEnded(int milliseconds = 20000) const {
        return WaitUntilEnded(started_->load(), milliseconds);
    }

    // True once `count` movers in all have ended; what they told the windows on the way,
    // posted before, has arrived then.
    bool WaitUntilEnded(int count, int milliseconds = 20000) const {
        const bool ended = QTest::qWaitFor([&] { return ended_->load() >= count; }, milliseconds);
        QCoreApplication::processEvents();
        return ended;
    }

  private:
    std::shared_ptr<std::atomic<int>> ended_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> started_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace tavrel::testing
