#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FileStamp.h"

namespace tavrel {

// The one command the interpreter understands:
//   cmd.exe /c Move "<source folder>/<file type>" "<target folder>"
// with the program's separator between folder and file type (PathSeparator.h: a backslash
// on Windows, which also takes a slash there).
struct MoveCommand {
    std::string sourceFolder;
    std::string pattern;  // a wildcard pattern or a plain file name
    std::string targetFolder;
    // Moving one file back: `pattern` is then that file's exact name, and it moves only
    // while it still looks like this.
    std::optional<FileStamp> unchanged;
    // A file whose name is taken in the target folder moves under the next free numbered
    // name ("GOPR0001 (2).MP4") instead of staying.
    bool keepBoth = false;
    // Moving one file back: the name it takes in the target folder, its own from before it
    // was moved under a numbered one.
    std::optional<std::string> placeAs;
};

struct ParsedCommand {
    std::optional<MoveCommand> command;
    std::string error;  // why the text is not such a command, when `command` is empty
};

// Reads the parameter string as the Windows interpreter reads this form: the first word
// is the interpreter's own name and is ignored, `/c` and `Move` may be in any letter case,
// and double quotes group words and are removed. Nothing in the text is expanded: a
// percent sign, a dollar sign or a backquote is part of a name. Any other command, a
// second command joined by & or |, a redirection, a quote left open or a word too many
// is refused.
ParsedCommand ParseMoveCommand(std::string_view parameters);

}  // namespace tavrel
