#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// Something holding a lock until the test ends.
class HeldLock {
  public:
    HeldLock(const std::filesystem::path& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

// A save run as a second process, so that one that waits is killed rather than hanging.
bool SavesAtOnce(const std::filesystem::path& file) {
    ChildProcess save([&file] { return WriteProfileValue(file, "Interval", "Hour", "07"); });
    return save.EndsWithin(10s) && save.Succeeded();
}

// A mover holds its source folder's lock for its whole run, and a task may move files out
// of the very folder the settings lie in: a save goes on all the same.
TEST(SaveDuringMove, ASaveNeverWaitsForTheFoldersLock) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    WriteFile(file, "[Interval]\nHour=05\n");
    const HeldLock mover(folder.path(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(mover.held());

    EXPECT_TRUE(SavesAtOnce(file));
    EXPECT_EQ(ReadFile(file), "[Interval]\nHour=07\n");
}

// Saves take turns on their temporary file; one another user left in a folder open to all,
// and holds locked, is neither waited for nor written into.
TEST(SaveDuringMove, AnotherUsersTemporaryFileIsLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only an administrator can make a file of another user";
    }
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    const std::filesystem::path planted = folder / ".Config.ini.tavrel-save";
    WriteFile(file, "[Interval]\nHour=05\n");
    WriteFile(planted, "theirs");
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    const HeldLock stranger(planted, O_RDONLY);
    ASSERT_TRUE(stranger.held());

    EXPECT_TRUE(SavesAtOnce(file));
    EXPECT_EQ(ReadFile(file), "[Interval]\nHour=07\n");
    EXPECT_EQ(ReadFile(planted), "theirs");
    struct stat saved {};
    ASSERT_EQ(::stat(file.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, 0u);
}

}  // namespace
}  // namespace tavrel
