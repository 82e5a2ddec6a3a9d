#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "InterpreterRun.h"
#include "MoveOutcome.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {

// The disks people move to, each mounted by the disks suite (scripts/suites/disks.sh) and
// named in TAVREL_TEST_DISKS as "exfat=/mount/point,fat32=...,ntfs=...,sftp=...,ext4=...";
// an ext4 disk of its own shows what holds on a disk of the system's own kind.
inline const std::vector<std::string> DiskNames = {"exfat", "fat32", "ntfs", "sftp", "ext4"};

inline std::optional<std::filesystem::path> MountedDisk(const std::string& name) {
    const char* disks = std::getenv("TAVREL_TEST_DISKS");
    std::string_view list = disks == nullptr ? "" : disks;
    while (!list.empty()) {
        const std::size_t end = list.find(',');
        const std::string_view entry = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos && entry.substr(0, equals) == name) {
            return std::filesystem::path(entry.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// The finest step of the modification times each disk keeps: FAT keeps them to 2 s, the
// exFAT driver and the SFTP protocol (version 3) to the second.
inline std::chrono::nanoseconds TimeStep(const std::string& disk) {
    const std::map<std::string, std::chrono::nanoseconds> steps = {
        {"exfat", std::chrono::seconds(1)},      {"fat32", std::chrono::seconds(2)},
        {"ntfs", std::chrono::nanoseconds(100)}, {"sftp", std::chrono::seconds(1)},
        {"ext4", std::chrono::nanoseconds(1)},
    };
    return steps.at(disk);
}

// Names under which the mover keeps files of its own in a shared folder (partial
// copies, files put aside), which no finished run leaves behind.
inline std::set<std::string> Leftovers(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".tavrel-")) {
            names.insert(name);
        }
    }
    return names;
}

// The movers' journals, in the private state folder the test program gives them
// (StateFolders.cpp); only a run that was killed, or that left a file waiting, leaves one.
inline std::filesystem::path StateFolder() {
    const char* home = std::getenv("XDG_STATE_HOME");
    return std::filesystem::path(home ? home : "") / "tavrel";
}
inline std::set<std::string> Journals() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(StateFolder(), error)) {
        if (entry.path().filename().string().starts_with("journal-")) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

// One way a file takes: into a folder of the disk from one in memory (tmpfs), out of the
// disk into one on the disk of the temporary folder (ext4 in CI), or within the disk.
struct Way {
    std::string name;
    std::filesystem::path from;
    std::filesystem::path to;
};

// A folder of its own on the disk the test's parameter names, one in memory and one on
// the temporary folder's disk; the test skips where that disk is not mounted.
class DiskFixture : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        const std::optional<std::filesystem::path> mount = MountedDisk(GetParam());
        if (!mount) {
            GTEST_SKIP() << "TAVREL_TEST_DISKS names no " << GetParam()
                         << " disk: scripts/suites/disks.sh mounts one and runs these tests";
        }
        std::random_device random;
        do {
            disk = *mount / ("tavrel-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(disk));
        std::string pattern = "/dev/shm/tavrel-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            GTEST_SKIP() << "/dev/shm is not available here: no folder in memory to move from";
        }
        memory = pattern;
        // A journal an earlier test's failure left would be finished, or reported, here.
        std::error_code ignored;
        std::filesystem::remove_all(StateFolder(), ignored);
    }

    void TearDown() override {
        ForgetClocksOfEndedProcesses();
        std::error_code ignored;
        if (!disk.empty()) {
            std::filesystem::remove_all(disk, ignored);
        }
        if (!memory.empty()) {
            std::filesystem::remove_all(memory, ignored);
        }
    }

    // The three ways, their folders made and empty.
    std::vector<Way> Ways() {
        std::vector<Way> ways = {{"to the disk", memory / "from", disk / "to"},
                                 {"from the disk", disk / "from", local / "to"},
                                 {"within the disk", disk / "a", disk / "b"}};
        for (const Way& way : ways) {
            std::filesystem::create_directories(way.from);
            std::filesystem::create_directories(way.to);
        }
        return ways;
    }

    // Empties `folders` (and the private state folder of the movers), for the next case.
    static void Clear(const std::vector<std::filesystem::path>& folders) {
        for (const auto& folder : folders) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove_all(entry.path());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(StateFolder(), ignored);
    }

    std::filesystem::path disk;
    std::filesystem::path memory;
    TemporaryFolder local;
};

inline std::string DiskTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

// A mover's report as one line to read in a failure: its fields between bars.
inline std::string Readable(std::string report) {
    for (char& c : report) {
        if (c == '\0') {
            c = '|';
        }
    }
    return report;
}

// Runs the real mover with `--report` (or the command given, such as a mover under
// strace, whose last argument is the parameters) and returns what it reported, read as the
// program reads it, and its raw report.
struct ReportedRun {
    MoveOutcome outcome;
    std::string report;
    int exitCode = -1;
};

inline ReportedRun RunReported(const std::vector<std::string>& command) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t pid = SpawnProgram(command, pipeFds[1]);
    close(pipeFds[1]);
    InterpreterResult result = CollectOutput(pid, pipeFds[0]);
    return {ReadMoveReport(result.output), std::move(result.output), result.exitCode};
}

// On a network share no lease sees the programs of other computers, so the mover lets a
// file be only once it was left alone for a while: there the mover runs with a clock ahead,
// or the files the tests have just written would all wait.
inline std::vector<std::string> ReportingMover(const std::string& disk,
                                               const std::string& parameters) {
    std::vector<std::string> command = {InterpreterPath(), "--report", parameters};
    return disk == "sftp" ? Later(60, command) : command;
}

}  // namespace tavrel::testing
