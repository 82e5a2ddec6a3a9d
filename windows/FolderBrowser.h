#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrel {

// Asks the user for a folder: the chosen folder's path, or nothing when cancelled. The
// dialogs take one as a parameter so that tests can answer in the user's place.
using FolderBrowser = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;

// The program's folder browser: folders only, no way to make a new folder, and while it
// is open the program's other windows take no input. The timers keep firing, because the
// browser runs its own event loop.
std::optional<QString> BrowseForFolder(QWidget* parent, const QString& title);

}  // namespace tavrel
