#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavrel {

struct NotMoved {
    std::string name;
    std::string reason;
};

// What one move (or its preview) did with the files of one task.
struct MoveOutcome {
    // Set when nothing was tried: a folder is missing or unreadable, both folders are
    // one, or no file matches (`noMatch`).
    std::string error;
    bool noMatch = false;
    // Set when the whole move was put off to a later pass, and why (another move is at
    // work on the same source folder): a wait, not a problem.
    std::string waiting;
    std::vector<std::string> moved;  // in a preview: the files that would move
    std::vector<NotMoved> notMoved;

    bool Succeeded() const { return error.empty() && waiting.empty() && notMoved.empty(); }
};

// The mover's report to the program that started it: the outcome as records of fields
// that each end in a NUL, the one byte no file name or message holds, so any name
// travels unchanged. A run that found nothing to move reports nothing.
std::string WriteMoveReport(const MoveOutcome& outcome);

// The outcome a report describes. Records cut short (a mover killed while it reported)
// are left out.
MoveOutcome ReadMoveReport(const std::string& report);

}  // namespace tavrel
