/*
 * Gathers the main window's wording as compile-time constants, each pairing a key with its English
 * text. A MessageText has one wording, a CountText one for a single item and one for several.
 * Marks such as %1 stand where the user of a constant puts in its parts.
 */
#pragma once

#include "CountText.h"
#include "StampedMessage.h"

namespace tavrel {

// What the main window tells, in its status lines and questions.
namespace MainWindowMessages {
// Has no mark, so the time is joined on after it.
inline constexpr MessageText NextPass{"NextPass", "Next pass at"};
inline constexpr MessageText TimerPaused{"TimerPaused", "Paused: no pass runs until Resume"};
inline constexpr MessageText NoNextPass{"NoNextPass", "No pass: the saved interval is no time"};
inline constexpr MessageText NoPassYet{"NoPassYet", "No pass has run yet"};
// The last pass's counts, each worded for its number, in the order the language puts them.
inline constexpr MessageText LastPass{"LastPass", "%1, %2, %3"};
inline constexpr CountText PassMoved{"PassMoved", "%1 moved", "%1 moved"};
inline constexpr CountText PassWaiting{"PassWaiting", "%1 waiting", "%1 waiting"};
// The one count whose forms differ: 1 gives "1 problem", 2 gives "2 problems".
inline constexpr CountText PassProblems{"PassProblems", "%1 problem", "%1 problems"};
inline constexpr MessageText OpenHistory{"OpenHistory", "Click to open History"};
inline constexpr MessageText TasksChanged{"TasksChanged",
                                          "Tasks changed: Refresh Task to use them"};
inline constexpr MessageText TaskPaused{"TaskPaused", "Paused: moves only with Move now"};
inline constexpr MessageText LoginStartFailed{"LoginStartFailed",
                                              "Start at login could not be changed!"};
// The number stands after a colon, so one wording reads right for 1 task or 5 and no CountText is
// needed.
inline constexpr MessageText AskCleanTasks{
    "AskCleanTasks",
    "Remove every task from Config.ini? Tasks removed: %1. This cannot be undone."};
// Needs four parts; a translation may move the marks but must keep their numbers.
inline constexpr MessageText AskRemoveTask{"AskRemoveTask",
                                           "Remove task %1 (%2 from %3 to %4) from Config.ini?"};
inline constexpr MessageText AskClose{
    "AskClose", "Close Tavrel? Its tasks do not move until it is started again. Tasks: %1."};
inline constexpr MessageText RemoveButton{"RemoveButton", "Remove"};
inline constexpr MessageText CloseButton{"CloseButton", "Close"};
inline constexpr MessageText CancelButton{"CancelButton", "Cancel"};
// What a screen reader calls the grid.
inline constexpr MessageText TasksName{"AccessTasks", "Tasks"};
}  // namespace MainWindowMessages

}  // namespace tavrel
