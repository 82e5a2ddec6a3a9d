#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FolderPairs.h"
#include "InterpreterRun.h"
#include "NoiseContent.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 300;
constexpr int Rounds = 8;

std::string Name(int index) {
    return "photo " + std::to_string(index) + (index % 2 == 0 ? ".jpg" : ".txt");
}

// What one mover printed, read from its own pipe.
class Mover {
  public:
    explicit Mover(const std::string& parameters) {
        if (pipe2(fds_, O_CLOEXEC) == 0) {
            pid_ = StartInterpreter(parameters, fds_[1]);
            close(fds_[1]);
        }
    }
    std::string Finish() { return CollectOutput(pid_, fds_[0]).output; }

  private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
};

bool OnlySummaries(const std::string& output) {
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        if (!line.ends_with("file(s) moved.") &&
            line != "The system cannot find the file specified.") {
            return false;
        }
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return true;
}

using OverlappingTasks = FolderPairs;

// `*.jpg` to Photos and `*.*` to Misc on one source folder, started at the same moment
// as a pass starts them: whichever goes first, every file ends in exactly one place,
// whole, and neither mover reports a problem that did not happen.
TEST_F(OverlappingTasks, EveryFileEndsInExactlyOnePlace) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const fs::path photos = pair.to / "Photos", misc = pair.to / "Misc";
        fs::create_directory(photos);
        fs::create_directory(misc);
        for (int round = 0; round < Rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int i = 0; i < FileCount; ++i) {
                WriteFile(pair.from / Name(i), NoiseContent(1000 + i, i));
            }
            Mover jpg(MoveParameters(pair.from, "*.jpg", photos));
            Mover all(MoveParameters(pair.from, "*.*", misc));
            const std::string jpgOutput = jpg.Finish(), allOutput = all.Finish();

            EXPECT_TRUE(OnlySummaries(jpgOutput)) << jpgOutput;
            EXPECT_TRUE(OnlySummaries(allOutput)) << allOutput;
            for (int i = 0; i < FileCount; ++i) {
                const bool inPhotos = fs::exists(photos / Name(i));
                const bool inMisc = fs::exists(misc / Name(i));
                ASSERT_NE(inPhotos, inMisc) << Name(i);
                ASSERT_FALSE(fs::exists(pair.from / Name(i))) << Name(i);
                ASSERT_TRUE(ReadFile((inPhotos ? photos : misc) / Name(i)) ==
                            NoiseContent(1000 + i, i))
                    << Name(i) << " is not whole";
            }
            fs::remove_all(photos);
            fs::remove_all(misc);
            fs::create_directory(photos);
            fs::create_directory(misc);
        }
    }
}

// Movers take turns on a source folder; a mover killed in its turn hands the turn on.
TEST_F(OverlappingTasks, AKilledMoverNeverKeepsTheOtherWaiting) {
    const Pair& pair = pairs.front();
    WriteFile(pair.from / "clip.mp4", "clip");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int folder = open(pair.from.c_str(), O_RDONLY | O_DIRECTORY);
        flock(folder, LOCK_EX);
        write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    close(ready[1]);

    Mover waiting(MoveParameters(pair.from, "*.mp4", pair.to));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::exists(pair.from / "clip.mp4")) << "the mover did not wait for its turn";
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);

    EXPECT_EQ(waiting.Finish(), "1 file(s) moved.\n");
    EXPECT_EQ(ReadFile(pair.to / "clip.mp4"), "clip");
}

}  // namespace
}  // namespace tavrel::testing
