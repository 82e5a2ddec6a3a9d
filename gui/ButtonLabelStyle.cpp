/*
 * Widens the rectangle a push button's caption is drawn in when the text needs more than the style
 * allows, and leaves everything else, buttons with icons included, to the base style.
 */
#include "ButtonLabelStyle.h"

#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace tavrel {

void ButtonLabelStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButtonLabel || button == nullptr || widget == nullptr ||
        !button->icon.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const int needed = button->fontMetrics.size(Qt::TextShowMnemonic, button->text).width();
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    const int room = widget->width() - 2 * frame;
    // With 90 pixels needed, 86 inside the frame and 80 given, the caption gains 6.
    const int extra = std::min(needed, room) - button->rect.width();
    if (extra <= 0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton wider(*button);
    // An odd surplus is split without loss: 5 gives 2 on the left and 3 on the right.
    wider.rect.adjust(-extra / 2, 0, extra - extra / 2, 0);
    QProxyStyle::drawControl(element, &wider, painter, widget);
}

}  // namespace tavrel
