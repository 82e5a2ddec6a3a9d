#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "MoveCommand.h"

namespace tavrel {

// Numbered names stop here: a folder holding every one of them is a folder someone filled
// on purpose, and each try costs a look at the folder.
inline constexpr int LastKeptBothNumber = 999;

// "GOPR0001 (2).MP4" for "GOPR0001.MP4" and 2: the number goes before the last extension,
// as a file manager names a second file of one name. A name whose only dot leads it (".x")
// has no extension.
std::string NumberedName(std::string_view name, int number);

// The names a matching file may take in the target folder, tried in turn: its own, or the
// one a move back asks for; where the task keeps both files of one name, each numbered
// name in turn once the one before was found taken.
// A name within a folder: never a path, the folder itself or its parent, nor on Windows a
// drive or a file's stream. A name to take that comes from outside (an argument, a journal)
// must be one.
bool IsPlainName(std::string_view name);

// A file moved, by its name in the source folder and the one it took in the target folder.
struct PlacedFile {
    std::string name;
    std::string placed;
};

class TargetNames {
  public:
    TargetNames(const MoveCommand& command, const std::string& name);

    const std::string& Current() const { return current_; }
    // Whether Current() differs from the file's name in the source folder.
    bool Renamed() const { return current_ != name_; }
    // Goes on to the next name, after Current() was found taken, passing over those that
    // `taken` says are: false when the task keeps no second file or every number is spent.
    bool Next(const std::function<bool(const std::string& name)>& taken);
    // Settles on the first name `taken` does not find taken, Current() or one after it: false
    // when there is none.
    bool FirstFree(const std::function<bool(const std::string& name)>& taken) {
        return !taken(current_) || Next(taken);
    }

  private:
    std::string name_;
    std::string current_;
    bool keepBoth_;
    int number_ = 1;
};

}  // namespace tavrel
