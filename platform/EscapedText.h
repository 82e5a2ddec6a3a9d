#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// A text as it may be printed on a terminal or put into a line of a file, whatever it
// holds: a backslash is written `\\`; a tab, carriage return and line feed `\t`, `\r` and
// `\n`; and as `\x` with two lower-case hex digits every other byte that a terminal could
// take as a command (the other C0 controls, DEL, the C1 controls U+0080 to U+009F) or that
// is no well-formed UTF-8. Every other character, of any script, stays as it is. So a file
// name can neither rewrite a terminal nor break a line or a field, and UnescapedText gives
// it back exactly.
std::string EscapedText(std::string_view text);

// The text EscapedText was given. A backslash before anything else (as in text written
// before there were `\x` escapes) stands for the character after it.
std::string UnescapedText(std::string_view text);

}  // namespace tavrel
