#include "FoldedName.h"

#include "UpperCase.h"

namespace tavrel {

namespace {

// Stray bytes map into the low-surrogate range, which no decoded character can reach.
constexpr char32_t StrayByteBase = 0xDC00;

char32_t Upper(char32_t c) {
    if (c < 0x80) {
        return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    }
    return UpperCase(c);
}

// Decodes the character at `text[index]`, advancing `index`; nothing when the bytes
// there are no well-formed UTF-8 sequence.
bool DecodeOne(std::string_view text, std::size_t& index, char32_t& out) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++index;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    if (index + length > text.size()) {
        return false;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    out = value;
    index += length;
    return true;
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
        char32_t c = 0;
        if (DecodeOne(name, index, c)) {
            folded += Upper(c);
        } else {
            folded += StrayByteBase + static_cast<unsigned char>(name[index]);
            ++index;
        }
    }
}

}  // namespace tavrel
