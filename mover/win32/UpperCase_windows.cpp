#include <windows.h>

#include "UpperCase.h"

namespace tavrel {

// Windows compares file names one UTF-16 unit at a time: a character beyond them has no
// other case.
char32_t UpperCase(char32_t c) {
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return c;
    }
    const wchar_t unit = static_cast<wchar_t>(c);
    wchar_t upper = unit;
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &unit, 1, &upper, 1, nullptr, nullptr,
                      0) != 1) {
        return c;
    }
    return upper;
}

}  // namespace tavrel
