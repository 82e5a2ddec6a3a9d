#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrel {

// Asks the user for a folder, opening where `shown` (the folder a box holds now) points:
// the chosen folder's path, or nothing when cancelled. The dialogs take one as a parameter
// so that tests can answer in the user's place.
using FolderBrowser = std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                                           const QString& shown)>;

// The program's folder browser: folders only, with a button for making a new folder where
// the target is still to be made. It opens in `shown`, or in the nearest folder above it
// that exists, or in the home folder when `shown` is empty or names nothing on this
// machine. While it is open the program's other windows take no input; the timers keep
// firing, because the browser runs its own event loop.
std::optional<QString> BrowseForFolder(QWidget* parent, const QString& title, const QString& shown);

}  // namespace tavrel
