/*
 * Sorts one decoded INI line into a section header, an entry or neither, and separately turns an
 * entry's raw text into the value a reader gets. ParseProfileLine leaves that text untouched, so a
 * caller passes it through CleanProfileValue itself. The parsed name and value are views into the
 * caller's line and last only as long as its text does.
 */
#include "ProfileLine.h"

#include <algorithm>

#include "ProfileFile.h"

namespace tavrel {

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

ProfileLine ParseProfileLine(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.starts_with('[')) {
        // The last bracket closes the header, so "[a]b] x" names the section "a]b" and the rest is
        // ignored. Without one, "[a=1" is an entry whose key is "[a".
        const std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            return {ProfileLine::Kind::Section, TrimBlanks(trimmed.substr(1, close - 1)), {}};
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view key = TrimBlanks(text.substr(0, equals));
    if (key.empty()) {
        return {};
    }
    return {ProfileLine::Kind::Entry, key, text.substr(equals + 1)};
}

std::string CleanProfileValue(std::string_view value) {
    // Windows hands values over as C strings, which end at the first NUL.
    value = value.substr(0, value.find('\0'));
    value = TrimBlanks(value);
    // A lone quote is its own front and back; the length check keeps it as the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // Counted in characters, not bytes: UTF-8 continuation bytes do not start one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 &&
            ++characters > MaxProfileValueLength) {
            // Cutting where the surplus character starts never splits one.
            return std::string(value.substr(0, i));
        }
    }
    return std::string(value);
}

bool SameProfileName(std::string_view a, std::string_view b) {
    // Only A to Z are folded, so accented letters must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace tavrel
