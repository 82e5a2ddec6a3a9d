/*
 * Copies the path, lets GetFullPathNameW make it absolute, then picks the prefix by how the result
 * begins.
 */
#include "LongPath.h"

#include <windows.h>

namespace tavrel {

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view start) {
    return text.substr(0, start.size()) == start;
}

// Taken as they are by the system: the long form, the NT form and devices.
bool IsVerbatim(std::wstring_view path) {
    return StartsWith(path, LR"(\\?\)") || StartsWith(path, LR"(\??\)") ||
           StartsWith(path, LR"(\\.\)");
}

}  // namespace

std::wstring LongPathForm(std::wstring_view path) {
    const std::wstring given(path);
    if (given.empty() || IsVerbatim(given)) {
        return given;
    }
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            return given;
        }
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        // When the buffer is too small, the returned length counts the closing null, so this size
        // gives the next call room; on success it does not, hence the strict comparison above.
        full.resize(length);
    }
    // Forward slashes can hide a prefix from the first check: `//?/C:/x` comes out as `\\?\C:\x`.
    if (IsVerbatim(full)) {
        return full;
    }
    if (StartsWith(full, LR"(\\)")) {
        // `\\server\share` loses its two backslashes and becomes `\\?\UNC\server\share`.
        return LR"(\\?\UNC\)" + full.substr(2);
    }
    return LR"(\\?\)" + full;
}

}  // namespace tavrel
