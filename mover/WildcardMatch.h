#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// A file pattern matched the way Windows matches it, letter case ignored: `*` stands for
// any run of characters, `?` for exactly one, and every other character only for itself
// (so `[1080p]*.mkv` needs the brackets). A pattern ending in `.*` also matches the name
// without any extension, which makes `*.*` match every name, names without a dot
// included. A pattern without wildcards names one file. One pattern matches one name at a
// time.
class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view pattern);

    bool HasWildcards() const { return hasWildcards_; }
    bool Matches(std::string_view name) const;

  private:
    std::u32string folded_;
    bool hasWildcards_;
    // For a pattern of one `*` before plain ASCII characters (`*.MP4`), those characters in
    // upper case: a name ending in them in any case matches.
    std::optional<std::string> asciiEnding_;
    mutable std::u32string name_;  // the name being matched, folded
};

}  // namespace tavrel
