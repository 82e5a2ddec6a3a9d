#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

#include "LoginStart.h"

namespace tavrel {

// The folder named as "--settings-folder FOLDER" or "--settings-folder=FOLDER" among the
// program's arguments (the program's own name first), or nothing.
std::optional<std::filesystem::path> SettingsFolderArgument(const QStringList& arguments);

}  // namespace tavrel
