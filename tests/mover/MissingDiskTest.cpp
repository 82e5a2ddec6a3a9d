#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "InterpreterRun.h"
#include "MissingDisk.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* Fstab =
    "# <file system> <mount point> <type> <options> <dump> <pass>\n"
    "UUID=1234 / ext4 errors=remount-ro 0 1\n"
    "UUID=5678 /mnt/archive ext4 defaults,nofail 0 2\n"
    "LABEL=photos /mnt/my\\040photos ext4 defaults 0 2\n"
    "UUID=9abc none swap sw 0 0\n";

TEST(MissingDisk, TellsAFolderWhoseDiskIsNotMounted) {
    const struct {
        const char* path;
        const char* mounted;  // the mount table's lines beyond the root
        std::optional<std::string> missing;
    } cases[] = {
        {"/mnt/archive/videos", "", "/mnt/archive"},
        {"/mnt/archive", "", "/mnt/archive"},
        {"/mnt/archive/videos", "/dev/sdb1 /mnt/archive ext4 rw 0 0\n", std::nullopt},
        {"/mnt/archived", "", std::nullopt},
        {"/mnt/my photos/2026", "", "/mnt/my photos"},
        {"/mnt/my photos/2026", "/dev/sdc1 /mnt/my\\040photos ext4 rw 0 0\n", std::nullopt},
        {"/media/ann/STICK/DCIM", "", "/media"},
        {"/media/ann/STICK/DCIM", "/dev/sdd1 /media/ann/STICK vfat rw 0 0\n", std::nullopt},
        {"/run/media/ann/CARD", "tmpfs /run tmpfs rw 0 0\n", "/run/media"},
        {"/run/media/ann/CARD/x", "/dev/sde1 /run/media/ann/CARD exfat rw 0 0\n", std::nullopt},
        {"/media", "", std::nullopt},
        {"/home/ann/Videos", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string mounts = std::string("/dev/sda1 / ext4 rw 0 0\n") + c.mounted;

        EXPECT_EQ(MissingDisk(c.path, Fstab, [&] { return mounts; }), c.missing);
    }
}

// The mount table is read only for a folder meant for a disk of its own: most tasks move
// between folders of the home disk, at every pass.
TEST(MissingDisk, ReadsWhatIsMountedOnlyWhenItMatters) {
    int reads = 0;
    const auto mounts = [&] {
        ++reads;
        return std::string("/dev/sda1 / ext4 rw 0 0\n");
    };

    EXPECT_EQ(MissingDisk("/home/ann/Videos", Fstab, mounts), std::nullopt);
    EXPECT_EQ(reads, 0);
}

// A stick's folder under /media that is there while the stick is not: nothing moves.
TEST(MissingDisk, TheMoverMovesNothingOntoTheSystemDiskInstead) {
    if (geteuid() != 0 || !fs::is_directory("/media")) {
        GTEST_SKIP() << "only root can make a folder under /media";
    }
    std::string stick = "/media/tavrel-test-XXXXXX";
    ASSERT_NE(mkdtemp(stick.data()), nullptr);
    fs::create_directory(fs::path(stick) / "DCIM");
    TemporaryFolder source;
    WriteFile(source / "clip.mp4", "clip");

    const InterpreterResult result =
        RunInterpreter(MoveParameters(source.path().string(), "*.mp4", stick + "/DCIM"));

    EXPECT_NE(result.output.find("that disk is not mounted now"), std::string::npos)
        << result.output;
    EXPECT_TRUE(fs::exists(source / "clip.mp4"));
    EXPECT_FALSE(fs::exists(fs::path(stick) / "DCIM" / "clip.mp4"));
    fs::remove_all(stick);
}

}  // namespace
}  // namespace tavrel::testing
