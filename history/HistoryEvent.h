#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

enum class Outcome {
    Moved,       // a file moved
    Stayed,      // a file stayed, for the reason given
    Failed,      // the task moved nothing: a folder is missing, say
    Skipped,     // the task got no move: it cannot be passed safely
    NotStarted,  // the mover could not be started
    Started,     // a move was handed to the system's interpreter, which reports nothing
    Repeated,    // the problem named came back at further passes, and has now ended or changed
    Waiting,     // the task's move was put off to a later pass: its mover, or another move of
                 // its source folder, was still at work
};

// One line of the move history: what became of one file (or of a whole task) at one pass.
struct HistoryEvent {
    std::string time;  // local time, "2026-12-15 09:54:06"
    int slot = 0;
    std::string fileType, from, to;
    std::string file;  // empty for an event of the whole task
    Outcome outcome = Outcome::Moved;
    std::string reason;

    bool operator==(const HistoryEvent&) const = default;
};

// True for the outcomes a user should look at: everything but a move that happened, one
// handed over, and a move put off while another was at work.
bool IsProblem(Outcome outcome);

// The outcome's word in the history file ("moved", "stayed", "not-started"...).
std::string_view OutcomeWord(Outcome outcome);

// The local time now, as a history line gives it.
std::string HistoryTimeNow();

// One line of the history file, ending in a line feed: the fields in the order of
// HistoryEvent, separated by tabs; a backslash, tab, carriage return or line feed inside a
// field is written \\, \t, \r or \n, so a line is always one event.
std::string FormatHistoryLine(const HistoryEvent& event);

// The event of one line (without its line feed), or nothing when it is no such line.
std::optional<HistoryEvent> ParseHistoryLine(std::string_view line);

}  // namespace tavrel
