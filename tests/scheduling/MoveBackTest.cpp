/*
 * Drives MoveBack with events of earlier moves and a starter that hands over each mover's report
 * from prepared outcomes before it returns. The callbacks collect what the movers were given and
 * the events that come back, and the checks run once MoveBack has returned.
 */
#include "MoveBack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoveOutcome.h"
#include "MoverReason.h"
#include "ReasonKinds.h"

namespace tavrel {
namespace {

// Without a stamp there is nothing to tell a mover about how the file looked, so such an event
// stands for a file that cannot be moved back.
HistoryEvent Moved(const std::string& file, bool stamped = true) {
    HistoryEvent event{"2026-12-15 09:54:06", 2, "*.jpg", "/camera", "/archive", file,
                       Outcome::Moved,        ""};
    if (stamped) {
        event.stamp = FileStamp{3, 1765792446, 0, std::nullopt};
    }
    return event;
}

// Each file gets a mover of its own, one after the other, told what the file looked like;
// what each reports, or why none could be asked, becomes the file's way back, from the
// target to the source.
TEST(MoveBack, GivesEachFileItsWayBackOneAfterTheOther) {
    struct Started {
        std::string parameters;
        FileStamp unchanged;
    };
    std::vector<Started> started;
    std::vector<HistoryEvent> back;
    bool done = false;
    MoveOutcome movedBack;
    movedBack.moved = {"a.jpg"};
    movedBack.stamps["a.jpg"] = {3, 1765799999, 5, std::nullopt};
    MoveOutcome changed;
    changed.notMoved = {{"b.jpg", MoverReason(ChangedSinceMovedKey)}};
    // One answer for each expected start, in order: a.jpg is moved back, b.jpg has changed,
    // gone.jpg gets an empty outcome, and for d.jpg no mover starts. The other two files use up no
    // answer.
    const std::vector<std::optional<MoveOutcome>> answers = {movedBack, changed, MoveOutcome{},
                                                             std::nullopt};
    MoveBack(
        {Moved("a.jpg"), Moved("b.jpg"), Moved("say \"cheese\".jpg"), Moved("unknown.jpg", false),
         Moved("gone.jpg"), Moved("d.jpg")},
        [&](const std::string& parameters, const FileStamp& unchanged, const std::string& placeAs,
            MoveEnded ended) {
            EXPECT_EQ(placeAs, "");
            // Taken before the push, so that the first start gets answer 0.
            const std::size_t index = started.size();
            started.push_back({parameters, unchanged});
            if (!answers[index]) {
                // Returning false without calling ended means that no mover runs; the file's event
                // then says NotStarted.
                return false;
            }
            // The end arrives while the starter is still running, so MoveBack has to accept a
            // report before it learns that the start succeeded.
            ended({WriteMoveReport(*answers[index]), 0, {}});
            return true;
        },
        [&](HistoryEvent event) { back.push_back(std::move(event)); }, [&] { done = true; });

    EXPECT_TRUE(done);
    // Six files, four starts: a name with quotes cannot stand inside the quoted parameters, and
    // unknown.jpg has no stamp.
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].parameters, "cmd.exe /c Move \"/archive/a.jpg\" \"/camera\"");
    EXPECT_EQ(started[0].unchanged, (FileStamp{3, 1765792446, 0, std::nullopt}));
    // Five events for six files: the name with quotes is told as NoMove, while unknown.jpg gets no
    // event at all. An outcome that names the file neither as moved nor as staying, as for
    // gone.jpg, becomes GoneSinceMoved.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.jpg", "MovedBack"},
        {"b.jpg", "ChangedSinceMoved"},
        {"say \"cheese\".jpg", "NoMove"},
        {"gone.jpg", "GoneSinceMoved"},
        {"d.jpg", "NotStarted"}};
    ASSERT_EQ(back.size(), expected.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].file, expected[i].first);
        EXPECT_EQ(back[i].key.key, expected[i].second) << back[i].file;
        EXPECT_EQ(back[i].outcome, i == 0 ? Outcome::Moved : Outcome::Stayed) << back[i].file;
        EXPECT_EQ(back[i].from, "/archive");
        EXPECT_EQ(back[i].to, "/camera");
        // The time comes from the clock, so the test can only require that all events of one call
        // share it.
        EXPECT_EQ(back[i].time, back[0].time);
    }
    // The stamp is the one reported after the way back (1765799999), not that of the first move
    // (1765792446), so it fits the file as it now lies in the source.
    EXPECT_EQ(back[0].stamp, movedBack.stamps["a.jpg"]);
}

// A clip that moved under a numbered name, its own being taken, goes back from that name to
// its own; the way back names both, as the move did, the other way round.
TEST(MoveBack, AFileMovedUnderANumberedNameGoesBackUnderItsOwn) {
    HistoryEvent moved = Moved("GOPR0001.MP4");
    moved.movedAs = "GOPR0001 (3).MP4";
    MoveOutcome movedBack;
    movedBack.moved = {"GOPR0001 (3).MP4"};
    // The mover knows the file by its name in /archive, so moved, placedAs and stamps all use the
    // numbered name, and its own name appears only as the value here.
    movedBack.placedAs["GOPR0001 (3).MP4"] = "GOPR0001.MP4";
    movedBack.stamps["GOPR0001 (3).MP4"] = {3, 1765799999, 5, std::nullopt};
    std::string parameters, placeAs;
    std::vector<HistoryEvent> back;

    MoveBack(
        {moved},
        [&](const std::string& given, const FileStamp&, const std::string& name, MoveEnded ended) {
            parameters = given;
            placeAs = name;
            ended({WriteMoveReport(movedBack), 0, {}});
            return true;
        },
        [&](HistoryEvent event) { back.push_back(std::move(event)); }, [] {});

    // The parameters name the file as it lies in the archive; the name it is to get travels
    // separately, in placeAs.
    EXPECT_EQ(parameters, "cmd.exe /c Move \"/archive/GOPR0001 (3).MP4\" \"/camera\"");
    EXPECT_EQ(placeAs, "GOPR0001.MP4");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].outcome, Outcome::Moved);
    EXPECT_EQ(back[0].file, "GOPR0001 (3).MP4");
    EXPECT_EQ(back[0].movedAs, "GOPR0001.MP4");
    EXPECT_EQ(back[0].stamp, movedBack.stamps["GOPR0001 (3).MP4"]);
}

}  // namespace
}  // namespace tavrel
