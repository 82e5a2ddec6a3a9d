#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DiskFixture.h"
#include "KillPoints.h"
#include "NoiseContent.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using KillOnDisk = DiskFixture;

// A few files of their own content each, so a file found anywhere tells whether it is whole.
std::vector<std::string> Names() {
    return {"photo 1.jpg", "photo 2.jpg", "clip 1.mp4", "notes 1.txt", "photo 3.jpg"};
}

std::string Content(std::size_t index) {
    return NoiseContent(1000 + index * 70 * 1024, static_cast<unsigned>(index) + 7);
}

void PutInSource(const fs::path& from) {
    const std::vector<std::string> names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteFile(from / names[i], Content(i));
    }
}

// What the runs into one target reported moving, together.
std::set<std::string> Moved(const std::vector<ReportedRun>& runs) {
    std::set<std::string> moved;
    for (const ReportedRun& run : runs) {
        moved.insert(run.outcome.moved.begin(), run.outcome.moved.end());
    }
    return moved;
}

std::string Reports(const std::vector<ReportedRun>& runs) {
    std::string text;
    for (const ReportedRun& run : runs) {
        text += "\n  run: " + Readable(run.report);
    }
    return text;
}

// What is wrong once the runs after a kill are done, one problem a line; nothing when every
// file is in exactly one of `targets` (none stays in `from`: the runs after the kill moved
// what was left), whole, nothing of the mover's is left under a hidden name, no journal is
// left, and the reports of the runs into each target name every file it holds.
std::string Problems(const fs::path& from, const std::vector<fs::path>& targets,
                     const std::vector<std::vector<ReportedRun>>& runsInto) {
    std::string problems;
    const auto problem = [&](const std::string& text) { problems += "\n  " + text; };
    const std::vector<std::string> names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<std::string> places;
        if (fs::exists(from / names[i])) {
            places.push_back("the source");
            if (ReadFile(from / names[i]) != Content(i)) {
                problem(names[i] + ": not whole in the source");
            }
        }
        for (std::size_t t = 0; t < targets.size(); ++t) {
            const fs::path file = targets[t] / names[i];
            if (!fs::exists(file)) {
                continue;
            }
            places.push_back(targets[t].filename().string());
            if (ReadFile(file) != Content(i)) {
                problem(names[i] + ": not whole in " + targets[t].filename().string() + ", " +
                        std::to_string(fs::file_size(file)) + " bytes of " +
                        std::to_string(Content(i).size()));
            }
            if (Moved(runsInto[t]).count(names[i]) == 0) {
                problem(names[i] + ": in " + targets[t].filename().string() +
                        ", but no report of the runs into it names its move");
            }
        }
        if (places.size() != 1 || places[0] == "the source") {
            std::string where;
            for (const std::string& place : places) {
                where += (where.empty() ? "" : " and ") + place;
            }
            problem(names[i] + ": in " + (where.empty() ? "no folder: lost" : where));
        }
    }
    for (const std::string& name : Leftovers(from)) {
        problem("left in the source: " + name);
    }
    for (const fs::path& target : targets) {
        for (const std::string& name : Leftovers(target)) {
            problem("left in " + target.filename().string() + ": " + name);
        }
    }
    for (const std::string& name : Journals()) {
        problem("a journal left: " + name);
    }
    if (!problems.empty()) {
        std::string reports;
        for (const auto& runs : runsInto) {
            reports += Reports(runs);
        }
        problems += "\n  reports:" + reports;
    }
    return problems;
}

// Killed at each step of its work (copying, flushing, journalling, naming the copy,
// removing the source), a mover's move is finished by the next pass: every file ends in
// exactly one place, whole, with nothing of the mover's left behind, and the reports name
// every move, so the history can tell where each file went.
TEST_P(KillOnDisk, TheNextPassFinishesAMoveKilledAtAnyStep) {
    for (const Way& way : Ways()) {
        SCOPED_TRACE(way.name);
        const std::string parameters = MoveParameters(way.from, "*.*", way.to);
        PutInSource(way.from);
        const std::vector<KillPoint> points =
            KillPoints(ReportingMover(GetParam(), parameters), Names().size(), local.path());
        if (points.empty()) {
            GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
        }
        for (const KillPoint& point : points) {
            SCOPED_TRACE("killed at " + point.Text());
            Clear({way.from, way.to});
            PutInSource(way.from);

            const ReportedRun killed =
                RunReported(KilledAt(point, ReportingMover(GetParam(), parameters)));
            const ReportedRun next = RunReported(ReportingMover(GetParam(), parameters));

            const std::string problems = Problems(way.from, {way.to}, {{killed, next}});
            EXPECT_TRUE(problems.empty()) << problems;
        }
    }
}

