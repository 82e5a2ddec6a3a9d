#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// A file's size and modification time, to the nanosecond: what a moved file looked like
// in its target folder, so that moving it back can tell whether it changed since.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t seconds = 0;  // since 1970, UTC
    std::int32_t nanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// "size:seconds.nanoseconds", nine digits after the point: "1048576:1765792446.123456789".
std::string FileStampText(const FileStamp& stamp);

// The stamp of such a text; nothing for any other text.
std::optional<FileStamp> ParseFileStamp(std::string_view text);

}  // namespace tavrel
