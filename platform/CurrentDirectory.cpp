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
    // A folder that was removed while we stood in it still has a path, but nothing
    // can be read or written there any more.
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tavrel
