#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DiskFixture.h"
#include "HeldMover.h"
#include "NoiseContent.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using MoveOnDisk = DiskFixture;

std::chrono::nanoseconds ModificationTime(const fs::path& file) {
    struct stat status {};
    stat(file.c_str(), &status);
    return std::chrono::seconds(status.st_mtim.tv_sec) +
           std::chrono::nanoseconds(status.st_mtim.tv_nsec);
}

// Files of every size that matters (none, less than a block, more than a copy's first
// chunk, an odd size) arrive whole, with their modification time as far as the disk keeps
// one, and nothing else of the mover's stays behind; the report names every move.
TEST_P(MoveOnDisk, EveryFileArrivesWholeAndIsReported) {
    const struct {
        const char* name;
        std::size_t size;
    } files[] = {
        {"empty.mp4", 0},
        {"clip 1.mp4", 1000},
        {"clip 2.mp4", 200 * 1024 + 3},
        {"A long name, with blanks and commas.mp4", 3 * 1024 * 1024 + 1},
    };
    for (const Way& way : Ways()) {
        SCOPED_TRACE(way.name);
        std::vector<std::chrono::nanoseconds> times;
        for (unsigned i = 0; i < std::size(files); ++i) {
            WriteFile(way.from / files[i].name, NoiseContent(files[i].size, i + 1));
            times.push_back(ModificationTime(way.from / files[i].name));
        }

        const ReportedRun run =
            RunReported(ReportingMover(GetParam(), MoveParameters(way.from, "*.mp4", way.to)));

        EXPECT_EQ(run.exitCode, 0) << Readable(run.report);
        std::set<std::string> names;
        for (const auto& file : files) {
            names.insert(file.name);
        }
        EXPECT_EQ(std::set<std::string>(run.outcome.moved.begin(), run.outcome.moved.end()), names)
            << Readable(run.report);
        for (unsigned i = 0; i < std::size(files); ++i) {
            SCOPED_TRACE(files[i].name);
            EXPECT_FALSE(fs::exists(way.from / files[i].name));
            EXPECT_TRUE(ReadFile(way.to / files[i].name) == NoiseContent(files[i].size, i + 1));
            const auto shift = ModificationTime(way.to / files[i].name) - times[i];
            EXPECT_LE(shift < shift.zero() ? -shift : shift, TimeStep(GetParam()))
                << "the modification time moved by " << shift.count() << " ns";
        }
        EXPECT_EQ(Leftovers(way.from), std::set<std::string>());
        EXPECT_EQ(Leftovers(way.to), std::set<std::string>());
        EXPECT_EQ(Journals(), std::set<std::string>());
    }
}

// A file whose name the target folder already holds stays, and so does the file there,
// both unchanged. Memory cards and sticks compare names without regard to case (FAT,
// exFAT): there a name taken in other letters is taken too, never replaced.
TEST_P(MoveOnDisk, ATakenNameReplacesNothing) {
    const struct {
        const char* name;
        const char* there;  // the file the target already holds
        bool takenEverywhere;
    } cases[] = {
        {"clip.mp4", "clip.mp4", true},
        {"clip.mp4", "CLIP.MP4", false},
    };
    for (const Way& way : Ways()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way.name + ", " + c.there + " in the target");
            Clear({way.from, way.to});
            WriteFile(way.from / c.name, "the source's");
            WriteFile(way.to / c.there, "the target's");

            const ReportedRun run =
                RunReported(ReportingMover(GetParam(), MoveParameters(way.from, "*.mp4", way.to)));

            EXPECT_EQ(ReadFile(way.to / c.there), "the target's") << Readable(run.report);
            if (fs::exists(way.from / c.name)) {
                EXPECT_EQ(ReadFile(way.from / c.name), "the source's");
                ASSERT_EQ(run.outcome.notMoved.size(), 1u) << Readable(run.report);
                EXPECT_EQ(run.outcome.notMoved[0].reason.key, "TargetExists");
            } else {
                EXPECT_FALSE(c.takenEverywhere) << Readable(run.report);
                EXPECT_EQ(run.outcome.moved, std::vector<std::string>{c.name});
                EXPECT_EQ(ReadFile(way.to / c.name), "the source's");
            }
            EXPECT_EQ(Leftovers(way.from), std::set<std::string>());
            EXPECT_EQ(Leftovers(way.to), std::set<std::string>());
            EXPECT_EQ(Journals(), std::set<std::string>());
        }
    }
}

