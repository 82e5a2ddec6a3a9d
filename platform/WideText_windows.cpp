/*
 * Converts between UTF-16 and UTF-8 by way of single code points, with AppendUtf8 and NextUtf8
 * doing the byte work. Narrow joins surrogate pairs and Append splits them again; a lone half
 * passes through both as a code point of its own.
 */
#include "WideText.h"

#include "Utf8.h"

namespace tavrel {

namespace {

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void Append(char32_t c, std::wstring& out) {
    if (c >= 0x10000) {
        c -= 0x10000;
        // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give D83D DE00.
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

}  // namespace

std::string Narrow(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        if (IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            // The increment skips the low half, which would otherwise be written a second time.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::wstring> Widen(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    // A lone surrogate is let through: Narrow writes one a Windows name holds.
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = NextUtf8(text, i, true);
        if (!c) {
            // One bad sequence rejects the whole text, so no partial name is returned.
            return std::nullopt;
        }
        Append(*c, out);
    }
    return out;
}

}  // namespace tavrel
