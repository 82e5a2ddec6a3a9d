#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace tavrel {

// The one option the program takes: the settings folder to start in, for a start that
// cannot choose its current folder (the programs Windows starts at login).
inline constexpr const char* SettingsFolderOption = "--settings-folder";

// The folder named as "--settings-folder FOLDER" or "--settings-folder=FOLDER" among the
// program's arguments (the program's own name first), or nothing.
std::optional<std::filesystem::path> SettingsFolderArgument(const QStringList& arguments);

}  // namespace tavrel
