#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The keys of the reasons the program gives itself, beside those of the mover
// (MoverReason.h); the language files translate both.
inline constexpr std::string_view NoMoveKey = "NoMove";
inline constexpr std::string_view NotStartedKey = "NotStarted";
// Its words, the same for a pass's move and a move back.
inline constexpr std::string_view NotStartedReason =
    "the mover could not be started (is tavrel-cmd missing beside the program?).";
// The mover is there, but the system refused to run it (an empty or damaged file, one not
// executable); detail: the system's reason.
inline constexpr std::string_view StartRefusedKey = "StartRefused";
inline constexpr std::string_view StillRunningKey = "StillRunning";
inline constexpr std::string_view MoverKilledKey = "MoverKilled";      // detail: the signal
inline constexpr std::string_view ResolvedKey = "Resolved";            // detail: passes it stood
inline constexpr std::string_view WaitedTooLongKey = "WaitedTooLong";  // detail: the wait's key
inline constexpr std::string_view MovedBackKey = "MovedBack";
inline constexpr std::string_view GoneSinceMovedKey = "GoneSinceMoved";
// Detail: how many more files, a colon and their reason's key (MoreLikeIt.h).
inline constexpr std::string_view MoreLikeItKey = "MoreLikeIt";
// A preview: another task of the same folder comes first in the pass and moves the file.
inline constexpr std::string_view FirstTaskMovesItKey = "FirstTaskMovesIt";  // detail: its slot

std::vector<std::string_view> ProgramReasonKeys();

// The words of StartRefusedKey, the same for a pass's move and a move back, with the
// system's reason.
std::string StartRefusedReason(const std::string& systemReason);

// A reason that only puts a file, or a task, off to a later pass: the file is in use or
// still being written, or another move holds its folder. Such a wait is no problem until
// it lasts too long (WaitLimit, ProblemTracker.h).
bool IsWaitReason(std::string_view key);

}  // namespace tavrel
