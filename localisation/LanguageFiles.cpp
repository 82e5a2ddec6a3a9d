#include "LanguageFiles.h"

#include <string_view>
#include <system_error>

namespace tavrel {
namespace {

constexpr std::string_view LanguageExtension = ".ini";

std::string Utf8(const std::u8string& text) {
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::vector<std::string> ListLanguages(const std::filesystem::path& folder) {
    std::vector<std::string> languages;
    if (folder.empty()) {
        return languages;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Matched in exact letter case: a German.INI listed as German would not be found
        // again as German.ini on a file system that tells the two apart.
        const std::string name = Utf8(entry->path().filename().u8string());
        if (name.ends_with(LanguageExtension)) {
            languages.push_back(name.substr(0, name.size() - LanguageExtension.size()));
        }
    }
    return languages;
}

std::filesystem::path LanguageFilePath(const std::filesystem::path& folder,
                                       const std::string& language) {
    const std::filesystem::path name = PathFromUtf8(language + std::string(LanguageExtension));
    if (folder.empty() || name.has_root_path() || name.has_parent_path()) {
        return {};
    }
    return folder / name;
}

}  // namespace tavrel
