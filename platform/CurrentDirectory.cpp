/*
 * Takes the error-code form of the query, so a failure gives nothing rather than an exception, and
 * copies the UTF-8 bytes unchanged into a plain string.
 */
#include "CurrentDirectory.h"

#include <filesystem>
#include <system_error>

namespace tavrel {

std::optional<std::string> CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        return std::nullopt;
    }
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tavrel
