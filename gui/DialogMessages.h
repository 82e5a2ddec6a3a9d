#pragma once

#include "StampedMessage.h"

namespace tavrel {

// What the Add Task dialog tells, each after the time stamp and a lead of its own. The
// lists of all of them let the texts of every language be checked against the room the
// dialog gives its message.
namespace AddTaskMessages {
inline constexpr MessageText EmptyFile{"EmptyFile", "Please input file type or file name!"};
inline constexpr MessageText EmptyFrom{"EmptyFrom", "Please select the source directory!"};
inline constexpr MessageText EmptyTo{"EmptyTo", "Please select a target directory!"};
inline constexpr MessageText NotAsTyped{"NotAsTyped", "Blanks or quotes at the ends, or too long!"};
inline constexpr MessageText SaveResult{"SaveResult", " Save successfully!"};
inline constexpr MessageText AddTaskTip{"AddTaskTip", "Most can only add 20 tasks!"};
inline constexpr MessageText CleanResult{"CleanResult", "Clean All Task successfully!"};
inline constexpr MessageText EditTaskCaption{"EditTaskCaption", "Edit Task"};
inline constexpr MessageText AskMissingFolder{
    "AskMissingFolder",
    "The folder %1 does not exist. Save the task all the same? It moves nothing while the "
    "folder is missing."};
inline constexpr MessageText SaveButton{"SaveButton", "Save"};
inline constexpr MessageText AlreadyStored{"SameTask", "The same task is already Task %1!"};
inline constexpr MessageText All[] = {
    EmptyFile,  EmptyFrom,   EmptyTo,           NotAsTyped,         SaveResult,
    AddTaskTip, CleanResult, SaveFailedMessage, SlotChangedMessage, AlreadyStored};
}  // namespace AddTaskMessages

// What the Interval dialog tells, each after the time stamp and two spaces.
namespace IntervalMessages {
inline constexpr MessageText SaveResult{"SaveResult", "Save successfully!"};
inline constexpr MessageText IntervalInvalid{"IntervalInvalid", "Please choose a time!"};
inline constexpr MessageText All[] = {SaveResult, IntervalInvalid, SaveFailedMessage};
// What a screen reader calls the three lists.
inline constexpr MessageText HoursName{"AccessHours", "Hours"};
inline constexpr MessageText MinutesName{"AccessMinutes", "Minutes"};
inline constexpr MessageText SecondsName{"AccessSeconds", "Seconds"};
}  // namespace IntervalMessages

}  // namespace tavrel
