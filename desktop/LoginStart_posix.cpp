#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include "LoginStart.h"

namespace tavrel {

namespace {

constexpr char EntryName[] = "tavrel.desktop";
// An entry of ours is a few hundred bytes; a larger file is not read whole.
constexpr qint64 LongestEntry = 64 * 1024;

// A string value of a desktop entry: backslashes and control characters escaped. (Both
// values written are absolute paths, which never begin with a blank a reader would trim.)
QString EscapedValue(const QString& text) {
    QString value;
    for (const QChar c : text) {
        if (c == u'\\') {
            value += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            value += QStringLiteral("\\n");
        } else if (c == u'\t') {
            value += QStringLiteral("\\t");
        } else if (c == u'\r') {
            value += QStringLiteral("\\r");
        } else {
            value += c;
        }
    }
    return value;
}

// The program as the one argument of Exec: quoted where it holds a character the
// launcher would take for something else, with a percent sign doubled (a field code
// otherwise), then escaped as every string value is.
QString ExecArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = program;
    if (std::ranges::any_of(program, [](QChar c) { return reserved.contains(c); })) {
        argument = QStringLiteral("\"");
        for (const QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                argument += u'\\';
            }
            argument += c;
        }
        argument += u'"';
    }
    return EscapedValue(argument.replace(u'%', QStringLiteral("%%")));
}

}  // namespace

QString AutostartEntry(const QString& program, const QString& folder) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tavrel\n"
               "Comment=Move files on a timer, started at login\n"
               "Exec=%1\n"
               "Path=%2\n"
               "Icon=tavrel\n"
               "Terminal=false\n")
        .arg(ExecArgument(program), EscapedValue(folder));
}

LoginStart LoginStart::ForUser() {
    return LoginStart(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/autostart"));
}

bool LoginStart::StartsIn(const QString& program, const QString& folder) const {
    QFile entry(place_ + u'/' + QLatin1String(EntryName));
    if (!entry.open(QIODevice::ReadOnly) || entry.size() > LongestEntry) {
        return false;
    }
    return QString::fromUtf8(entry.read(LongestEntry)) == AutostartEntry(program, folder);
}

bool LoginStart::Start(const QString& program, const QString& folder) const {
    if (!QDir().mkpath(place_)) {
        return false;
    }
    QSaveFile entry(place_ + u'/' + QLatin1String(EntryName));
    return entry.open(QIODevice::WriteOnly) &&
           entry.write(AutostartEntry(program, folder).toUtf8()) >= 0 && entry.commit();
}

bool LoginStart::Stop() const {
    const QString entry = place_ + u'/' + QLatin1String(EntryName);
    return !QFile::exists(entry) || QFile::remove(entry);
}

}  // namespace tavrel
