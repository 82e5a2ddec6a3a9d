#include "FormStyle.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

#include "ButtonLabelStyle.h"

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
    // One for all windows, on the application's own style; it lives as long as the
    // program.
    static ButtonLabelStyle* const buttons =
        new ButtonLabelStyle(QStyleFactory::create(QApplication::style()->name()));
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        button->setStyle(buttons);
    }
}

}  // namespace tavrel
