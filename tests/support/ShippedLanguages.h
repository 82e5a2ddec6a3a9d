#pragma once

namespace tavrel::testing {

// The language files that ship beside the program.
inline constexpr const char* ShippedLanguages[] = {"English", "Chinese", "German",
                                                   "French",  "Spanish", "Japanese"};

}  // namespace tavrel::testing
