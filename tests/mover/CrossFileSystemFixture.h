#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TemporaryFolder.h"

namespace tavrel::testing {

// A folder in memory (/dev/shm) and one on the disk of the temporary folder: two file
// systems, so a move between them must copy. Tests skip where both are one.
class CrossFileSystemFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = "/dev/shm/tavrel-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            GTEST_SKIP() << "/dev/shm is not available here: no second file system to move to";
        }
        memory = pattern;
        struct stat memoryStatus {};
        struct stat diskStatus {};
        if (stat(memory.c_str(), &memoryStatus) != 0 ||
            stat(disk.path().c_str(), &diskStatus) != 0 ||
            memoryStatus.st_dev == diskStatus.st_dev) {
            GTEST_SKIP() << "/dev/shm and " << disk.path()
                         << " are on the same file system: no move across file systems to test";
        }
    }

    void TearDown() override {
        std::error_code ignored;
        if (!memory.empty()) {
            std::filesystem::remove_all(memory, ignored);
        }
    }

    // Partial copies or files put aside by the mover, which a finished run never leaves.
    static bool HasLeftovers(const std::filesystem::path& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with(".tavrel-")) {
                return true;
            }
        }
        return false;
    }

    // Journals or logs of moves in this user's private state folder, which only a run that
    // was killed, or that left a file waiting under a name of its own, leaves behind.
    static bool HasJournals() {
        const char* home = std::getenv("XDG_STATE_HOME");
        const std::filesystem::path folder = std::filesystem::path(home ? home : "") / "tavrel";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("journal-") || name.starts_with("moved-")) {
                return true;
            }
        }
        return false;
    }

    TemporaryFolder disk;
    std::filesystem::path memory;
};

}  // namespace tavrel::testing
