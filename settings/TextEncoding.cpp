/*
 * Recognises the encoding of an INI file's bytes and converts between it and the UTF-8 used inside
 * the program. DetectEncoding gives the encoding that a caller then hands to DecodeText and
 * EncodeText. The two treat bad input differently: decoding replaces or drops what it cannot read,
 * while encoding returns nothing rather than alter a text. Neither handles the byte-order mark,
 * which callers strip and add with the help of ByteOrderMarkLength and ByteOrderMark.
 */
#include "TextEncoding.h"

#include "Utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tavrel {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined map to
// the C1 controls of the same value, as Windows itself does, so they round-trip.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t Replacement = 0xFFFD;

// Settings and language files are read whole at every lookup and are mostly ASCII: eight
// bytes without a high bit are passed over at once, and only the rest is decoded.
bool IsValidUtf8(std::string_view text) {
    constexpr std::uint64_t HighBits = 0x8080808080808080;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint64_t eight = 0;
        // memcpy is used because pos can stand at any alignment after a longer character. The last
        // seven bytes or fewer go through NextUtf8 one character at a time.
        if (text.size() - pos >= sizeof eight) {
            std::memcpy(&eight, text.data() + pos, sizeof eight);
            if ((eight & HighBits) == 0) {
                pos += sizeof eight;
                continue;
            }
        }
        if (!NextUtf8(text, pos)) {
            return false;
        }
    }
    return true;
}

std::string DecodeCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Only 0x80 to 0x9F need the table: 0x80 becomes U+20AC. Every other byte equals its code
        // point, so 0xE9 becomes U+00E9.
        if (byte >= 0x80 && byte < 0xA0) {
            AppendUtf8(out, Cp1252High[byte - 0x80]);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}

std::optional<std::string> EncodeCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = NextUtf8(text, pos);
        if (!c) {
            return std::nullopt;
        }
        // Code points 0x80 to 0x9F are kept out of this shortcut because most of those bytes stand
        // for other characters. U+0081 is still found in the table, but U+0080 is not and makes
        // the whole text unencodable.
        if (*c < 0x80 || (*c >= 0xA0 && *c < 0x100)) {
            out += static_cast<char>(*c);
            continue;
        }
        std::size_t index = 0;
        while (index < Cp1252High.size() && Cp1252High[index] != *c) {
            ++index;
        }
        if (index == Cp1252High.size()) {
            return std::nullopt;
        }
        // The table position gives the byte back: U+0178 is at index 31 and becomes 0x9F.
        out += static_cast<char>(0x80 + index);
    }
    return out;
}

// The code unit at byte `i` of UTF-16 text in the given byte order.
char16_t Utf16Unit(std::string_view bytes, std::size_t i, bool bigEndian) {
    const auto high = static_cast<std::uint8_t>(bytes[bigEndian ? i : i + 1]);
    const auto low = static_cast<std::uint8_t>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<char16_t>(low | (high << 8));
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    // Rounds down to whole code units, which drops an odd last byte.
    const std::size_t end = bytes.size() & ~std::size_t{1};
    for (std::size_t i = 0; i < end; i += 2) {
        const char16_t u = Utf16Unit(bytes, i, bigEndian);
        // A pair needs two more bytes, i + 2 and i + 3, before the end.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < end) {
            const char16_t low = Utf16Unit(bytes, i + 2, bigEndian);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
                // U+1F600. The extra step below passes over the second half.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone; the unit after it is decoded in its
        // own right.
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? Replacement : u);
    }
    return out;
}

std::optional<std::string> EncodeUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    const auto put = [&](char32_t u) {
        const auto high = static_cast<char>((u >> 8) & 0xFF);
        const auto low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = NextUtf8(text, pos);
        if (!c) {
            return std::nullopt;
        }
        if (*c < 0x10000) {
            put(*c);
        } else {
            // The reverse of the decoding: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
            // give D83D and lower ten bits 0x200 give DE00.
            put(0xD800 + ((*c - 0x10000) >> 10));
            put(0xDC00 + ((*c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace

// The marks are tested first because a UTF-8 mark is itself valid UTF-8 and would otherwise be
// reported as plain Utf8, leaving it in the text. Empty and pure ASCII content counts as Utf8.
TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) {
        return TextEncoding::Utf16Le;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return TextEncoding::Utf16Be;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return TextEncoding::Utf8WithBom;
    }
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

std::string_view ByteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8WithBom:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        default:
            return {};
    }
}

std::size_t ByteOrderMarkLength(TextEncoding encoding) {
    return ByteOrderMark(encoding).size();
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1252:
            return DecodeCp1252(bytes);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return DecodeUtf16(bytes, encoding == TextEncoding::Utf16Be);
        default: {
            // Utf8WithBom is chosen by its mark alone, so invalid bytes can still arrive here.
            if (IsValidUtf8(bytes)) {
                return std::string(bytes);
            }
            std::string out;
            std::size_t pos = 0;
            while (pos < bytes.size()) {
                const std::optional<char32_t> c = NextUtf8(bytes, pos);
                AppendUtf8(out, c.value_or(Replacement));
                // A failed read has to step over one byte here or the loop would never end: "a",
                // 0xFF, "b" becomes "a", U+FFFD, "b".
                pos += c ? 0 : 1;
            }
            return out;
        }
    }
}

std::optional<std::string> EncodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1252:
            return EncodeCp1252(text);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return EncodeUtf16(text, encoding == TextEncoding::Utf16Be);
        default:
            // Invalid UTF-8 is refused, not repaired, so even the two UTF-8 encodings can give
            // nothing.
            if (!IsValidUtf8(text)) {
                return std::nullopt;
            }
            return std::string(text);
    }
}

}  // namespace tavrel
