#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SecondDriveFolder.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {

// A source and a target folder on one drive, and a pair across two drives: what a mover
// promises must hold for both, and each takes a path of its own.
class DrivePairs : public ::testing::Test {
  protected:
    struct Pair {
        std::string name;
        std::filesystem::path from;
        std::filesystem::path to;
    };

    void SetUp() override {
        if (!other.usable()) {
            GTEST_SKIP() << "no second drive: name one on another volume in "
                            "TAVREL_TEST_SECOND_DRIVE (the Windows suite maps one under Wine)";
        }
        pairs = {{"one drive", disk / "one drive from", disk / "one drive to"},
                 {"across drives", disk / "across from", other / "across to"}};
        for (const Pair& pair : pairs) {
            std::filesystem::create_directory(pair.from);
            std::filesystem::create_directory(pair.to);
        }
    }

    static std::set<std::string> Names(const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace(name.begin(), name.end());
        }
        return names;
    }

    TemporaryFolder disk;
    SecondDriveFolder other;
    std::vector<Pair> pairs;
};

}  // namespace tavrel::testing
