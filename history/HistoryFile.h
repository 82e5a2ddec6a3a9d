#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// The history lies beside the settings file, in the current folder, looked up afresh at
// every access like the settings. Once it holds this much, it is kept as the older
// history and a new one begins, so the two never hold more than twice this (but for a
// single line longer than this). The problems of the older history that still stand are
// carried into the new one (StandingProblemLines), so no amount of news pushes one out.
inline constexpr std::uintmax_t HistoryLimitBytes = std::uintmax_t{1} << 20;

// Anyone who may read the history may lock it, so a writer waits this long at most for
// its turn before it gives up and tells why.
inline constexpr std::chrono::milliseconds HistoryTurnWait{2000};

// Appends the events. Copies of the program writing into one folder take turns, so no
// line is ever torn. Empty text when written, else why not (a full disk, a folder that
// cannot be written, a lock another program holds): then nothing was written. The history
// is never written through a link, nor into a file nobody may write, even by an
// administrator.
std::string AppendHistory(const std::vector<HistoryEvent>& events);

// The same for lines already formatted (FormatHistoryLine), whole lines only.
std::string AppendHistoryLines(const std::string& lines);

// Every event of the older and the current history, oldest first. Lines that are not
// events (edited by hand, cut by a full disk) are passed over.
std::vector<HistoryEvent> ReadHistory();

// Empties the history; false when a file of it could not be removed.
bool ClearHistory();

// The lines of the older history `older` that still stand: problems no later line of it
// or of the history after it, `current`, follows up (ProblemStanding). At most `room`
// bytes of them, the newest first kept, in their order.
std::string StandingProblemLines(std::string_view older, std::string_view current,
                                 std::size_t room);

namespace detail {

// What a history about to become the older one leaves to the new one: given the content of
// the older history and of that one, the lines to begin the new one with.
using Carry = std::function<std::string(const std::string& older, const std::string& current)>;

// How many bytes of `lines` (whole lines) go into a history file that holds `size` bytes
// without taking it beyond `limit`: at least the first line into an empty file, and none
// when the file must become the older history first.
std::size_t LinesThatFit(std::string_view lines, std::uintmax_t size, std::uintmax_t limit);

// The system's part: appends `bytes` to `file` under the file's lock, waited for at most
// `wait` (else EWOULDBLOCK). Whenever the file would grow beyond `limit` it is renamed to
// `older` and a new one begins with what `carry` gives, so `bytes` may end up in both.
// Returns 0 or the error number; ELOOP for a link.
int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit, std::chrono::milliseconds wait, const Carry& carry);

// The content of `file`, or nothing when it is missing, a link or not a regular file.
std::string ReadWholeFile(const char* file);

}  // namespace detail

}  // namespace tavrel
