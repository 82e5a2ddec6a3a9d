#include "WildcardMatch.h"

#include "FoldedName.h"

namespace tavrel {

namespace {

// Greedy matching that returns to the last `*` on a mismatch: linear in practice and
// never worse than the product of both lengths, whatever the pattern.
bool MatchFolded(std::u32string_view pattern, std::u32string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::u32string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // A `*` is tried as a wildcard first: names may hold a `*` themselves.
        if (p < pattern.size() && pattern[p] == U'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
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

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern)
    : folded_(FoldedName(pattern)),
      hasWildcards_(pattern.find_first_of("*?") != std::string_view::npos) {}

bool WildcardPattern::Matches(std::string_view name) const {
    FoldName(name, name_);
    if (MatchFolded(folded_, name_)) {
        return true;
    }
    const std::u32string_view pattern = folded_;
    return pattern.ends_with(U".*") && MatchFolded(pattern.substr(0, pattern.size() - 2), name_);
}

}  // namespace tavrel
