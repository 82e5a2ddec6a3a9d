#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FolderPairs.h"
#include "InterpreterRun.h"
#include "NoiseContent.h"
#include "SlowWriter.h"
#include "UniqueFd.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using FilesInUse = FolderPairs;

constexpr const char* InUse = "clip.mp4: another program has it open";

// As on Windows, a file another program holds open is not moved, whatever that program
// does with it, and it moves at the first pass after it was closed.
TEST_F(FilesInUse, AFileHeldOpenStaysAndMovesOnceClosed) {
    const struct {
        const char* name;
        int flags;
    } holders[] = {{"open for writing", O_WRONLY}, {"open for reading", O_RDONLY}};
    for (const Pair& pair : pairs) {
        for (const auto& holder : holders) {
            SCOPED_TRACE(pair.name + ", " + holder.name);
            const fs::path file = pair.from / "clip.mp4";
            WriteFile(file, "clip");
            const std::string parameters = MoveParameters(pair.from, "*.mp4", pair.to);
            {
                const UniqueFd open(::open(file.c_str(), holder.flags | O_CLOEXEC));
                ASSERT_TRUE(open);

                const InterpreterResult held = RunInterpreter(parameters);

                EXPECT_EQ(held.exitCode, 1);
                EXPECT_NE(held.output.find(InUse), std::string::npos) << held.output;
                EXPECT_EQ(ReadFile(file), "clip");
                EXPECT_FALSE(fs::exists(pair.to / "clip.mp4"));
                EXPECT_FALSE(HasLeftovers(pair.to));
            }
            const InterpreterResult closed = RunInterpreter(parameters);

            EXPECT_EQ(closed.output, "1 file(s) moved.\n");
            EXPECT_EQ(ReadFile(pair.to / "clip.mp4"), "clip");
            fs::remove(pair.to / "clip.mp4");
        }
    }
}

// Movers run again and again while a file is written slowly, growing or filled in at its
// full size: every run must leave it whole in the source, and the run after the writer
// closed it puts it whole into the target.
TEST_F(FilesInUse, ASlowlyWrittenFileArrivesWholeOrStaysWhole) {
    const std::string content = NoiseContent(4 * 1024 * 1024, 11);
    for (const Pair& pair : pairs) {
        for (const bool preSized : {false, true}) {
            SCOPED_TRACE(pair.name + (preSized ? ", pre-sized" : ", growing"));
            const std::string parameters = MoveParameters(pair.from, "*.mp4", pair.to);
            {
                SlowWriter writer(pair.from / "clip.mp4", content, preSized);
                while (!writer.Done()) {
                    const InterpreterResult run = RunInterpreter(parameters);
                    if (fs::exists(pair.to / "clip.mp4")) {
                        ASSERT_TRUE(ReadFile(pair.to / "clip.mp4") == content)
                            << "moved while still written: " << run.output;
                    } else {
                        ASSERT_NE(run.output.find(InUse), std::string::npos) << run.output;
                    }
                }
            }
            RunInterpreter(parameters);

            EXPECT_FALSE(fs::exists(pair.from / "clip.mp4"));
            EXPECT_TRUE(ReadFile(pair.to / "clip.mp4") == content);
            EXPECT_FALSE(HasLeftovers(pair.to));
            fs::remove(pair.to / "clip.mp4");
        }
    }
}

}  // namespace
}  // namespace tavrel::testing
