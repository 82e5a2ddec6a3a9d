// The wildcard matcher against a slow matcher that follows the documented rules word for
// word: a table of which pattern prefix matches which name prefix.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FoldedName.h"
#include "FuzzCheck.h"
#include "WildcardMatch.h"

namespace {

using tavrel::FoldedName;

// Fills the table one pattern character at a time and keeps only the latest row. For "a*" against
// "abc" the row starts as 1000, becomes 0100 after "a" and 0111 after "*", so the last cell says
// the whole name matches.
bool ReferenceMatch(std::u32string_view pattern, std::u32string_view name) {
    // matched[j]: the pattern read so far matches the first j characters of the name.
    std::vector<bool> matched(name.size() + 1, false);
    // Before any pattern character is read, only the empty prefix matches, so an empty pattern
    // matches only an empty name.
    matched[0] = true;
    for (const char32_t p : pattern) {
        std::vector<bool> next(name.size() + 1, false);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (p == U'*') {
                // The star takes nothing, or one character more than it did at j - 1. The second
                // case reads the row being filled, so j must ascend.
                next[j] = matched[j] || (j > 0 && next[j - 1]);
            } else {
                next[j] = j > 0 && matched[j - 1] && (p == U'?' || p == name[j - 1]);
            }
        }
        matched = std::move(next);
    }
    return matched[name.size()];
}

// Folds both texts before comparing. A pattern ending in ".*" gets a second try without that
// ending, so "a.*" also matches "a", which has no dot.
bool ReferenceMatches(std::string_view pattern, std::string_view name) {
    const std::u32string p = FoldedName(pattern);
    const std::u32string n = FoldedName(name);
    if (ReferenceMatch(p, n)) {
        return true;
    }
    const std::u32string_view view = p;
    return view.ends_with(U".*") && ReferenceMatch(view.substr(0, view.size() - 2), n);
}

// Touches ASCII letters only, so the bytes of multi-byte characters stay as they are.
std::string SwappedAsciiCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using tavrel::fuzzing::Require;
    FuzzedDataProvider data(bytes, size);
    const std::string pattern = data.ConsumeRandomLengthString(64);
    const std::string name = data.ConsumeRemainingBytesAsString();

    const tavrel::WildcardPattern compiled(pattern);
    const bool matches = compiled.Matches(name);
    Require(matches == ReferenceMatches(pattern, name), "the matcher agrees with the reference");
    Require(compiled.Matches(SwappedAsciiCase(name)) == matches, "letter case does not count");
    Require(compiled.HasWildcards() == (pattern.find_first_of("*?") != std::string::npos),
            "a pattern has wildcards exactly when it holds * or ?");
    return 0;
}
