#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FileStamp.h"
#include "MoverReason.h"

namespace tavrel {

struct NotMoved {
    NotMoved(std::string name, MoverReason reason)
        : name(std::move(name)), reason(std::move(reason)) {}

    std::string name;
    MoverReason reason;
};

// What one move (or its preview) did with the files of one task.
struct MoveOutcome {
    // Set when nothing was tried: a folder is missing or unreadable, both folders are
    // one, or no file matches (`noMatch`).
    MoverReason error;
    bool noMatch = false;
    // Set when the whole move was put off to a later pass, and why (another move is at
    // work on the same source folder): a wait, not a problem.
    MoverReason waiting;
    std::vector<std::string> moved;  // in a preview: the files that would move
    std::vector<NotMoved> notMoved;
    // What the files moved look like in the target folder, by name, as the move left them.
    std::map<std::string, FileStamp> stamps;
    // The files moved under a name of their own in the target folder (a task that keeps
    // both files of one name, a file moved back under its own name), by name: that name.
    std::map<std::string, std::string> placedAs;

    bool Succeeded() const {
        return !noMatch && error.Empty() && waiting.Empty() && notMoved.empty();
    }
};

// The mover's report to the program that started it: the outcome as records of fields
// that each end in a NUL, the one byte no file name or message holds, so any name
// travels unchanged. A reason, error or wait travels as its key and parts, never as
// words, a file moved with its stamp. A run that found nothing to move reports nothing.
std::string WriteMoveReport(const MoveOutcome& outcome);

// The outcome a report describes. Records cut short (a mover killed while it reported)
// are left out.
MoveOutcome ReadMoveReport(const std::string& report);

}  // namespace tavrel
