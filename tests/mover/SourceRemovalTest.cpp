#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CrossFileSystemFixture.h"
#include "HeldMover.h"
#include "JournalText.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

class SourceRemoval : public CrossFileSystemFixture {
  protected:
    void SetUp() override {
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!HeldMover::Possible()) {
            GTEST_SKIP() << "strace is needed to hold the mover at a chosen system call";
        }
        from = memory / "from";
        to = disk / "to";
        fs::create_directory(from);
        fs::create_directory(to);
    }

    fs::path from;
    fs::path to;
};

// Across disks the source is removed after its copy got its name. A download or an editor
// that saves by renaming a new file over the old name in that moment must keep the new
// file: the mover removes only the file it copied, never whatever the name leads to.
TEST_F(SourceRemoval, AFileRenamedOverTheSourceMeanwhileIsKept) {
    WriteFile(from / "clip.mp4", "the old clip");
    WriteFile(from / "clip.tmp", "the new clip");
    // Held where the source's name is taken away: the call that removes it by name, or
    // the one that puts it aside to check it first.
    HeldMover mover(
        MoveParameters(from.string(), "*.mp4", to.string()),
        {"unlinkat:delay_enter=2000000:when=1", "renameat2:delay_enter=2000000:when=2"});
    ASSERT_TRUE(mover.WaitUntilHeldIn({SYS_unlinkat, SYS_renameat2}, from));

    fs::rename(from / "clip.tmp", from / "clip.mp4");
    mover.Wait();

    EXPECT_EQ(ReadFile(from / "clip.mp4"), "the new clip");
    EXPECT_FALSE(HasLeftovers(from));
    EXPECT_FALSE(HasLeftovers(to));
}

// A mover killed while it removed a source or took a copy back leaves that file under a
// name of its own; the next run of the task finds it through the journal and settles it:
// a removal finished once the copy has its name, a copy dropped once the source is sure
// to stay, and any other file given its name back. Nothing stays hidden.
TEST_F(SourceRemoval, TheNextRunSettlesWhatAKilledRemovalPutAside) {
    const std::string journal = ".tavrel-journal-4242-0";
    const std::string removing = ".tavrel-removing-4242-0-0";
    const std::string withdrawn = ".tavrel-withdrawn-4242-0-0";
    const struct {
        const char* what;
        const char* asideFolder;  // "from" or "to"
        bool asideIsJournalled;   // the file put aside is the one the journal names
        bool sourceStays;         // the source is in the source folder under its name
        bool copyPlaced;          // the copy has its name in the target folder
        const char* sourceAfter;  // nullptr: gone
        const char* targetAfter;
    } cases[] = {
        {"killed removing the source", "from", true, false, true, nullptr, "clip"},
        {"killed removing the source, another file put aside", "from", false, false, true,
         "new clip", "clip"},
        {"killed taking the copy back", "to", true, true, false, nullptr, "clip"},
        {"killed taking the copy back, the source gone since", "to", true, false, false, nullptr,
         "clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool inSource = std::string(c.asideFolder) == "from";
        const fs::path source = from / "clip.mp4";
        const fs::path copy = to / "clip.mp4";
        const fs::path aside = inSource ? from / removing : to / withdrawn;
        WriteFile(aside, c.asideIsJournalled ? "clip" : "new clip");
        const fs::path journalled = c.asideIsJournalled ? aside : disk / "old";
        WriteFile(journalled, "clip");
        if (inSource) {
            WriteFile(copy, "clip");
        } else if (c.sourceStays) {
            WriteFile(source, "clip");
        }
        WriteFile(to / journal, JournalText(from, "clip.mp4", inSource ? journalled : source,
                                            inSource ? copy : aside));
        fs::permissions(to / journal, fs::perms::owner_read | fs::perms::owner_write);
        fs::remove(disk / "old");

        const InterpreterResult result =
            RunInterpreter(MoveParameters(from.string(), "*.mp4", to.string()));

        if (c.sourceAfter == nullptr) {
            EXPECT_FALSE(fs::exists(source)) << result.output;
        } else {
            EXPECT_EQ(ReadFile(source), c.sourceAfter) << result.output;
        }
        EXPECT_EQ(ReadFile(copy), c.targetAfter) << result.output;
        EXPECT_FALSE(HasLeftovers(from));
        EXPECT_FALSE(HasLeftovers(to));
        fs::remove(source);
        fs::remove(copy);
    }
}

// A journal an earlier mover left names the copy by its identity alone: the next run
// still finishes that move.
TEST_F(SourceRemoval, AJournalOfAnEarlierMoverIsStillFinished) {
    const fs::path source = from / "clip.mp4";
    const fs::path copy = to / "clip.mp4";
    const fs::path journal = to / ".tavrel-journal-4242-0";
    WriteFile(source, "clip");
    WriteFile(copy, "clip");
    WriteFile(journal, JournalText(from, "clip.mp4", source, copy, false));
    fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write);

    const InterpreterResult result =
        RunInterpreter(MoveParameters(from.string(), "*.mp4", to.string()));

    EXPECT_EQ(result.output, "1 file(s) moved.\n");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFile(copy), "clip");
    EXPECT_FALSE(HasLeftovers(to));
}

}  // namespace
}  // namespace tavrel::testing
