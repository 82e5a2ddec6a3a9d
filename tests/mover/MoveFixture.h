/*
 * Gives mover tests an empty source and target folder side by side, a shortcut that runs one move
 * between them, and a listing to compare afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "InterpreterRun.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {

// A source and a target folder in a fresh temporary folder.
class MoveFixture : public ::testing::Test {
  protected:
    MoveFixture() {
        std::filesystem::create_directory(source);
        std::filesystem::create_directory(target);
    }

    InterpreterResult Move(const std::string& fileType) {
        return RunInterpreter(MoveParameters(source.string(), fileType, target.string()));
    }

    // Folders and hidden files are listed too, without descending; the set makes directory order
    // irrelevant.
    static std::set<std::string> Names(const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Must stay declared before source and target, whose initialisers use it.
    TemporaryFolder temporary;
    std::filesystem::path source = temporary / "source";
    std::filesystem::path target = temporary / "target";
};

}  // namespace tavrel::testing
