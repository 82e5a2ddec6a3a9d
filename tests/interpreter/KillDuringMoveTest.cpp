#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CrossFileSystemFixture.h"
#include "InterpreterRun.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 60;
constexpr int KillRounds = 12;

// Every file has its own content, so a file found anywhere can be checked to be whole.
std::string Content(int index) {
    const std::size_t size = 4096 + static_cast<std::size_t>(index) * 37 * 1024;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(index)) % 26);
    }
    return bytes;
}

std::string Name(int index) {
    return "file " + std::to_string(index) + ".bin";
}

using KillDuringMove = CrossFileSystemFixture;

// A whole file in the source, in the target or in both, never in neither, and never a
// partial file under a real name: whatever moment the interpreter is killed at.
TEST_F(KillDuringMove, EveryFileStaysWholeSomewhere) {
    const fs::path from = memory / "from";
    const fs::path to = disk / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    std::vector<std::string> contents;
    for (int i = 0; i < FileCount; ++i) {
        contents.push_back(Content(i));
        WriteFile(from / Name(i), contents.back());
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 60000);
    const std::string parameters = MoveParameters(from.string(), "*.bin", to.string());
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

    for (int round = 0; round < KillRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartInterpreter(parameters, devNull);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (int i = 0; i < FileCount; ++i) {
            SCOPED_TRACE(Name(i));
            const bool inSource = fs::exists(from / Name(i));
            const bool inTarget = fs::exists(to / Name(i));
            ASSERT_TRUE(inSource || inTarget);
            if (inSource) {
                ASSERT_EQ(ReadFile(from / Name(i)), contents[i]);
            }
            if (inTarget) {
                ASSERT_EQ(ReadFile(to / Name(i)), contents[i]);
            }
        }
    }
    close(devNull);

    // A run left alone finishes the work and clears what the killed runs left behind.
    RunInterpreter(parameters);
    for (int i = 0; i < FileCount; ++i) {
        SCOPED_TRACE(Name(i));
        EXPECT_EQ(ReadFile(to / Name(i)), contents[i]);
    }
    EXPECT_FALSE(HasPartialFiles(to));
}

}  // namespace
}  // namespace tavrel::testing
