#pragma once

#include <QString>

#include <functional>

namespace tavrel {

// Shows a failure to the user and returns once it was acknowledged. The dialogs take one
// as a parameter so that tests can capture what would be shown.
using ErrorDisplay = std::function<void(const QString& text)>;

// The platform's error box: error icon, one OK button, the program's title as caption.
void ShowErrorBox(const QString& text);

}  // namespace tavrel
