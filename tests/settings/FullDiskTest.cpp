/*
 * Checks that saving settings on a full disk reports failure and leaves the config file unchanged.
 * A small tmpfs is mounted over a temporary folder, the config is written, and a filler file takes
 * the remaining space before each kind of save is tried. Once the filler is removed a save must
 * succeed, which ties the earlier failures to the lack of space. Without root or a working mount
 * the test is skipped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "IniHelper.h"
#include "ProfileFile.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::CurrentDirectoryScope;
using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// A small memory-backed file system mounted over a folder for the test, so that it can
// be filled to the last byte without touching the machine's disks.
class SmallDisk {
  public:
    explicit SmallDisk(const std::filesystem::path& folder) : folder_(folder) {
        mounted_ = ::mount("tavrel-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=256k,mode=0755") == 0;
        // errno is kept at once, since later calls may overwrite it before the skip message is
        // made.
        error_ = mounted_ ? 0 : errno;
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return mounted_; }
    std::string error() const { return std::strerror(error_); }

    // Writes `file` until the disk holds no further byte.
    static void Fill(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string block(4096, 'x');
        // A short or failed write ends the inner loop, and the next size is half as large, from
        // 4096 down to 1, so gaps smaller than a block are filled too.
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    int error_ = 0;
};

struct Save {
    const char* what;
    std::function<bool()> run;
};

TEST(FullDisk, SavesFailAndTheFileStaysAsItWas) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a full disk is made by mounting a small tmpfs, which needs root";
    }
    TemporaryFolder folder;
    // Mounted before the folder is entered and the config written, so that both use the small
    // disk; destroyed before `folder`, so the mount is detached first.
    SmallDisk disk(folder.path());
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
    }
    CurrentDirectoryScope inFolder(folder.path());
    const std::filesystem::path file = folder / ConfigFileName;
    const std::string content =
        "; my tasks\n[Interval]\nHour=01\nMinute=30\nSecond=00\n"
        "[Task1]\nFileType=*.MP4\nFrom=/home/me/Videos\nTo=/media/Archive\n";
    WriteFile(file, content);
    SmallDisk::Fill(folder / "filler");

    // Each returns true only for a stored change. The value of the same length, 02 for 01, must
    // fail too, although overwriting it in place would need no more room.
    const Save saves[] = {
        {"a longer value", [&] { return WriteProfileValue(file, "Task1", "To", "/a/b/c/d"); }},
        {"a value of the same length",
         [&] { return WriteProfileValue(file, "Interval", "Hour", "02"); }},
        {"the interval", [] { return WriteInterval("00", "00", "05"); }},
        {"a new task",
         [] { return AddTask("*.mov", "/src", "/dst").status == AddTaskStatus::Stored; }},
        {"clearing all tasks", [] { return ClearAllTasks(); }},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        EXPECT_FALSE(save.run());
        EXPECT_EQ(ReadFile(file), content);
        // The two entries are the config file and the filler.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  2)
            << "a temporary file was left behind";
    }
    EXPECT_EQ(ReadInterval(), (Interval{"01", "30", "00"}));

    std::filesystem::remove(folder / "filler");
    EXPECT_TRUE(WriteProfileValue(file, "Task1", "To", "/a/b/c/d"));
    EXPECT_EQ(ReadProfileValue(file, "Task1", "To"), "/a/b/c/d");
}

}  // namespace
}  // namespace tavrel
