#include "ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "LangHelper.h"

namespace tavrel {

ToolkitTranslation::~ToolkitTranslation() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

void ToolkitTranslation::Use(const std::string& language) {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
    }
    // The locale is a plain name ("de", "pt_BR"): what a language file says is never a path.
    const QString locale = QString::fromStdString(GetMessageText(language, "Locale", ""));
    if (locale.isEmpty() || locale.contains(u'/') || locale.contains(u'\\') ||
        locale.contains(u'.')) {
        return;
    }
    if (translator_.load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installed_ = QCoreApplication::installTranslator(&translator_);
    }
}

}  // namespace tavrel
