#pragma once

#include <filesystem>
#include <string>

namespace tavrel {

// Single lookups in one language file; an absent or unreadable file gives no text.

// The text of `key` in "Messages", or `fallback` when it is absent or empty.
std::string LookupMessageText(const std::filesystem::path& languageFile, const std::string& key,
                              const std::string& fallback);

// The text of `key` in "Translations", or empty text when it is absent.
std::string LookupTranslation(const std::filesystem::path& languageFile, const std::string& key);

}  // namespace tavrel
