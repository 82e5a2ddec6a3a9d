#include "DesktopNotice.h"

namespace tavrel {

// Built where Qt has no D-Bus module (the Windows build): there is no service to ask.
void ShowDesktopNotice(const QString&, const QString&) {}

}  // namespace tavrel
