#pragma once

#include <functional>
#include <optional>
#include <string>

#include "FileStamp.h"

#ifdef _WIN32
// SW_SHOWNORMAL comes from the Windows header as a macro: write it unqualified.
#include <windows.h>
#endif

namespace tavrel {

#ifndef _WIN32
// The show state that opens a started program's window normally.
inline constexpr int SW_SHOWNORMAL = 1;
#endif

// Starts the command interpreter with `parameters` and returns at once, never waiting
// for it. On Windows that is cmd.exe through the shell, in a window shown as
// `showMode`; elsewhere it is tavrel-cmd from the program's folder, with `parameters` as
// its one argument and no shell in between, inheriting the current directory. False
// only when the interpreter could not be started.
bool RunCommand(const std::string& parameters, int showMode);

enum class MoveMode { Move, Preview };
// How a move ended: what it reported (nothing where the interpreter reports nothing, or
// as far as it got when it was killed), and the signal that killed it, if one did.
struct MoveEnd {
    std::optional<std::string> report;
    int killedBy = 0;
};
using MoveEnded = std::function<void(MoveEnd end)>;

// Starts the interpreter like RunCommand, for a move or (`Preview`) for a foresight of
// it that moves nothing, and once it ended hands `ended` what it reported and how it
// ended, on a thread of the launcher's own and under no lock of it; the caller never waits. Off
// Windows the report tells file by file what was moved (ReadMoveReport). The Windows interpreter
// reports nothing and foresees nothing: there `ended` gets nothing at once, and a preview starts
// nothing. False, and `ended` never called, when the interpreter could not be started.
bool RunReportingCommand(const std::string& parameters, MoveMode mode, MoveEnded ended);

// Starts the interpreter like RunReportingCommand to move one file back (the History
// window's undo): `parameters` name that file exactly, and it moves only while it still
// looks like `unchanged`. The Windows interpreter cannot check a file, so there nothing
// is started and the result is false.
bool RunMoveBackCommand(const std::string& parameters, const FileStamp& unchanged, MoveEnded ended);

// Opens `target` (a document or web address) with the system's default handler and
// returns at once. A refusal passes silently.
void OpenDocument(const std::string& target);

}  // namespace tavrel
