#include "FormStyle.h"

#include <QApplication>
#include <QFont>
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
    form.setWindowIcon(QIcon(QStringLiteral(":/tavrel.png")));
    // One for all windows, on the application's own style; it lives as long as the
    // program.
    static ButtonLabelStyle* const buttons =
        new ButtonLabelStyle(QStyleFactory::create(QApplication::style()->name()));
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        button->setStyle(buttons);
    }
}

}  // namespace tavrel
