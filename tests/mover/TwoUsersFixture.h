#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CrossFileSystemFixture.h"
#include "InterpreterRun.h"

namespace tavrel::testing {

inline constexpr uid_t Root = 0;
inline constexpr uid_t Nobody = 65534;

// Two file systems that other users may reach, and a copy of the mover any user may run
// (RunAs), with faketime to give it a clock ahead: a user's mover may not lease another
// user's file, and would find a file written moments ago still being written.
class TwoUsersFixture : public CrossFileSystemFixture {
  protected:
    void SetUp() override {
        if (geteuid() != Root) {
            GTEST_SKIP() << "only root can act as two users";
        }
        if (access(FakeTime, R_OK) != 0) {
            GTEST_SKIP() << "faketime is needed to run the mover with a clock ahead";
        }
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        std::filesystem::copy_file(InterpreterPath(), interpreter);
        chmod(disk.path().c_str(), 0755);
        chmod(memory.c_str(), 0755);
    }

    void TearDown() override {
        ForgetClocksOfEndedProcesses();
        CrossFileSystemFixture::TearDown();
    }

    const std::string interpreter = (disk / "tavrel-cmd").string();
};

}  // namespace tavrel::testing
