#include "WildcardMatch.h"

#include "FoldedName.h"

namespace tavrel {

namespace {

// Greedy matching that returns to the last `*` on a mismatch: linear in practice and
// never worse than the product of both lengths, whatever the pattern. `fold` gives a
// character of the name as the folded pattern holds its characters.
template <typename Name, typename Fold>
bool MatchFolded(std::u32string_view pattern, Name name, Fold fold) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::u32string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // A `*` is tried as a wildcard first: names may hold a `*` themselves.
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::u32string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

bool IsAscii(std::string_view name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

char32_t UpperAscii(char c) {
    return static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

char32_t Same(char32_t c) {
    return c;
}

// The characters after a leading `*`, in upper case, when they are plain ASCII and no
// wildcard: the pattern then asks no more of a name than that it ends in them.
std::optional<std::string> AsciiEndingOf(std::u32string_view folded) {
    if (!folded.starts_with(U'*')) {
        return std::nullopt;
    }
    std::string ending;
    for (const char32_t c : folded.substr(1)) {
        if (c >= 0x80 || c == U'*' || c == U'?') {
            return std::nullopt;
        }
        ending.push_back(static_cast<char>(c));
    }
    return ending;
}

// Whether the ASCII characters `ascii` are `upper` in any letter case.
bool SameAsciiLetters(std::string_view ascii, std::string_view upper) {
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (UpperAscii(ascii[i]) != static_cast<char32_t>(upper[i])) {
            return false;
        }
    }
    return true;
}

// A pattern ending in `.*` matches names without any extension too.
template <typename Name, typename Fold>
bool MatchPattern(std::u32string_view pattern, Name name, Fold fold) {
    return MatchFolded(pattern, name, fold) ||
           (pattern.ends_with(U".*") &&
            MatchFolded(pattern.substr(0, pattern.size() - 2), name, fold));
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern)
    : folded_(FoldedName(pattern)),
      hasWildcards_(pattern.find_first_of("*?") != std::string_view::npos),
      asciiEnding_(AsciiEndingOf(folded_)) {}

// Most names are plain ASCII: their letters are folded as they are compared, which
// spares decoding them.
bool WildcardPattern::Matches(std::string_view name) const {
    // ASCII bytes at a name's end are whole characters, whatever comes before them: where
    // the name ends in as many as the ending holds, they alone decide. Another name goes
    // through the full match, which folds its other characters.
    if (asciiEnding_ && name.size() >= asciiEnding_->size()) {
        const std::string_view tail = name.substr(name.size() - asciiEnding_->size());
        if (IsAscii(tail)) {
            return SameAsciiLetters(tail, *asciiEnding_);
        }
    }
    if (IsAscii(name)) {
        return MatchPattern(folded_, name, UpperAscii);
    }
    FoldName(name, name_);
    return MatchPattern(folded_, std::u32string_view(name_), Same);
}

}  // namespace tavrel
