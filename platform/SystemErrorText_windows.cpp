#include <windows.h>

#include "SystemErrorText.h"
#include "WideText.h"

namespace tavrel {

// In the user's language, as Windows tells it; the number as well, which a user can look
// up whatever the language.
std::string SystemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    const std::string code = "Windows error " + std::to_string(static_cast<DWORD>(error));
    return message.empty() ? code : Narrow(message) + " (" + code + ")";
}

}  // namespace tavrel
