#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The program keeps its texts in UTF-8; Windows names files in UTF-16. A Windows name may
// hold a lone half of a surrogate pair, which no UTF-8 text can: such a unit is written
// as the three bytes UTF-8 would give its code point (the "WTF-8" form), so that every
// name comes back from Widen(Narrow(name)) exactly as it was.
std::string Narrow(std::wstring_view text);

// The UTF-16 form of `text`; nothing when it is neither UTF-8 nor such a name.
std::optional<std::wstring> Widen(std::string_view text);

}  // namespace tavrel
