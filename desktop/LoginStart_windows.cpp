#include <QDir>
#include <QSettings>

#include "LoginStart.h"

namespace tavrel {

namespace {

constexpr char ValueName[] = "Tavrel";

// One argument as Windows' command-line rules read it back: in quotes, with the
// backslashes before the closing quote doubled (C:\ would otherwise escape it). A Windows
// path holds no quote of its own.
QString Quoted(const QString& argument) {
    qsizetype backslashes = 0;
    while (backslashes < argument.size() && argument[argument.size() - 1 - backslashes] == u'\\') {
        ++backslashes;
    }
    return u'"' + argument + QString(backslashes, u'\\') + u'"';
}

}  // namespace

QString LoginCommand(const QString& program, const QString& folder) {
    return Quoted(QDir::toNativeSeparators(program)) + u' ' + QLatin1String(SettingsFolderOption) +
           u' ' + Quoted(QDir::toNativeSeparators(folder));
}

LoginStart LoginStart::ForUser() {
    return LoginStart(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
}

bool LoginStart::StartsIn(const QString& program, const QString& folder) const {
    const QSettings run(place_, QSettings::NativeFormat);
    return run.value(QLatin1String(ValueName)).toString() == LoginCommand(program, folder);
}

bool LoginStart::Start(const QString& program, const QString& folder) const {
    QSettings run(place_, QSettings::NativeFormat);
    run.setValue(QLatin1String(ValueName), LoginCommand(program, folder));
    run.sync();
    return run.status() == QSettings::NoError;
}

bool LoginStart::Stop() const {
    QSettings run(place_, QSettings::NativeFormat);
    run.remove(QLatin1String(ValueName));
    run.sync();
    return run.status() == QSettings::NoError && !run.contains(QLatin1String(ValueName));
}

}  // namespace tavrel
