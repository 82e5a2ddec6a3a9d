/*
 * Turns text into a form that stays on one line and back again, each in one pass from left to
 * right. Doubling every backslash is what keeps the two apart: a single one in escaped text starts
 * an escape.
 */
#include "EscapedText.h"

#include <optional>

#include "Utf8.h"

namespace tavrel {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// The high half comes first: 0x1B gives digits 1 and 11, written `\x1b`.
void AppendByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

std::optional<int> HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return std::nullopt;
}

}  // namespace

std::string EscapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = NextUtf8(text, pos);
        if (!c) {
            // Only one byte is escaped before decoding starts again at the next, so a broken
            // sequence does not swallow good characters after it. This counts on NextUtf8 leaving
            // `pos` in place when it fails.
            AppendByte(out, static_cast<unsigned char>(text[pos++]));
            continue;
        }
        switch (*c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F)) {
                    // The bytes are escaped, not the code point: U+0085 becomes `\xc2\x85`, which
                    // reads back as the same two bytes.
                    for (std::size_t i = start; i < pos; ++i) {
                        AppendByte(out, static_cast<unsigned char>(text[i]));
                    }
                } else {
                    out.append(text.substr(start, pos - start));
                }
        }
    }
    return out;
}

std::string UnescapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and stands for itself.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Both digits must be there: `\x1b` gives 1 * 16 + 11 = 27, while `\x4` at the end falls
        // through and gives `x4`.
        if (next == 'x' && i + 2 < text.size() && HexValue(text[i + 1]) && HexValue(text[i + 2])) {
            out += static_cast<char>(*HexValue(text[i + 1]) * 16 + *HexValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

}  // namespace tavrel
