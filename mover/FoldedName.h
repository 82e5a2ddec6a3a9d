#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// A file name in a form where letter case no longer counts: its UTF-8 characters as
// upper-case code points, the way Windows compares names. A byte that is not part of
// valid UTF-8 (Linux names may hold any byte) stays a code of its own that equals only
// the same byte, so such names still compare exactly.
std::u32string FoldedName(std::string_view name);

// The same into `folded`, whose room is reused: matching a folder of 100,000 names then
// costs no allocation per name.
void FoldName(std::string_view name, std::u32string& folded);

}  // namespace tavrel
