/*
 * Searches the command line for the settings folder; the first value that is not empty wins.
 */
#include "SettingsFolderArgument.h"

namespace tavrel {

std::optional<std::filesystem::path> SettingsFolderArgument(const QStringList& arguments) {
    const QString option = QString::fromLatin1(SettingsFolderOption);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString folder;
        if (arguments[i] == option && i + 1 < arguments.size()) {
            folder = arguments[i + 1];
        } else if (arguments[i].startsWith(option + u'=')) {
            folder = arguments[i].mid(option.size() + 1);
        }
        // An empty value, as in "--settings-folder=", does not end the search, so a later one can
        // still count.
        if (!folder.isEmpty()) {
            return std::filesystem::path(folder.toStdU16String());
        }
    }
    return std::nullopt;
}

}  // namespace tavrel
