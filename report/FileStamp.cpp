/*
 * Turns file stamps into text, reads them back and compares them. Writing fills a fixed buffer on
 * the stack from left to right, each helper returning the place where the next one goes on.
 * Reading splits the text at its colons, takes two or five fields and wants each number to fill
 * its place completely, so one bad field rejects the whole stamp.
 */
#include "FileStamp.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <vector>

namespace tavrel {

namespace {

// from_chars stops quietly at the first character that is no digit: `12x` gives 12 with no error,
// and only the test of `stop` rejects it. A number too large for its type comes back as an error.
template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

// A number takes at most 20 characters, a time 32: a stamp with its identity fits.
constexpr std::size_t NumberRoom = 20;
// Size, device and inode, two times and four colons: 60 + 64 + 4 = 128. Nothing checks the room
// while writing, so a further field needs a larger sum.
constexpr std::size_t StampRoom = 3 * NumberRoom + 2 * 32 + 4;

// Writes `number` at `at` and gives the end; a mover writes a stamp for every file it
// moves, so this spares it formatting through the C library.
template <typename Number>
char* PutNumber(char* at, Number number) {
    return std::to_chars(at, at + NumberRoom, number).ptr;
}

// "seconds.nanoseconds", nine digits after the point.
char* PutTime(char* at, std::int64_t seconds, std::int32_t nanoseconds) {
    at = PutNumber(at, seconds);
    *at++ = '.';
    char digits[NumberRoom];
    char* const end = PutNumber(digits, nanoseconds);
    // Pads on the left: 5000 nanoseconds are four digits, so five zeros go first and give
    // `000005000`. ReadTime refuses a shorter fraction.
    at = std::fill_n(at, std::max<std::ptrdiff_t>(9 - (end - digits), 0), '0');
    return std::copy(digits, end, at);
}

// "seconds.nanoseconds", nine digits after the point.
bool ReadTime(std::string_view text, std::int64_t& seconds, std::int32_t& nanoseconds) {
    // The sign needs its own test, as `-12345678` is nine characters long and a valid number.
    // Seconds may be negative, for times before 1970.
    const std::size_t point = text.find('.');
    return point != std::string_view::npos && text.size() - point - 1 == 9 &&
           ReadNumber(text.substr(0, point), seconds) &&
           ReadNumber(text.substr(point + 1), nanoseconds) && nanoseconds >= 0;
}

// Empty fields are kept, so n colons give n + 1 fields and an empty text gives one. The views
// point into the caller's text.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':')) {
        fields.push_back(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    fields.push_back(text);
    return fields;
}

}  // namespace

// Not symmetric: a `then` without identity accepts any identity in `now`, but a `then` with one
// fails against a `now` that has none.
bool StillAsStamped(const FileStamp& then, const FileStamp& now) {
    return then.size == now.size && then.seconds == now.seconds &&
           then.nanoseconds == now.nanoseconds && (!then.identity || then.identity == now.identity);
}

std::string FileStampText(const FileStamp& stamp) {
    char text[StampRoom];
    char* at = PutNumber(text, stamp.size);
    *at++ = ':';
    at = PutTime(at, stamp.seconds, stamp.nanoseconds);
    if (const std::optional<StampIdentity>& identity = stamp.identity) {
        *at++ = ':';
        at = PutNumber(at, identity->device);
        *at++ = ':';
        at = PutNumber(at, identity->inode);
        *at++ = ':';
        at = PutTime(at, identity->changeSeconds, identity->changeNanoseconds);
    }
    // The buffer has no closing NUL; `at` marks where the text ends.
    return std::string(text, at);
}

std::optional<FileStamp> ParseFileStamp(std::string_view text) {
    const std::vector<std::string_view> fields = Fields(text);
    constexpr std::size_t Plain = 2, WithIdentity = 5;
    FileStamp stamp;
    // The count is tested first, so fields 0 and 1 exist when they are read.
    if ((fields.size() != Plain && fields.size() != WithIdentity) ||
        !ReadNumber(fields[0], stamp.size) || stamp.size < 0 ||
        !ReadTime(fields[1], stamp.seconds, stamp.nanoseconds)) {
        return std::nullopt;
    }
    if (fields.size() == WithIdentity) {
        StampIdentity& identity = stamp.identity.emplace();
        if (!ReadNumber(fields[2], identity.device) || !ReadNumber(fields[3], identity.inode) ||
            !ReadTime(fields[4], identity.changeSeconds, identity.changeNanoseconds)) {
            return std::nullopt;
        }
    }
    return stamp;
}

}  // namespace tavrel
