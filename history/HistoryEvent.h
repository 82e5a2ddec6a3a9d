#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FileStamp.h"
#include "ReasonKey.h"

namespace tavrel {

enum class Outcome {
    Moved,       // a file moved
    Stayed,      // a file stayed, for the reason given
    Failed,      // the task moved nothing: a folder is missing, say
    Skipped,     // the task got no move: it cannot be passed safely
    NotStarted,  // the mover could not be started
    Started,     // older histories: a move handed to an interpreter that reported nothing
    Repeated,    // older histories: the problem named came back at further passes, and
                 // has now ended or changed
    Waiting,     // put off to a later pass: the file is in use or still being written, or
                 // the task's mover, or another move of its source folder, was still at work
    Resolved,    // the problem recorded earlier for this file (or task) has ended
};

// One line of the move history: what became of one file (or of a whole task) at one pass.
struct HistoryEvent {
    HistoryEvent() = default;
    HistoryEvent(std::string time, int slot, std::string fileType, std::string from, std::string to,
                 std::string file, Outcome outcome, std::string reason, ReasonKey key = {},
                 std::optional<FileStamp> stamp = std::nullopt)
        : time(std::move(time)),
          slot(slot),
          fileType(std::move(fileType)),
          from(std::move(from)),
          to(std::move(to)),
          file(std::move(file)),
          outcome(outcome),
          reason(std::move(reason)),
          key(std::move(key)),
          stamp(stamp) {}

    std::string time;  // local time, "2026-12-15 09:54:06"
    int slot = 0;
    std::string fileType, from, to;
    std::string file;  // empty for an event of the whole task
    Outcome outcome = Outcome::Moved;
    std::string reason;  // in English, for a person reading the file
    // What kind of reason (ReasonKey.h), to tell waits from problems and to say it in the
    // user's language; empty in lines of older versions.
    ReasonKey key;
    // A file moved: how it looked in the target folder, so that it can be moved back.
    std::optional<FileStamp> stamp;
    // A file moved under another name in the target folder (a task that keeps both files of
    // one name): that name; empty when it kept its own.
    std::string movedAs;

    bool operator==(const HistoryEvent&) const = default;
};

// True for the outcomes a user should look at: everything but a move that happened, one
// handed over, a move put off to a later pass, and a problem's end.
bool IsProblem(Outcome outcome);

// The outcome's word in the history file ("moved", "stayed", "not-started"...).
std::string_view OutcomeWord(Outcome outcome);

// The local time now, as a history line gives it.
std::string HistoryTimeNow();

// The moment such a time stands for; nothing for any other text.
std::optional<std::time_t> ParseHistoryTime(std::string_view time);

// One line of the history file, ending in a line feed: the fields in the order of
// HistoryEvent, separated by tabs, the key as KeyText gives it and the stamp as
// FileStampText does (both empty when there is none), the name moved as only where there is
// one, each field escaped as EscapedText
// does it: a backslash, tab, carriage return or line feed inside a field is written \\,
// \t, \r or \n, so a line is always one event, and the other control characters and
// bytes that are no UTF-8 as \x and two hex digits, so that printing a line (on the
// program's standard output, say) never hands a terminal a command.
std::string FormatHistoryLine(const HistoryEvent& event);

// The event of one line (without its line feed), or nothing when it is no such line. Lines
// of older versions, without key and stamp, read as well, and fields after the name moved as
// (from newer versions) are passed over.
std::optional<HistoryEvent> ParseHistoryLine(std::string_view line);

}  // namespace tavrel
