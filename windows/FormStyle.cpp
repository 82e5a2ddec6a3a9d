#include "FormStyle.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

namespace tavrel {

void ApplyFormStyle(QWidget& form) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    form.setFont(font);
    // The application's icon is every window's that has none of its own: read once, not
    // once a window, which cost a start-up more than all its windows' icons are worth.
    if (QGuiApplication::windowIcon().isNull()) {
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrel.png")));
    }
}

}  // namespace tavrel
