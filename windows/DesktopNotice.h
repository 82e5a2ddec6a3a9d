#pragma once

#include <QString>

namespace tavrel {

// Shows a notice through the desktop's notification service, without waiting for it.
// Where no such service runs (no desktop, or Windows), nothing is shown and nothing
// reported.
void ShowDesktopNotice(const QString& summary, const QString& body);

}  // namespace tavrel
