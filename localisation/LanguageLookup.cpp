/*
 * Reads single values from a language file, turning a missing one into empty text. For messages,
 * empty text then gives the fallback too, so a message can't be blanked.
 */
#include "LanguageLookup.h"

#include "ProfileFile.h"

namespace tavrel {

std::string LookupMessageText(const std::filesystem::path& languageFile, const std::string& key,
                              const std::string& fallback) {
    const std::string text = ReadProfileValue(languageFile, "Messages", key).value_or("");
    return text.empty() ? fallback : text;
}

std::string LookupTranslation(const std::filesystem::path& languageFile, const std::string& key) {
    return ReadProfileValue(languageFile, "Translations", key).value_or("");
}

}  // namespace tavrel
