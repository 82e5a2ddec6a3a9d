#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "DrivePairs.h"
#include "MoverProcess.h"
#include "TemporaryFolder.h"
#include "WideText.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using KeepBoth = DrivePairs;

// Camera cards name every card's clips alike: a task that keeps both moves a clip whose name
// is taken under the next free numbered name, never replacing one, on one drive and across
// two, and Move back puts it back under its own name.
TEST_F(KeepBoth, ATakenNameMovesUnderTheNextFreeNumberAndBackUnderItsOwn) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.to / "GOPR0001.MP4", "first card");
        WriteFile(pair.to / "gopr0001 (2).mp4", "second card");
        WriteFile(pair.from / "GOPR0001.MP4", "third card");
        const std::string move = MoveText(pair.from, "*.MP4", pair.to);

        const MoveOutcome foreseen = RunMover(move, L"--preview --keep-both").Outcome();
        const MoveOutcome moved = RunMover(move, L"--report --keep-both").Outcome();

        const std::map<std::string, std::string> numbered = {{"GOPR0001.MP4", "GOPR0001 (3).MP4"}};
        EXPECT_EQ(foreseen.placedAs, numbered);
        EXPECT_EQ(moved.placedAs, numbered);
        EXPECT_EQ(ReadFile(pair.to / "GOPR0001.MP4"), "first card");
        EXPECT_EQ(ReadFile(pair.to / "gopr0001 (2).mp4"), "second card");
        EXPECT_EQ(ReadFile(pair.to / "GOPR0001 (3).MP4"), "third card");
        EXPECT_TRUE(fs::is_empty(pair.from));
        ASSERT_TRUE(moved.stamps.contains("GOPR0001.MP4"));

        const std::wstring stamp =
            Widen(FileStampText(moved.stamps.at("GOPR0001.MP4"))).value_or(L"");
        const MoveOutcome back =
            RunMover(MoveText(pair.to, "GOPR0001 (3).MP4", pair.from),
                     L"--report --if-unchanged " + stamp + L" --as \"GOPR0001.MP4\"")
                .Outcome();
        EXPECT_EQ(back.moved, std::vector<std::string>{"GOPR0001 (3).MP4"});
        EXPECT_EQ(ReadFile(pair.from / "GOPR0001.MP4"), "third card");
        EXPECT_FALSE(fs::exists(pair.to / "GOPR0001 (3).MP4"));
    }
}

// Killed once its copy had its numbered name, before the source was removed, the move is
// finished by the next run under that name, not copied once more under another.
TEST_F(KeepBoth, AKilledMoveIsFinishedUnderTheNumberedName) {
    const Pair& pair = pairs[1];
    WriteFile(pair.to / "clip.mp4", "first card");
    WriteFile(pair.from / "clip.mp4", "second card");
    const std::string move = MoveText(pair.from, "*.mp4", pair.to);
    {
        MoverProcess mover(move, L"--report --keep-both", {}, "placed");
        ASSERT_TRUE(mover.Paused()) << "the mover never placed its copy";
        mover.Kill();
        mover.Finish();
    }
    ASSERT_EQ(ReadFile(pair.to / "clip (2).mp4"), "second card");

    const MoveOutcome next = RunMover(move, L"--report --keep-both").Outcome();

    EXPECT_EQ(next.placedAs, (std::map<std::string, std::string>{{"clip.mp4", "clip (2).mp4"}}));
    EXPECT_FALSE(fs::exists(pair.from / "clip.mp4"));
    EXPECT_FALSE(fs::exists(pair.to / "clip (3).mp4"));
}

}  // namespace
}  // namespace tavrel::testing
