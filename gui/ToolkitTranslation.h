#pragma once

#include <QTranslator>

#include <string>

namespace tavrel {

// Qt's own texts (the folder browser's labels and buttons, the names of keys in menus) in
// the language in force. A language file names its locale in "Messages" under `Locale`
// ("de", "zh_CN"), and Qt's translations for it are loaded from where Qt keeps them. Where
// none are installed (the Windows kit has none) Qt's texts stay English.
class ToolkitTranslation {
  public:
    ToolkitTranslation() = default;
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;
    ~ToolkitTranslation();

    // Qt's texts in `language` from now on, in place of those of the language before.
    void Use(const std::string& language);

  private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace tavrel
