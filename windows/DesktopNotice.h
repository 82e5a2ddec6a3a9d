#pragma once

#include <QString>

namespace tavrel {

// Shows a notice through the desktop's notification service (on Windows: a message of
// the program's icon in the taskbar's notification area), without waiting for it. Where
// there is no such service, nothing is shown and nothing reported.
void ShowDesktopNotice(const QString& summary, const QString& body);

}  // namespace tavrel
