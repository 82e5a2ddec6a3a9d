#include "PlatformNotices.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "EscapedText.h"

namespace tavrel {

namespace {

QtMessageHandler passOn = nullptr;

// A window that cannot pass its size on to a screen it does not have.
bool IsPlatformNotice(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message == QLatin1String("This plugin does not support propagateSizeHints()");
}

// Qt's messages may quote a file's name, which may hold a terminal's commands: each line
// is passed on escaped.
QString Escaped(const QString& message) {
    QStringList lines = message.split(u'\n');
    for (QString& line : lines) {
        line = QString::fromStdString(EscapedText(line.toStdString()));
    }
    return lines.join(u'\n');
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!IsPlatformNotice(type, message)) {
        passOn(type, context, Escaped(message));
    }
}

}  // namespace

void QuietPlatformNotices() {
    if (passOn == nullptr) {
        passOn = qInstallMessageHandler(Filter);
    }
}

}  // namespace tavrel
