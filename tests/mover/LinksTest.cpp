#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FolderPairs.h"
#include "InterpreterRun.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

using Links = FolderPairs;

// A moved link would point elsewhere or nowhere (a relative one always breaks), so links
// of every kind stay and are named, with a wildcard as well as by their full name.
TEST_F(Links, StayWhereTheyAreAndAreReported) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "real.mp4", "real");
        fs::create_symlink("real.mp4", pair.from / "relative.mp4");
        fs::create_symlink(pair.from / "real.mp4", pair.from / "absolute.mp4");
        fs::create_directory_symlink(pair.from.parent_path(), pair.from / "folder.mp4");
        fs::create_symlink("missing.mp4", pair.from / "broken.mp4");

        const InterpreterResult all = RunInterpreter(MoveParameters(pair.from, "*.mp4", pair.to));

        EXPECT_EQ(all.exitCode, 1);
        for (const char* link : {"relative.mp4", "absolute.mp4", "folder.mp4", "broken.mp4"}) {
            EXPECT_NE(all.output.find(std::string(link) + ": a link; links are never moved"),
                      std::string::npos)
                << all.output;
            EXPECT_TRUE(fs::is_symlink(pair.from / link)) << link;
            EXPECT_FALSE(fs::exists(fs::symlink_status(pair.to / link))) << link;
        }
        EXPECT_NE(all.output.find("1 file(s) moved."), std::string::npos);
        EXPECT_EQ(ReadFile(pair.to / "real.mp4"), "real");

        const InterpreterResult named =
            RunInterpreter(MoveParameters(pair.from, "relative.mp4", pair.to));
        EXPECT_EQ(named.exitCode, 1);
        EXPECT_NE(named.output.find("relative.mp4: a link"), std::string::npos) << named.output;
    }
}

}  // namespace
}  // namespace tavrel::testing
