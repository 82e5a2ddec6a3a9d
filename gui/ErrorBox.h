#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrel {

// Shows a failure to the user and returns once it was acknowledged. The dialogs take one
// as a parameter so that tests can capture what would be shown.
using ErrorDisplay = std::function<void(const QString& text)>;

// The platform's error box: error icon, one OK button, the program's title as caption.
void ShowErrorBox(const QString& text);

// The platform's warning box over `owner`, which keeps it: shown once the event loop runs,
// after the windows shown before it, and stopping nothing while it is open.
void ShowWarningBox(QWidget* owner, const QString& text);

}  // namespace tavrel
