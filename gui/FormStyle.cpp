#include "FormStyle.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

#include "ButtonLabelStyle.h"

namespace tavrel {

QFont FormFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void ApplyFormStyle(QWidget& form) {
    form.setFont(FormFont());
    // The application's icon is every window's that has none of its own: read once, not
    // once a window, which cost a start-up more than all its windows' icons are worth.
    // It is a PNG: Qt, left to find out, would load each of its image plugins to ask them.
    if (QGuiApplication::windowIcon().isNull()) {
        QImageReader icon(QStringLiteral(":/tavrel.png"), "png");
        icon.setAutoDetectImageFormat(false);
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    }
    // One for all windows, on the application's own style; it lives as long as the
    // program.
    static ButtonLabelStyle* const buttons = [] {
        const QStyle* style = QApplication::style();
        if (const auto* program = qobject_cast<const QProxyStyle*>(style)) {
            style = program->baseStyle();
        }
        return new ButtonLabelStyle(QStyleFactory::create(style->name()));
    }();
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        button->setStyle(buttons);
    }
}

}  // namespace tavrel