// A file that another program of this computer has open on the disk stays, and moves at
// the first pass after it was closed.
TEST_P(MoveOnDisk, AFileHeldOpenStaysUntilClosed) {
    for (const Way& way : Ways()) {
        for (const int flags : {O_RDONLY, O_WRONLY}) {
            SCOPED_TRACE(way.name + (flags == O_RDONLY ? ", open for reading" : ", for writing"));
            Clear({way.from, way.to});
            const fs::path file = way.from / "clip.mp4";
            WriteFile(file, "clip");
            const std::string parameters = MoveParameters(way.from, "*.mp4", way.to);
            {
                const UniqueFd open(::open(file.c_str(), flags | O_CLOEXEC));
                ASSERT_TRUE(open);

                const ReportedRun held = RunReported(ReportingMover(GetParam(), parameters));

                EXPECT_EQ(ReadFile(file), "clip") << Readable(held.report);
                EXPECT_FALSE(fs::exists(way.to / "clip.mp4"));
                ASSERT_EQ(held.outcome.notMoved.size(), 1u) << Readable(held.report);
                EXPECT_EQ(held.outcome.notMoved[0].reason.key, "InUse");
            }
            const ReportedRun closed = RunReported(ReportingMover(GetParam(), parameters));

            EXPECT_EQ(closed.outcome.moved, std::vector<std::string>{"clip.mp4"})
                << Readable(closed.report);
            EXPECT_EQ(ReadFile(way.to / "clip.mp4"), "clip");
            EXPECT_EQ(Leftovers(way.from), std::set<std::string>());
            EXPECT_EQ(Leftovers(way.to), std::set<std::string>());
        }
    }
}

// A file on a network share that another computer writes while it is moved (here: the
// server itself, through the folder it serves) is never lost: what was written goes on
// existing in the source or arrives in the target. The mover's lease is granted by this
// computer and sees only its own programs, so the change must be seen some other way.
TEST_P(MoveOnDisk, AFileChangedOnTheServerWhileMovedIsNeverLost) {
    const char* served = std::getenv("TAVREL_TEST_SFTP_SERVED");
    if (GetParam() != "sftp" || served == nullptr) {
        GTEST_SKIP() << "only a share whose server-side folder TAVREL_TEST_SFTP_SERVED names";
    }
    if (!HeldMover::Possible()) {
        GTEST_SKIP() << "strace is needed to hold the mover while the server writes";
    }
    const Way way = Ways()[1];  // from the share
    const fs::path onServer = fs::path(served) / way.from.lexically_relative(*MountedDisk("sftp"));
    ASSERT_TRUE(fs::is_directory(onServer)) << onServer;
    const std::string first = NoiseContent(100000, 1), more = NoiseContent(50000, 2);
    WriteFile(onServer / "clip.mp4", first);
    const fs::path target = fs::canonical(way.to);
    {
        // Held as it flushes its copy, before it removes the source.
        HeldMover mover(ReportingMover(GetParam(), MoveParameters(way.from, "*.mp4", way.to)),
                        {"syncfs:delay_enter=2000000"}, {});
        ASSERT_TRUE(mover.WaitUntilHeldIn({SYS_syncfs}, target)) << "the mover did not copy";
        std::ofstream(onServer / "clip.mp4", std::ios::binary | std::ios::app) << more;
    }

    const std::string inSource =
        fs::exists(onServer / "clip.mp4") ? ReadFile(onServer / "clip.mp4") : "";
    const std::string inTarget =
        fs::exists(way.to / "clip.mp4") ? ReadFile(way.to / "clip.mp4") : "";
    EXPECT_TRUE(inSource == first + more || inTarget == first + more)
        << "the source holds " << inSource.size() << " bytes, the target " << inTarget.size()
        << " of the " << first.size() + more.size() << " written";
}

INSTANTIATE_TEST_SUITE_P(Disks, MoveOnDisk, ::testing::ValuesIn(DiskNames), DiskTestName);

}  // namespace
}  // namespace tavrel::testing
