#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InterpreterRun.h"
#include "JournalText.h"
#include "MoveOutcome.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Root = 0;
constexpr uid_t Nobody = 65534;
constexpr const char* JournalName = ".tavrel-journal-4242-0";

// A target folder that anybody may write in, as a shared drop folder is: what others put
// there must never make a mover delete, read without bound, or wait.
class PlantedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != Root) {
            GTEST_SKIP() << "only root can act as two users";
        }
        fs::copy_file(InterpreterPath(), interpreter);
        chmod(temporary.path().c_str(), 0755);
        for (const fs::path& folder : {source, target, elsewhere}) {
            fs::create_directory(folder);
        }
        chmod(target.c_str(), 01777);
    }

    void Own(const fs::path& path, uid_t owner, mode_t mode) {
        ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    TemporaryFolder temporary;
    const std::string interpreter = (temporary / "tavrel-cmd").string();
    const fs::path source = temporary / "source";
    const fs::path target = temporary / "shared drop";
    const fs::path elsewhere = temporary / "home";
};

// A journal is trusted only when it is the mover's own: written by this user, closed to
// others, under one name, and about this very task's source folder. Anything else is left
// alone, and told once about where it is another user's.
TEST_F(PlantedFiles, AJournalNotTheMoversOwnDeletesNothing) {
    const struct {
        const char* what;
        uid_t mover;
        uid_t planter;
        mode_t mode;
        bool secondName;
        bool victimInSource;
        bool told;
    } cases[] = {
        {"another user's, about a file elsewhere, root's mover", Root, Nobody, 0644, false, false,
         true},
        {"another user's, about a file elsewhere, a user's mover", Nobody, Root, 0644, false, false,
         true},
        {"another user's, about the task's own source folder", Root, Nobody, 0600, false, true,
         true},
        {"the mover's user's, open to others", Root, Root, 0644, false, true, true},
        {"the mover's user's, with a second name", Root, Root, 0600, true, true, true},
        {"the mover's user's, about another source folder", Root, Root, 0600, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path victimFolder = c.victimInSource ? source : elsewhere;
        const fs::path victim = victimFolder / "thesis.odt";
        WriteFile(victim, "years of work");
        WriteFile(source / "clip.mp4", "clip");
        Own(source, c.mover, 0755);
        Own(elsewhere, c.mover, 0755);
        Own(victim, c.mover, 0600);
        Own(source / "clip.mp4", c.mover, 0644);
        const fs::path decoy = target / "thesis.odt";
        WriteFile(decoy, "years of work");
        Own(decoy, c.planter, 0644);
        const fs::path journal = target / JournalName;
        WriteFile(journal, JournalText(victimFolder, victim.filename(), victim, decoy));
        Own(journal, c.planter, c.mode);
        if (c.secondName) {
            fs::create_hard_link(journal, temporary / "second name");
        }

        const InterpreterResult result = RunAs(
            c.mover, {interpreter, MoveParameters(source.string(), "*.mp4", target.string())});

        EXPECT_EQ(ReadFile(victim), "years of work") << result.output;
        EXPECT_TRUE(fs::exists(journal));
        EXPECT_TRUE(fs::exists(target / "clip.mp4")) << result.output;
        EXPECT_EQ(result.output.find(std::string(JournalName) + ": ") != std::string::npos, c.told)
            << result.output;
        for (const fs::path& file : {victim, decoy, journal, target / "clip.mp4"}) {
            fs::remove(file);
        }
        fs::remove(temporary / "second name");
    }
}

// A partial copy left by a killed mover is removed by the next; one that is another
// user's, or a second name of some file, or a link, is not a mover's to remove.
TEST_F(PlantedFiles, APartialFileNotTheMoversOwnStays) {
    const fs::path kept = temporary / "kept.odt";
    WriteFile(kept, "kept");
    const fs::path othersPartial = target / ".tavrel-partial-4242-0";
    WriteFile(othersPartial, "another user's");
    Own(othersPartial, Nobody, 0600);
    fs::create_hard_link(kept, target / ".tavrel-partial-4242-1");
    fs::create_symlink(kept, target / ".tavrel-partial-4242-2");
    WriteFile(source / "clip.mp4", "clip");

    const InterpreterResult result =
        RunAs(Root, {interpreter, MoveParameters(source.string(), "*.mp4", target.string())});

    EXPECT_EQ(ReadFile(othersPartial), "another user's");
    EXPECT_EQ(ReadFile(target / ".tavrel-partial-4242-1"), "kept");
    EXPECT_TRUE(fs::is_symlink(target / ".tavrel-partial-4242-2"));
    EXPECT_NE(result.output.find(".tavrel-partial-4242-0: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(".tavrel-partial-4242-1: "), std::string::npos) << result.output;
    EXPECT_TRUE(fs::exists(target / "clip.mp4"));
}

// Thousands of names put there to flood the history are named one by one only up to a
// few, and summed up in one line.
TEST_F(PlantedFiles, AFloodOfPlantedNamesIsSummedUp) {
    constexpr int Planted = 30;
    for (int i = 0; i < Planted; ++i) {
        const fs::path planted = target / (".tavrel-partial-4242-" + std::to_string(i));
        WriteFile(planted, "planted");
        Own(planted, Nobody, 0600);
    }
    WriteFile(source / "clip.mp4", "clip");

    const MoveOutcome outcome =
        ReadMoveReport(RunAs(Root, {interpreter, "--report",
                                    MoveParameters(source.string(), "*.mp4", target.string())})
                           .output);

    EXPECT_EQ(outcome.moved, std::vector<std::string>{"clip.mp4"});
    ASSERT_EQ(outcome.notMoved.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(outcome.notMoved[i].reason.key, "ForeignLeftover");
    }
    EXPECT_EQ(outcome.notMoved[10].reason.Key(), (ReasonKey{"ForeignLeftovers", "19"}));
}

// Read whole, a journal as large as a disk takes all the memory there is.
TEST_F(PlantedFiles, AHugeJournalIsNotRead) {
    WriteFile(source / "clip.mp4", "clip");
    const fs::path journal = target / JournalName;
    WriteFile(journal, "tavrel-journal-1");
    Own(journal, Root, 0600);
    fs::resize_file(journal, std::uintmax_t{4} << 30);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = SpawnProgram(
        {interpreter, MoveParameters(source.string(), "*.mp4", target.string())}, pipeFds[1]);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t length = 0; (length = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(length));
    }
    close(pipeFds[0]);
    struct rusage usage {};
    ASSERT_EQ(wait4(pid, nullptr, 0, &usage), pid);

    EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "kilobytes at most in memory";
    EXPECT_NE(output.find(std::string(JournalName) + ": "), std::string::npos) << output;
    EXPECT_NE(output.find("1 file(s) moved."), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(target / "clip.mp4"));
    EXPECT_TRUE(fs::exists(journal));
}

}  // namespace
}  // namespace tavrel::testing
