#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <optional>

#include "LockHolder.h"

namespace tavrel::testing {
namespace {

// The system's list of locks names the holder of a folder's lock; those waiting for it,
// listed beside, and locks on other files or of other kinds hold nothing of it.
TEST(LockHolder, IsTheProcessListedHoldingTheFilesFlock) {
    struct stat folder {};
    folder.st_dev = makedev(0xfd, 0x01);
    folder.st_ino = 1234567;
    const struct {
        const char* what;
        const char* locks;
        std::optional<pid_t> holder;
    } cases[] = {
        {"held, with a mover waiting",
         "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234567 0 EOF\n"
         "1: -> FLOCK  ADVISORY  WRITE 4343 fd:01:1234567 0 EOF\n",
         4242},
        {"a waiter listed first",
         "1: -> FLOCK  ADVISORY  WRITE 4343 fd:01:1234567 0 EOF\n"
         "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234567 0 EOF",
         4242},
        {"another file's lock, a range lock on this one",
         "1: FLOCK  ADVISORY  WRITE 4242 fd:01:7654321 0 EOF\n"
         "2: POSIX  ADVISORY  WRITE 4343 fd:01:1234567 0 EOF\n"
         "3: FLOCK  ADVISORY  WRITE 4444 fd:02:1234567 0 EOF\n",
         std::nullopt},
        {"nothing listed", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlockHolderIn(c.locks, folder), c.holder) << c.what;
    }
}

}  // namespace
}  // namespace tavrel::testing
