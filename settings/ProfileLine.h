#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// What one line of an INI file says, read by the Windows profile-file rules.
struct ProfileLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::string_view name;   // the section's or the key's name, without surrounding blanks
    std::string_view value;  // an entry's text after the first "=", untouched
};

// `text` is one decoded line without its line break.
ProfileLine ParseProfileLine(std::string_view text);

// The value as a reader sees it: up to its first NUL character, without surrounding spaces
// and tabs, without one pair of enclosing double or single quotes, and cut to at most
// MaxProfileValueLength characters.
std::string CleanProfileValue(std::string_view value);

std::string_view TrimBlanks(std::string_view text);

// Section and key names match without regard to letter case.
bool SameProfileName(std::string_view a, std::string_view b);

}  // namespace tavrel