// Two tasks on one source folder, `*.jpg` to one folder and `*.*` to another; the first
// is killed at each step of its work and the second runs after it, as in a pass. After the
// next pass every file is in exactly one of the targets, whole, and the reports into each
// name every file it holds.
TEST_P(KillOnDisk, OverlappingTasksEndWithEveryFileInOnePlace) {
    for (const Way& way : Ways()) {
        if (way.from.parent_path() == way.to.parent_path()) {
            continue;  // both targets on the source's disk: no copies, nothing journalled
        }
        SCOPED_TRACE(way.name);
        const fs::path photos = way.to / "Photos", all = way.to / "All";
        const std::string first = MoveParameters(way.from, "*.jpg", photos);
        const std::string second = MoveParameters(way.from, "*.*", all);
        fs::create_directory(photos);
        fs::create_directory(all);
        PutInSource(way.from);
        const std::vector<KillPoint> points =
            KillPoints(ReportingMover(GetParam(), first), Names().size(), local.path());
        if (points.empty()) {
            GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
        }
        for (const KillPoint& point : points) {
            SCOPED_TRACE("first task killed at " + point.Text());
            Clear({way.from, photos, all});
            PutInSource(way.from);

            const ReportedRun killed =
                RunReported(KilledAt(point, ReportingMover(GetParam(), first)));
            const ReportedRun secondAfter = RunReported(ReportingMover(GetParam(), second));
            const ReportedRun firstNext = RunReported(ReportingMover(GetParam(), first));
            const ReportedRun secondNext = RunReported(ReportingMover(GetParam(), second));

            const std::string problems =
                Problems(way.from, {photos, all}, {{killed, firstNext}, {secondAfter, secondNext}});
            EXPECT_TRUE(problems.empty()) << problems;
        }
    }
}

// The system forgets files nobody uses, as it does when memory runs short or when a stick
// is taken out and put back: FUSE file systems (exFAT, FAT, SFTP) then give the same files
// other inode numbers. False where this program may not ask it to (only root may).
bool ForgetUnusedFiles() {
    sync();
    std::ofstream caches("/proc/sys/vm/drop_caches");
    caches << "2\n";
    caches.flush();
    return caches.good();
}

// Killed once every copy had its name in the target but before any source went, a move
// is finished by the next pass also after the system forgot the files in between: a file's
// inode number is not what a FUSE disk keeps, and every file still ends in one place.
TEST_P(KillOnDisk, AKilledMoveIsFinishedAfterTheDiskForgotItsFiles) {
    for (const Way& way : Ways()) {
        if (way.from.parent_path() == way.to.parent_path()) {
            continue;  // within the disk: a rename, nothing journalled
        }
        SCOPED_TRACE(way.name);
        const std::string parameters = MoveParameters(way.from, "*.*", way.to);
        PutInSource(way.from);
        const std::vector<KillPoint> points =
            KillPoints(ReportingMover(GetParam(), parameters), Names().size(), local.path());
        if (points.empty()) {
            GTEST_SKIP() << "strace is needed to kill the mover at a chosen system call";
        }
        // The flush of the target folder once the copies have their names; the sources
        // are removed next.
        const auto flush = std::find_if(points.begin(), points.end(), [](const KillPoint& point) {
            return point.call == "fsync";
        });
        ASSERT_NE(flush, points.end()) << "the mover flushed no folder";
        Clear({way.from, way.to});
        PutInSource(way.from);

        const ReportedRun killed =
            RunReported(KilledAt(*flush, ReportingMover(GetParam(), parameters)));
        if (!ForgetUnusedFiles()) {
            GTEST_SKIP() << "the system did not let this program make it forget unused files "
                            "(only root may, and not in every container)";
        }
        const ReportedRun next = RunReported(ReportingMover(GetParam(), parameters));

        const std::string problems = Problems(way.from, {way.to}, {{killed, next}});
        EXPECT_TRUE(problems.empty()) << problems;
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, KillOnDisk, ::testing::ValuesIn(DiskNames), DiskTestName);

}  // namespace
}  // namespace tavrel::testing
