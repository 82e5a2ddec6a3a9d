#include "DesktopNotice.h"

namespace tavrel {

// Built where Qt has no D-Bus module (the Windows build): there is no service to ask.
class DesktopNotice::Service {};

DesktopNotice::DesktopNotice(std::function<void()>) {}

DesktopNotice::~DesktopNotice() = default;

void DesktopNotice::Show(const QString&, const QString&, const QString&) {}

}  // namespace tavrel
