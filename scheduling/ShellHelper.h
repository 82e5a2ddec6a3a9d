#pragma once

#include <functional>
#include <optional>
#include <string>

#include "FileStamp.h"

namespace tavrel {

enum class MoveMode { Move, Preview };
// How a task's mover runs: to move or only to foresee, and whether a file whose name is taken
// in the target folder moves under the next free numbered name (the task keeps both).
// A mode alone is a run of a task that keeps one file of a name.
struct MoveRun {
    MoveRun(MoveMode mode = MoveMode::Move, bool keepBoth = false)
        : mode(mode), keepBoth(keepBoth) {}

    MoveMode mode;
    bool keepBoth;
};
// How a move ended: what it reported (as far as it got when it was killed), and the signal
// that killed it, if one did; on
// Windows the system's exit code of a mover that crashed (an exception code such as
// 0xC0000005) or was ended from outside, any code but the mover's own 0, 1 and 2.
struct MoveEnd {
    std::optional<std::string> report;
    int killedBy = 0;
    // Set when the system refused to start the mover (an empty or damaged file, one not
    // executable): its reason, in its words. Nothing else is set then.
    std::optional<std::string> notStarted;
};
using MoveEnded = std::function<void(MoveEnd end)>;

// Starts the interpreter, tavrel-cmd from the program's folder (tavrel-cmd.exe on Windows,
// never cmd.exe), with the options of `run` and `parameters` as its one argument and no shell
// in between, inheriting the current directory, without a window: for a move or (`Preview`)
// for a foresight of it that moves nothing. Returns at once, and once the interpreter ended
// hands `ended` what it reported and how it ended, on a thread of the launcher's own and under
// no lock of it; the caller never waits. The report tells file by file what was moved
// (ReadMoveReport); a mover that the system refused to start is told with the system's reason
// (`notStarted`). False, and `ended` never called, when the interpreter could not be started
// (it is missing beside the program).
bool RunReportingCommand(const std::string& parameters, MoveRun run, MoveEnded ended);

// Starts the interpreter like RunReportingCommand to move one file back (the History
// window's undo): `parameters` name that file exactly, and it moves only while it still
// looks like `unchanged`, taking the name `placeAs` (where not empty) in its old folder.
bool RunMoveBackCommand(const std::string& parameters, const FileStamp& unchanged,
                        const std::string& placeAs, MoveEnded ended);

// Opens `target` (a document or web address) with the system's default handler and
// returns at once. A refusal passes silently.
void OpenDocument(const std::string& target);

}  // namespace tavrel
