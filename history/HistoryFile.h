#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// The history lies beside the settings file, in the current folder, looked up afresh at
// every access like the settings. Once it holds this much, it is kept as the older
// history and a new one begins, so the two never hold much more than twice this.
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

namespace detail {

// The system's part: appends `bytes` to `file` under the file's lock, waited for at most
// `wait` (else EWOULDBLOCK), renaming the file to `older` first when it would grow beyond
// `limit`. Returns 0 or the error number; ELOOP for a link.
int AppendToFile(const char* file, const char* older, const std::string& bytes,
                 std::uintmax_t limit, std::chrono::milliseconds wait);

// The content of `file`, or nothing when it is missing, a link or not a regular file.
std::string ReadWholeFile(const char* file);

}  // namespace detail

}  // namespace tavrel
