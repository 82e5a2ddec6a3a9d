/*
 * Checks that a reason's English sentence comes from its key and parts, and that both survive
 * being written and read again, once as key text and once inside a move report. One table drives
 * the sentences and the key text together, and a second test goes over the keys that
 * MoverReasonKeys gives. The report tests write an outcome, read it back whole or cut short, and
 * compare what is left.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MoveOutcome.h"
#include "MoverReason.h"

namespace tavrel {
namespace {

// A reason travels as its key and parts; its English words are made from them alone, word
// for word what the mover has always said (the program's fallback where a language has no
// text, and the history's text).
TEST(MoverReason, SaysItsWordsFromItsKeyAndParts) {
    // The argument after the key is the first part, such as the system's error words or a count,
    // and the next one is the second part, a path. A reason that needs only the path passes {}
    // first, so that the path keeps its place.
    const struct {
        MoverReason reason;
        std::string text;
    } cases[] = {
        {MoverReason(TargetExistsKey),
         "a file of this name is already in the target folder; it stays in the source folder."},
        {MoverReason(HiddenOrSystemKey), "a hidden or system file; it stays where it is."},
        {MoverReason(InUseKey),
         "another program has it open; it stays in the source folder and moves at a later pass "
         "once it is closed."},
        {MoverReason(RecentlyChangedKey),
         "changed in the last 10 seconds (still being written?); it stays in the source folder "
         "and moves at a later pass."},
        {MoverReason(BusyFolderKey),
         "another move has been at work in the source folder for over 5 seconds (another task, "
         "or a run of this one that is not done); these files move at a later pass."},
        {MoverReason(ChangedSinceMovedKey),
         "it changed after it was moved here, or another file took its name (its size, time or "
         "identity differs); it stays where it is."},
        {MoverReason(SystemErrorKey, "Permission denied"),
         "Permission denied; it stays in the source folder."},
        {MoverReason(CannotRemoveKey, "Read-only file system"),
         "the source folder does not let it be removed (Read-only file system), so it is not "
         "copied; it stays in the source folder."},
        {MoverReason(KeptInBothKey, "Input/output error"),
         "copied into the target folder, then: Input/output error; the source folder keeps the "
         "file as well."},
        {MoverReason(PutAsideKey, ".tavrel-removing-7-0-3"),
         "a move that was stopped left it in its folder under the name "
         "\".tavrel-removing-7-0-3\"; it gets its own name back at a later pass, once no other "
         "file has that name."},
        {MoverReason(ForeignLeftoversKey, "19"),
         "named like a file of Tavrel's movers, but not left there by this user's mover; it is "
         "left alone, as are 19 more like it."},
        {MoverReason(FolderLockHeldByKey, "flock, process 12"),
         "another program (flock, process 12) has held the lock of the source folder for over 5 "
         "seconds; these files move at a later pass."},
        {MoverReason(StateFolderKey, "Permission denied", "/home/me/.local/state/tavrel"),
         "Tavrel's private folder for moves under way (/home/me/.local/state/tavrel) cannot be "
         "used (Permission denied), so it is not copied; it stays in the source folder."},
        {MoverReason(SourceMissingKey, {}, "/in \"x\""),
         "The source folder \"/in \"x\"\" does not exist."},
        {MoverReason(TargetNotAFolderKey, {}, "/out"), "The target \"/out\" is not a folder."},
        {MoverReason(SourceCannotOpenKey, "Permission denied", "/in: %1 %p"),
         "The source folder \"/in: %1 %p\" cannot be opened: Permission denied."},
        {MoverReason(TargetUnreadableKey, "Input/output error", "/out"),
         "The target folder \"/out\" cannot be read: Input/output error."},
        {MoverReason(SameFolderKey),
         "The source and the target are the same folder; nothing to move."},
        {MoverReason(DiskNotMountedKey, "/media/stick", "/media/stick/in"),
         "The target folder \"/media/stick/in\" lies where a disk of its own is mounted "
         "(/media/stick), and that disk is not mounted now; nothing is moved, so that nothing "
         "fills the system disk instead."},
        {MoverReason(SourceNotAvailableKey, "/media", "/media/card/DCIM"),
         "The source folder \"/media/card/DCIM\" is on a disk or share that is not there now "
         "(/media); its files move once it is back."},
    };
    for (const auto& [reason, text] : cases) {
        // Parts go into the sentence untouched, even when they look like marks: the folder "/in:
        // %1 %p" must appear just so, and the quotes in "/in "x"" stay as they are.
        EXPECT_EQ(reason.Text(), text) << reason.key;
        // The key text must give back the same parts, also where the first is empty and the second
        // is not, or where a part holds quotes, commas or percent signs.
        EXPECT_EQ(ParseKeyText(KeyText(reason.Key())), reason.Key()) << reason.key;
    }
}

// Every key has words of its own, and no two keys share a name.
TEST(MoverReason, EveryKeyHasItsOwnWords) {
    const auto keys = MoverReasonKeys();
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(std::set(keys.begin(), keys.end()).size(), keys.size());
    std::set<std::string> texts;
    for (const std::string_view key : keys) {
        // The reason is built without parts here, so the words around the parts alone must tell
        // the keys apart.
        const std::string text = MoverReason(key).Text();
        EXPECT_NE(text, key);
        // The second member of insert's result is false when the text is already in the set, which
        // fails the test for the later of two keys that share their words.
        EXPECT_TRUE(texts.insert(text).second) << key;
    }
}

// The report carries each reason's key and parts, and a record cut short loses nothing
// else.
TEST(MoverReason, TravelsInTheReport) {
    MoveOutcome outcome;
    outcome.waiting = MoverReason(BusyFolderKey);
    outcome.moved = {"a.mp4"};
    // This stamp has its optional identity filled in, so the comparison below also covers the
    // identity's trip through the report.
    outcome.stamps["a.mp4"] = {4, 1765792446, 5, StampIdentity{2049, 131, 1765792447, 6}};
    outcome.notMoved = {{"b.mp4", MoverReason(SystemErrorKey, "No space left on device")},
                        {"c.mp4", MoverReason(StateFolderKey, "Permission denied", "/state")}};

    const std::string report = WriteMoveReport(outcome);
    const MoveOutcome read = ReadMoveReport(report);

    EXPECT_EQ(read.waiting, outcome.waiting);
    EXPECT_EQ(read.stamps, outcome.stamps);
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(read.notMoved.size(), 2u);
    // Compared with the literal "SystemError" and not with the constant, so that changing the
    // key's name, which would make stored reasons unreadable under the old name, fails here.
    EXPECT_EQ(read.notMoved[0].reason.Key(), (ReasonKey{"SystemError", "No space left on device"}));
    EXPECT_EQ(read.notMoved[1].reason, outcome.notMoved[1].reason);
    // The cut falls just before the first "b.mp4", so the record of a.mp4 is whole while neither
    // file that stayed has a whole record. If the name were not found, substr would keep the
    // entire report and the check for an empty notMoved would fail.
    const MoveOutcome cut = ReadMoveReport(report.substr(0, report.find("b.mp4")));
    EXPECT_EQ(cut.moved, outcome.moved);
    EXPECT_TRUE(cut.notMoved.empty());
}

TEST(MoveReport, CarriesAMovePutOffToALaterPass) {
    MoveOutcome outcome;
    outcome.waiting = MoverReason(BusyFolderKey);

    const MoveOutcome read = ReadMoveReport(WriteMoveReport(outcome));

    EXPECT_EQ(read.waiting, MoverReason(BusyFolderKey));
    // No file is listed as not moved, yet a reason for waiting alone is enough to make the outcome
    // no success.
    EXPECT_FALSE(read.Succeeded());
}

TEST(MoveReport, LeavesOutARecordCutShort) {
    MoveOutcome outcome;
    outcome.moved = {"a", "b"};
    outcome.notMoved = {{"c", MoverReason(InUseKey)}};
    const std::string whole = WriteMoveReport(outcome);

    // Two characters less than the whole damages only the last record, that of "c". It must be
    // dropped entirely, not read with a shortened reason, while "a" and "b" stay.
    const MoveOutcome cut = ReadMoveReport(whole.substr(0, whole.size() - 2));

    EXPECT_EQ(cut.moved, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cut.notMoved.empty());
}

}  // namespace
}  // namespace tavrel
