/*
 * Runs the mover on real files in one temporary folder and checks exit code, output and what each
 * folder holds afterwards. Most tests fill the source, run one or more moves and then compare both
 * folders, so a file lost, replaced or moved by mistake shows up even when the message is right.
 * Exit code 0 stands for a full success, 1 for a move that left something undone and 2 for a
 * command that was refused. The last test compares a preview with the real move through their
 * parsed reports.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MoveFixture.h"
#include "MoveOutcome.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;
using NameSet = std::set<std::string>;

using MoveWithinFileSystem = MoveFixture;

// The pattern matches in any letter case, so a.MP4 goes along with b.mp4. The hidden file and the
// folder also end in .mp4, yet a wildcard passes over them without a message or a failing exit
// code, which is why the output is compared whole.
TEST_F(MoveWithinFileSystem, MovesMatchingFilesOnlyAndLeavesTheRest) {
    WriteFile(source / "a.MP4", "a");
    WriteFile(source / "b.mp4", "b");
    WriteFile(source / "c.txt", "c");
    WriteFile(source / ".hidden.mp4", "h");
    fs::create_directory(source / "folder.mp4");

    const InterpreterResult result = Move("*.mp4");

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "2 file(s) moved.\n");
    EXPECT_EQ(Names(target), (NameSet{"a.MP4", "b.mp4"}));
    EXPECT_EQ(Names(source), (NameSet{".hidden.mp4", "c.txt", "folder.mp4"}));
    EXPECT_EQ(ReadFile(target / "a.MP4"), "a");
}

// Started from the folder it keeps its settings in, the program's movers are started
// there too: a task that empties that folder must leave the program's own files alone.
TEST_F(MoveWithinFileSystem, NeverMovesTheProgramsOwnSettingsFile) {
    WriteFile(source / "Config.ini", "[Task1]\nFileType=*\n");
    WriteFile(source / "clip.mp4", "clip");
    const CurrentDirectoryScope inSettingsFolder(source);

    // The wildcard run comes first and takes clip.mp4, leaving Config.ini alone for the second
    // run. With a wildcard the settings file is passed over in silence; asked for by name, it is
    // refused with a reason and exit code 1.
    const InterpreterResult all = Move("*");
    const InterpreterResult named = Move("Config.ini");

    EXPECT_EQ(all.output, "1 file(s) moved.\n");
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_NE(named.output.find("Config.ini: one of Tavrel's own files"), std::string::npos)
        << named.output;
    EXPECT_EQ(Names(source), NameSet{"Config.ini"});
    EXPECT_EQ(Names(target), NameSet{"clip.mp4"});
}

TEST_F(MoveWithinFileSystem, NeverReplacesAFileInTheTarget) {
    WriteFile(source / "clip.mp4", "new");
    WriteFile(source / "other.mp4", "other");
    // A name that differs just in letter case is a separate file here, so both stand in the
    // target, and the one spelled exactly alike is what blocks the move.
    WriteFile(target / "CLIP.mp4", "old, differently cased");
    WriteFile(target / "clip.mp4", "old");

    const InterpreterResult result = Move("*.mp4");

    // One blocked file makes the exit code nonzero although other.mp4 still moves: a conflict does
    // not stop the rest.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("clip.mp4: a file of this name is already in the target"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("1 file(s) moved."), std::string::npos);
    EXPECT_EQ(ReadFile(source / "clip.mp4"), "new");
    EXPECT_EQ(ReadFile(target / "clip.mp4"), "old");
    EXPECT_EQ(ReadFile(target / "other.mp4"), "other");
}

// Each case must leave every file where it was and say why.
TEST_F(MoveWithinFileSystem, FolderProblemsMoveNothingAndSaySo) {
    WriteFile(source / "clip.mp4", "clip");
    WriteFile(temporary / "plain file", "");
    fs::create_directory_symlink(source, temporary / "source again");
    struct Case {
        std::string sourceFolder;
        std::string targetFolder;
        std::string message;
    };
    // The last three cases reach one folder by the same path, through a link and with a trailing
    // "."; comparing the paths as text would miss the latter two.
    const Case cases[] = {
        {(temporary / "missing").string(), target.string(), "does not exist"},
        // The Windows interpreter would rename the lone file to the missing name.
        {source.string(), (temporary / "missing").string(), "does not exist"},
        {source.string(), (temporary / "plain file").string(), "is not a folder"},
        {source.string(), source.string(), "same folder"},
        {source.string(), (temporary / "source again").string(), "same folder"},
        {(source / ".").string(), source.string(), "same folder"},
    };
    // The cases share one source file, which works because each must leave it in place for the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceFolder + " -> " + c.targetFolder);
        const InterpreterResult result =
            RunInterpreter(MoveParameters(c.sourceFolder, "clip.mp4", c.targetFolder));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_EQ(Names(source), NameSet{"clip.mp4"});
        EXPECT_EQ(Names(target), NameSet{});
        // A missing target must not be created by the move either.
        EXPECT_FALSE(fs::exists(temporary / "missing"));
    }
}

TEST_F(MoveWithinFileSystem, ReportsWhatMatchedNothingMovable) {
    WriteFile(source / ".secret", "s");
    fs::create_directory(source / "Videos");
    struct Case {
        const char* fileType;
        const char* message;
    };
    // A wildcard that meets just hidden files and folders reports that nothing was found. A name
    // given in full gets the reason instead, spelled as on disk: "videos" finds Videos, and
    // ".SECRET" finds .secret.
    const Case cases[] = {
        {"*.mp4", "The system cannot find the file specified."},
        {"missing.txt", "The system cannot find the file specified."},
        {"*", "The system cannot find the file specified."},
        {"videos", "Videos: not a file"},
        {".SECRET", ".secret: a hidden file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType);
        const InterpreterResult result = Move(c.fileType);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    EXPECT_EQ(Names(source), (NameSet{".secret", "Videos"}));
    EXPECT_EQ(Names(target), NameSet{});
}

// Names that a shell would split, expand or run: all of them are only names here.
TEST_F(MoveWithinFileSystem, MovesNamesWithShellCharactersLiterally) {
    const std::string names[] = {
        "two  spaces.mp4", "Tom & Jerry.mp4",    "it's.mp4",          "100%PATH%.mp4",
        "a;b.mp4",         "$(touch pwned).mp4", "`touch pwned`.mp4", "\"quoted\".mp4",
    };
    const fs::path strangeSource = temporary / "from $(touch pwned) & 'here' %HOME%";
    const fs::path strangeTarget = temporary / "to `touch pwned`; there";
    fs::create_directory(strangeSource);
    fs::create_directory(strangeTarget);
    // A shell that ran one of the touch commands would create "pwned" in the current directory, so
    // that is set to the folder checked at the end.
    const CurrentDirectoryScope insideTemporary(temporary.path());
    for (const std::string& name : names) {
        WriteFile(strangeSource / name, name);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (name.find('"') != std::string::npos) {
            continue;  // a double quote cannot travel inside the quoted form
        }
        const InterpreterResult result =
            RunInterpreter(MoveParameters(strangeSource.string(), name, strangeTarget.string()));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(ReadFile(strangeTarget / name), name);
    }
    // The name with double quotes, skipped above, is the one file left; a wildcard can still reach
    // it, hence exactly one file moved.
    const InterpreterResult rest =
        RunInterpreter(MoveParameters(strangeSource.string(), "*", strangeTarget.string()));
    EXPECT_EQ(rest.output, "1 file(s) moved.\n");
    EXPECT_EQ(Names(strangeSource), NameSet{});
    EXPECT_FALSE(fs::exists(temporary / "pwned"));
}

TEST_F(MoveWithinFileSystem, RefusedCommandsMoveNothing) {
    WriteFile(source / "clip.mp4", "clip");
    const std::string parameters[] = {
        MoveParameters(source.string(), "*", target.string()) + " & touch pwned",
        "cmd.exe /c Move \"" + source.string() + "/*\" \"" + target.string(),
        "cmd.exe /c Copy \"" + source.string() + "/*\" \"" + target.string() + "\"",
    };
    // As above, this puts a "pwned" made by a run command where the last check looks for it.
    const CurrentDirectoryScope insideTemporary(temporary.path());
    for (const std::string& text : parameters) {
        SCOPED_TRACE(text);
        const InterpreterResult result = RunInterpreter(text);
        // Refusal has its own exit code, distinct from the 1 of a move that was attempted and
        // failed.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.output.empty());
    }
    EXPECT_EQ(Names(source), NameSet{"clip.mp4"});
    EXPECT_FALSE(fs::exists(temporary / "pwned"));
}

TEST_F(MoveWithinFileSystem, MovesFromTheCurrentDirectoryWhenGivenRelativeFolders) {
    WriteFile(source / "clip.mp4", "clip");
    const CurrentDirectoryScope insideTemporary(temporary.path());

    // Both relative names are resolved against the directory set above, so the mover must start
    // there.
    const InterpreterResult result = RunInterpreter(MoveParameters("source", "*", "target"));

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(target / "clip.mp4"), "clip");
}

// Many files are renamed on more than one core: the move still does, file by file and in the
// same order, what its preview foresaw, files held open or whose name is taken among them,
// and tells how each moved file looks in the target.
TEST_F(MoveWithinFileSystem, ManyFilesMoveAsTheirPreviewForesaw) {
    // Of the 300 files, 33 are held open (i % 9 == 4) and 38 others find their name taken (i % 7
    // == 3), which leaves 229 with neither. Five numbers, such as 31, fit both conditions and are
    // just held open, because the first branch wins.
    constexpr int Files = 300;
    std::vector<UniqueFd> held;
    // Declared outside the loop so that the descriptors outlast it and the files are still open
    // during both runs.
    for (int i = 0; i < Files; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".mp4";
        // Each file contains its own name, so the checks below can tell if contents were swapped
        // between files.
        WriteFile(source / name, name);
        if (i % 9 == 4) {
            held.emplace_back(open((source / name).c_str(), O_RDONLY | O_CLOEXEC));
        } else if (i % 7 == 3) {
            WriteFile(target / name, "older");
        }
    }
    const std::string parameters = MoveParameters(source.string(), "*.mp4", target.string());

    // The preview has to run first, while the source is still full; it must also leave everything
    // in place, or the move after it would report something else.
    const MoveOutcome foreseen = ReadMoveReport(RunInterpreter(parameters, {"--preview"}).output);
    const MoveOutcome done = ReadMoveReport(RunInterpreter(parameters, {"--report"}).output);

    // Compared as sequences, so a different order fails as well as a different set.
    EXPECT_EQ(done.moved, foreseen.moved);
    // Stops here on unequal counts, since the loop indexes both lists together.
    ASSERT_EQ(done.notMoved.size(), foreseen.notMoved.size());
    for (std::size_t i = 0; i < done.notMoved.size(); ++i) {
        EXPECT_EQ(done.notMoved[i].name, foreseen.notMoved[i].name);
        EXPECT_EQ(done.notMoved[i].reason, foreseen.notMoved[i].reason);
    }
    // No file may drop out of the report: each of the 300 is either moved or named as not moved.
    EXPECT_EQ(done.moved.size() + done.notMoved.size(), static_cast<std::size_t>(Files));
    for (const std::string& name : done.moved) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(source / name));
        EXPECT_EQ(ReadFile(target / name), name);
        struct stat placed {};
        ASSERT_EQ(stat((target / name).c_str(), &placed), 0);
        const auto stamp = done.stamps.find(name);
        ASSERT_NE(stamp, done.stamps.end());
        ASSERT_TRUE(stamp->second.identity);
        // A rename can itself update the change time, so equal values show that the stamp
        // describes the file as it stands in the target, not as it was in the source.
        EXPECT_EQ(stamp->second.identity->inode, placed.st_ino);
        EXPECT_EQ(stamp->second.identity->changeSeconds, placed.st_ctim.tv_sec);
        EXPECT_EQ(stamp->second.identity->changeNanoseconds, placed.st_ctim.tv_nsec);
    }
    // A file reported as not moved must still be in the source with its own contents, whatever the
    // reason was.
    for (const NotMoved& stayed : done.notMoved) {
        EXPECT_EQ(ReadFile(source / stayed.name), stayed.name);
    }
}

}  // namespace
}  // namespace tavrel::testing
