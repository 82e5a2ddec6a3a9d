#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Appends the code point `c` in UTF-8; a lone surrogate, which a Windows name may hold,
// as its three bytes.
void AppendUtf8(std::string& out, char32_t c);

// Reads one code point at `pos`, advancing it; nothing, and `pos` unchanged, when the
// bytes there are no well-formed UTF-8: a broken or overlong sequence, one beyond
// U+10FFFF, or a surrogate unless `surrogates` lets one through (a Windows name's, as
// AppendUtf8 wrote it).
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos, bool surrogates = false);

}  // namespace tavrel
