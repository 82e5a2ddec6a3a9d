#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ProblemStanding.h"
#include "ReasonKinds.h"

namespace tavrel {
namespace {

HistoryEvent Of(const std::string& file, Outcome outcome, const std::string& from = "/in",
                const std::string& to = "/out", const std::string& key = "") {
    return {"2026-12-15 09:54:06", 1, "*.mp4", from, to, file, outcome, "", {key, ""}, {}};
}

// Each event follows up the one before of its task and file, and a file moved back
// follows up its move, which went the other way.
TEST(ProblemStanding, LinksEachEventToTheOneItFollowsUp) {
    const std::vector<HistoryEvent> history = {
        Of("a.mp4", Outcome::Stayed),                             // 0
        Of("b.mp4", Outcome::Moved),                              // 1
        Of("", Outcome::Failed),                                  // 2
        Of("a.mp4", Outcome::Resolved),                           // 3
        Of("b.mp4", Outcome::Moved, "/out", "/in", "MovedBack"),  // 4
        Of("", Outcome::Resolved),                                // 5
        Of("a.mp4", Outcome::Stayed, "/other", "/out"),           // 6: another task
    };
    const std::vector<ProblemStanding::FollowUp> expected = {
        {}, {}, {}, {0, std::nullopt}, {std::nullopt, 1}, {2, std::nullopt}, {},
    };
    ProblemStanding standing;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const ProblemStanding::FollowUp followUp = standing.Add(history[i], i);
        EXPECT_EQ(followUp.earlier, expected[i].earlier) << i;
        EXPECT_EQ(followUp.moved, expected[i].moved) << i;
    }
}

}  // namespace
}  // namespace tavrel
