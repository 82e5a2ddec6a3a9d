/*
 * Checks that the mover's reason texts and their keys stay in step. The first test turns each
 * sample text into a key, then sends that key through its own text form and back. The second
 * writes a whole outcome as a report and reads it again, once complete and once cut off, so keys
 * are also checked on the path between two processes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "MoveOutcome.h"
#include "MoveReasons.h"
#include "ReasonKeys.h"

namespace tavrel {
namespace {

// Every reason the mover gives reads back as its own key, with the part a reader needs:
// the program tells waits from problems and translates by the key, never by the text.
TEST(ReasonKeys, EveryReasonReadsBackAsItsKey) {
    // Expected details come from strerror, not from literals, so they follow the wording of the C
    // library in use. The copy matters because a later strerror call may overwrite its buffer.
    const std::string denied = std::strerror(EACCES);
    const struct {
        std::string text;
        ReasonKey key;
    } cases[] = {
        {std::string(TargetExistsReason), {"TargetExists", ""}},
        {std::string(HiddenOrSystemReason), {"HiddenOrSystem", ""}},
        {std::string(InUseReason), {"InUse", ""}},
        {std::string(RecentlyChangedReason), {"RecentlyChanged", ""}},
        {std::string(ChangeTimeAheadReason), {"ChangeTimeAhead", ""}},
        {std::string(BusyFolderWaiting), {"BusyFolder", ""}},
        {std::string(ChangedSinceMovedReason), {"ChangedSinceMoved", ""}},
        {SystemReason(EACCES), {"SystemError", denied}},
        {CannotRemoveReason(EROFS), {"CannotRemove", std::strerror(EROFS)}},
        {KeptInBothReason(EIO), {"KeptInBoth", std::strerror(EIO)}},
        {FillReason(PutAsideReasonForm, ".tavrel-removing-7-0-3"),
         {"PutAside", ".tavrel-removing-7-0-3"}},
        {FolderError(FolderRole::Source, "/in \"x\"", ENOENT), {"SourceMissing", ""}},
        {FolderError(FolderRole::Target, "/out", ENOENT), {"TargetMissing", ""}},
        {FolderError(FolderRole::Target, "/out", ENOTDIR), {"TargetNotAFolder", ""}},
        {FolderError(FolderRole::Source, "/in: cannot be opened: x", EACCES),
         {"SourceCannotOpen", denied}},
        {FolderError(FolderRole::Source, "/in", EIO, true),
         {"SourceUnreadable", std::strerror(EIO)}},
        {std::string(SameFolderError), {"SameFolder", ""}},
        {FillReason(DiskNotMountedForm, "/media/stick", "/media/stick/in"),
         {"DiskNotMounted", "/media/stick"}},
        {"a reason of somebody else's", {}},
    };
    // The last row expects an empty key, so an unknown text must yield no key, and that empty key
    // must survive the round trip too.
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(KeyOfReason(text), key) << text;
        EXPECT_EQ(ParseKeyText(KeyText(key)), key) << text;
    }
    const auto keys = MoverReasonKeys();
    // A set drops duplicates, so the sizes match only when no key is listed twice.
    EXPECT_EQ(std::set(keys.begin(), keys.end()).size(), keys.size());
}

// The report carries the keys beside the texts, and a record cut short loses nothing else.
TEST(ReasonKeys, TravelInTheReport) {
    MoveOutcome outcome;
    outcome.waiting = std::string(BusyFolderWaiting);
    outcome.moved = {"a.mp4"};
    outcome.stamps["a.mp4"] = {4, 1765792446, 5, StampIdentity{2049, 131, 1765792447, 6}};
    // The second reason is not one of the mover's, so its key must read back empty.
    outcome.notMoved = {{"b.mp4", SystemReason(ENOSPC)}, {"c.mp4", "elsewhere"}};

    const std::string report = WriteMoveReport(outcome);
    const MoveOutcome read = ReadMoveReport(report);

    EXPECT_EQ(read.waitingKey.key, "BusyFolder");
    EXPECT_EQ(read.stamps, outcome.stamps);
    ASSERT_EQ(read.notMoved.size(), 2u);
    EXPECT_EQ(read.notMoved[0].key, (ReasonKey{"SystemError", std::strerror(ENOSPC)}));
    EXPECT_EQ(read.notMoved[1].key, ReasonKey{});
    // The cut falls just before the first name that stayed, so neither such record is complete,
    // while a.mp4 must still be read.
    const MoveOutcome cut = ReadMoveReport(report.substr(0, report.find("b.mp4")));
    EXPECT_EQ(cut.moved, outcome.moved);
    EXPECT_TRUE(cut.notMoved.empty());
}

}  // namespace
}  // namespace tavrel
