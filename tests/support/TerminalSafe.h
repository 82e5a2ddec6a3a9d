#pragma once

#include <optional>
#include <string_view>

#include "Utf8.h"

namespace tavrel::testing {

// True when `text` holds nothing a terminal takes as a command: no C0 control but the tab
// and line feed that lay out lines, no DEL, no C1 control, either as U+0080 to U+009F in
// UTF-8 or as a byte of its own that is no UTF-8.
inline bool TerminalSafe(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> c = NextUtf8(text, pos);
        if (!c) {
            const auto byte = static_cast<unsigned char>(text[pos++]);
            if (byte >= 0x80 && byte <= 0x9F) {
                return false;
            }
        } else if ((*c < 0x20 && *c != '\t' && *c != '\n') || (*c >= 0x7F && *c <= 0x9F)) {
            return false;
        }
    }
    return true;
}

}  // namespace tavrel::testing
