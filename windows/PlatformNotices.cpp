#include "PlatformNotices.h"

#include <QString>
#include <QtGlobal>

namespace tavrel {

namespace {

QtMessageHandler passOn = nullptr;

// A window that cannot pass its size on to a screen it does not have.
bool IsPlatformNotice(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message == QLatin1String("This plugin does not support propagateSizeHints()");
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!IsPlatformNotice(type, message)) {
        passOn(type, context, message);
    }
}

}  // namespace

void QuietPlatformNotices() {
    if (passOn == nullptr) {
        passOn = qInstallMessageHandler(Filter);
    }
}

}  // namespace tavrel
