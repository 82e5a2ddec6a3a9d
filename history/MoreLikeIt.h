#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "HistoryEvent.h"

namespace tavrel {

// At most this many files of one task are recorded for one reason at a pass; the rest are
// told in one line of how many more there are. A folder others may write in can hold any
// number of names that stay (12,000 planted to look like the mover's own leftovers), and
// one line each would flood the history and push its real problems out.
inline constexpr std::size_t NamedPerReason = 20;

// What files that stay or wait share when they are told together: the reason's key, or
// its English text where it has none (an older mover's).
std::string ReasonGroup(const HistoryEvent& event);

// The line that stands for `count` more files of the task that stayed or waited as `like`
// did, beyond those recorded by name, at the pass of `time`. Its file is "*/" and the
// group: no file's name holds a slash, so it is never taken for a file, and the line and
// its end follow each other up as a file's lines do.
HistoryEvent MoreLikeIt(const HistoryEvent& like, std::size_t count, const std::string& time);

// What a MoreLikeIt line (its key and English reason) stands for: how many files, and the
// key and English text of their reason; nothing for any other line.
struct LikeIt {
    std::size_t count = 0;
    ReasonKey key;
    std::string reason;
};
std::optional<LikeIt> ReadMoreLikeIt(const ReasonKey& key, std::string_view reason);

}  // namespace tavrel
