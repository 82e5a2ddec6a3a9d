#pragma once

#include <optional>
#include <string_view>

namespace tavrel {

// Reads a whole number the way the platform's run-time library converts text to an
// integer: leading blanks (spaces and tabs), an optional sign, then either decimal digits
// or hexadecimal digits introduced by "$", "x", "X" or "0x". Anything else, including
// empty text, trailing characters and a value outside the 32-bit signed range, gives
// nothing.
std::optional<int> ParseIntegerText(std::string_view text);

}  // namespace tavrel
