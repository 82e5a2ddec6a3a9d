#pragma once

#include <filesystem>

class QWidget;

namespace tavrel {

// ApplyTranslation with the language file named directly. The file is read once.
void TranslateForm(QWidget& form, const std::filesystem::path& languageFile);

}  // namespace tavrel
