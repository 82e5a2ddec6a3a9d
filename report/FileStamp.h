#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Which file a stamp was read from, and when the system last changed anything about it:
// a file put under the same name later, with the same size and modification time (which
// its owner may set to anything), is another file, or was changed at a later time, which
// nobody can set.
struct StampIdentity {
    std::uint64_t device = 0;        // on Windows the volume's serial number
    std::uint64_t inode = 0;         // on Windows the file's index on its volume
    std::int64_t changeSeconds = 0;  // since 1970, UTC
    std::int32_t changeNanoseconds = 0;

    bool operator==(const StampIdentity&) const = default;
};

// A file's size and modification time, to the nanosecond: what a moved file looked like
// in its target folder, so that moving it back can tell whether it changed since. Stamps
// of older versions hold no identity.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t seconds = 0;  // since 1970, UTC
    std::int32_t nanoseconds = 0;
    std::optional<StampIdentity> identity;

    bool operator==(const FileStamp&) const = default;
};

// True when the file now stamped `now` is still the one that was stamped `then`: the same
// size and modification time and, where `then` knows it, the same file, unchanged since.
bool StillAsStamped(const FileStamp& then, const FileStamp& now);

// "size:seconds.nanoseconds", nine digits after the point: "1048576:1765792446.123456789";
// with an identity followed by ":device:inode:seconds.nanoseconds" of the change time.
std::string FileStampText(const FileStamp& stamp);

// The stamp of such a text, with or without identity; nothing for any other text.
std::optional<FileStamp> ParseFileStamp(std::string_view text);

}  // namespace tavrel
