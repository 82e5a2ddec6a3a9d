#include "FormStyle.h"

#include <QFont>
#include <QIcon>
#include <QWidget>

namespace tavrel {

void ApplyFormStyle(QWidget& form) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    form.setFont(font);
    form.setWindowIcon(QIcon(QStringLiteral(":/tavrel.png")));
}

}  // namespace tavrel
