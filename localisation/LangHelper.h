#pragma once

#include <string>
#include <vector>

class QWidget;

namespace tavrel {

// Languages are the INI files beside the program: language L is the file L.ini in the
// program's folder, with a section "Translations" for window texts and a section
// "Messages" for message texts. Every call reads the file afresh; nothing is cached, so
// a file edited while the program runs counts from the next call on.

// The base names of the "*.ini" entries of the program's folder, in the order the folder
// lists them, neither sorted nor de-duplicated.
std::vector<std::string> GetLanguageList();

// Replaces the captions and button hints of `form`'s own controls and menu items with
// those `language` gives, keeping the current text where it names none.
void ApplyTranslation(QWidget& form, const std::string& language);

// The text of `key` in "Messages", or `fallback` when the language gives it no text.
std::string GetMessageText(const std::string& language, const std::string& key,
                           const std::string& fallback);

// The text of `key` in "Translations", or empty text when the language lacks the key.
std::string GetTranslation(const std::string& language, const std::string& key);

}  // namespace tavrel
