/*
 * Pairs a key, spelled like its constant, with English wording for the main window's status lines,
 * questions and buttons. The numbered marks are places for values, so whoever fills a text must
 * supply them in the order its numbers give.
 */
#pragma once

#include "StampedMessage.h"

namespace tavrel {

// What the main window tells, in its status lines and questions.
namespace MainWindowMessages {
inline constexpr MessageText NextPass{"NextPass", "Next pass at"};
inline constexpr MessageText TimerPaused{"TimerPaused", "Paused: no pass runs until Resume"};
inline constexpr MessageText NoNextPass{"NoNextPass", "No pass: the saved interval is no time"};
inline constexpr MessageText NoPassYet{"NoPassYet", "No pass has run yet"};
// The order is moved, waiting, problems: 3, 1 and 2 read "3 moved, 1 waiting, 2 problems".
inline constexpr MessageText LastPass{"LastPass", "%1 moved, %2 waiting, %3 problems"};
// Here %2 is the problem count, which in LastPass is %3, so the two texts cannot share one list of
// values.
inline constexpr MessageText LastPassStarted{"LastPassStarted", "%1 moves started, %2 problems"};
inline constexpr MessageText OpenHistory{"OpenHistory", "Click to open History"};
inline constexpr MessageText TasksChanged{"TasksChanged",
                                          "Tasks changed: Refresh Task to use them"};
inline constexpr MessageText TaskPaused{"TaskPaused", "Paused: moves only with Move now"};
inline constexpr MessageText LoginStartFailed{"LoginStartFailed",
                                              "Start at login could not be changed!"};
inline constexpr MessageText AskCleanTasks{
    "AskCleanTasks",
    "Remove every task from Config.ini? Tasks removed: %1. This cannot be undone."};
// Takes four values: the task, what it moves, the source and the destination.
inline constexpr MessageText AskRemoveTask{"AskRemoveTask",
                                           "Remove task %1 (%2 from %3 to %4) from Config.ini?"};
inline constexpr MessageText AskClose{
    "AskClose", "Close Tavrel? Its tasks do not move until it is started again. Tasks: %1."};
inline constexpr MessageText RemoveButton{"RemoveButton", "Remove"};
inline constexpr MessageText CloseButton{"CloseButton", "Close"};
inline constexpr MessageText CancelButton{"CancelButton", "Cancel"};
}  // namespace MainWindowMessages

}  // namespace tavrel
