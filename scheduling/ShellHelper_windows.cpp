#include "ShellHelper.h"

#include <shellapi.h>

#include <new>
#include <optional>

namespace tavrel {

namespace {

// The program keeps its texts in UTF-8; the shell takes UTF-16. Nothing when the text
// is no valid UTF-8.
std::optional<std::wstring> Widen(const std::string& text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

// The shell's answer is not read: a launch it refuses still counts as handed over.
bool RunCommand(const std::string& parameters, int showMode) {
    try {
        const std::optional<std::wstring> wide = Widen(parameters);
        if (!wide) {
            return false;
        }
        ShellExecuteW(nullptr, L"open", L"cmd.exe", wide->c_str(), nullptr, showMode);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RunReportingCommand(const std::string& parameters, MoveMode mode, MoveEnded ended) {
    if (mode == MoveMode::Preview || !RunCommand(parameters, SW_SHOWNORMAL)) {
        return false;
    }
    ended({});
    return true;
}

bool RunMoveBackCommand(const std::string&, const FileStamp&, MoveEnded) {
    return false;
}

void OpenDocument(const std::string& target) {
    const std::optional<std::wstring> wide = Widen(target);
    if (wide) {
        ShellExecuteW(nullptr, nullptr, wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace tavrel
