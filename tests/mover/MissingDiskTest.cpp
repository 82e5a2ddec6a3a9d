#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "InterpreterRun.h"
#include "MissingDisk.h"
#include "MoveOutcome.h"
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

// The folders named are taken as they are written.
std::string AsWritten(const std::string& point) {
    return point;
}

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

        EXPECT_EQ(MissingDisk(
                      c.path, Fstab, [&] { return mounts; }, AsWritten),
                  c.missing);
    }
}

// mount(8) takes a mount point with doubled or trailing slashes, or "." parts, and mounts
// the disk on that folder: the folder is known as the disk's all the same.
TEST(MissingDisk, KnowsAMountPointHoweverItIsWritten) {
    const char* const written[] = {"/mnt/disk",   "/mnt/disk/",     "//mnt//disk", "/mnt/./disk",
                                   "/mnt/disk//", "///mnt/disk/./", "/mnt/disk/."};
    for (const char* point : written) {
        SCOPED_TRACE(point);
        const std::string fstab = std::string("UUID=1 ") + point + " exfat defaults,nofail 0 2\n";

        EXPECT_EQ(MissingDisk(
                      "/mnt/disk/videos", fstab, [] { return std::string(); }, AsWritten),
                  "/mnt/disk");
        EXPECT_EQ(MissingDisk(
                      "/mnt/disk/videos", fstab,
                      [] { return std::string("/dev/sdb1 /mnt/disk exfat rw 0 0\n"); }, AsWritten),
                  std::nullopt);
        EXPECT_EQ(MissingDisk(
                      "/mnt/diskette", fstab, [] { return std::string(); }, AsWritten),
                  std::nullopt);
    }
}

// A mount point written through a link (a link to the folder that holds it, or the mount
// point itself a link) or with ".." is the folder it leads to, as for mount(8).
TEST(MissingDisk, KnowsAMountPointWrittenThroughALink) {
    TemporaryFolder temporary;
    const fs::path real = fs::canonical(temporary.path());
    fs::create_directories(real / "mnt" / "disk" / "videos");
    fs::create_directory(real / "elsewhere");
    fs::create_directory_symlink(real / "mnt", real / "mount");
    fs::create_directory_symlink("disk", real / "mnt" / "card");
    fs::create_directory_symlink("../mnt", real / "elsewhere" / "up");
    const std::string disk = (real / "mnt" / "disk").string();
    const std::string videos = (real / "mnt" / "disk" / "videos").string();
    const struct {
        std::string point;
        std::optional<std::string> missing;
    } cases[] = {
        {disk, disk},
        {(real / "mount" / "disk").string(), disk},
        {(real / "mount" / "disk").string() + "/", disk},
        {(real / "mnt" / "card").string(), disk},
        {(real / "elsewhere" / "up" / "disk").string(), disk},
        {(real / "elsewhere" / ".." / "mnt" / "disk").string(), disk},
        {(real / "mnt" / "disk" / "videos" / "..").string(), disk},
        {(real / "mount" / "other").string(), std::nullopt},
        {(real / "missing" / "disk").string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        const std::string fstab = "UUID=1 " + c.point + " exfat defaults,nofail 0 2\n";
        const std::string mounted = "/dev/sdb1 " + disk + " exfat rw 0 0\n";

        EXPECT_EQ(MissingDisk(
                      videos, fstab, [] { return std::string(); }, CanonicalMountPoint),
                  c.missing);
        EXPECT_EQ(MissingDisk(
                      videos, fstab, [&] { return mounted; }, CanonicalMountPoint),
                  std::nullopt);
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

    EXPECT_EQ(MissingDisk("/home/ann/Videos", Fstab, mounts, AsWritten), std::nullopt);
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

// A task whose source is a card or stick that is not inserted waits for it, as a card
// that comes and goes is normal: no problem, nothing moved, whether its folder is missing
// or an empty folder of the system disk stands where it is mounted.
TEST(MissingDisk, ASourceOnADiskNotThereWaitsForIt) {
    if (geteuid() != 0 || !fs::is_directory("/media")) {
        GTEST_SKIP() << "only root can make a folder under /media";
    }
    std::string stick = "/media/tavrel-test-XXXXXX";
    ASSERT_NE(mkdtemp(stick.data()), nullptr);
    TemporaryFolder target;
    for (const std::string& source : {stick + "/DCIM", stick + "/gone/DCIM"}) {
        SCOPED_TRACE(source);
        fs::create_directory(stick + "/DCIM");
        WriteFile(fs::path(stick) / "DCIM" / "clip.mp4", "clip");

        const MoveOutcome outcome = ReadMoveReport(
            RunInterpreter(MoveParameters(source, "*.mp4", target.path().string()), {"--report"})
                .output);

        EXPECT_EQ(outcome.waiting.Key(), (ReasonKey{"SourceNotAvailable", "/media"}));
        EXPECT_TRUE(outcome.error.Empty()) << outcome.error.Text();
        EXPECT_TRUE(outcome.moved.empty());
        EXPECT_FALSE(fs::exists(target / "clip.mp4"));
    }
    fs::remove_all(stick);
}

}  // namespace
}  // namespace tavrel::testing
