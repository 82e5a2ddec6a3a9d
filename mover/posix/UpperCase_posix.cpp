#include <locale.h>
#include <wctype.h>

#include "UpperCase.h"

namespace tavrel {

namespace {

// The case tables of the built-in UTF-8 locale, independent of the user's locale.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

char32_t UpperCase(char32_t c) {
    const locale_t locale = CaseLocale();
    if (locale == locale_t{}) {
        return c;
    }
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

}  // namespace tavrel
