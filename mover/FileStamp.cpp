/*
 * Turns file stamps into text and back. Parsing splits at the first colon and the first point
 * after it, and each of the three parts must be a number from end to end.
 */
#include "FileStamp.h"

#include <charconv>
#include <cstdio>

namespace tavrel {

namespace {

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character it can't use, so "12x" fails on `stop`, while a
    // number too large for its type fails on `error`.
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

std::string FileStampText(const FileStamp& stamp) {
    char nanoseconds[16];
    std::snprintf(nanoseconds, sizeof nanoseconds, "%09d", static_cast<int>(stamp.nanoseconds));
    return std::to_string(stamp.size) + ":" + std::to_string(stamp.seconds) + "." + nanoseconds;
}

std::optional<FileStamp> ParseFileStamp(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::size_t point = text.find('.', colon);
    if (colon == std::string_view::npos || point == std::string_view::npos ||
        text.size() - point - 1 != 9) {
        return std::nullopt;
    }
    FileStamp stamp;
    // Only the seconds may be negative, for a file dated before 1970.
    if (!ReadNumber(text.substr(0, colon), stamp.size) || stamp.size < 0 ||
        !ReadNumber(text.substr(colon + 1, point - colon - 1), stamp.seconds) ||
        !ReadNumber(text.substr(point + 1), stamp.nanoseconds) || stamp.nanoseconds < 0) {
        return std::nullopt;
    }
    return stamp;
}

}  // namespace tavrel
