#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CrossFileSystemFixture.h"

namespace tavrel::testing {

// A source and a target folder on one disk, and a pair across two file systems: most of
// what a mover promises must hold for both, and each takes a path of its own.
class FolderPairs : public CrossFileSystemFixture {
  protected:
    struct Pair {
        std::string name;
        std::filesystem::path from;
        std::filesystem::path to;
    };

    void SetUp() override {
        CrossFileSystemFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        pairs = {{"one disk", disk / "one disk from", disk / "one disk to"},
                 {"across disks", memory / "across from", disk / "across to"}};
        for (const Pair& pair : pairs) {
            std::filesystem::create_directory(pair.from);
            std::filesystem::create_directory(pair.to);
        }
    }

    std::vector<Pair> pairs;
};

}  // namespace tavrel::testing
