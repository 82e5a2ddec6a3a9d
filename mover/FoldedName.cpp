/*
 * Folds names for comparison, one decoded character at a time.
 */
#include "FoldedName.h"

#include "UpperCase.h"
#include "Utf8.h"

namespace tavrel {

namespace {

// Stray bytes map into the low-surrogate range, which no decoded character can reach.
constexpr char32_t StrayByteBase = 0xDC00;

char32_t Upper(char32_t c) {
    // ASCII is settled without calling UpperCase: 'a' (0x61) less 0x20 is 'A' (0x41).
    if (c < 0x80) {
        return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    }
    return UpperCase(c);
}

}  // namespace

std::u32string FoldedName(std::string_view name) {
    std::u32string folded;
    FoldName(name, folded);
    return folded;
}

void FoldName(std::string_view name, std::u32string& folded) {
    folded.clear();
    std::size_t index = 0;
    while (index < name.size()) {
        if (const std::optional<char32_t> c = NextUtf8(name, index)) {
            folded += Upper(*c);
        } else {
            // Byte 0xFF becomes 0xDCFF; without the cast, a signed char would make it -1 and give
            // 0xDBFF, outside the low surrogates.
            folded += StrayByteBase + static_cast<unsigned char>(name[index]);
            ++index;
        }
    }
}

}  // namespace tavrel
