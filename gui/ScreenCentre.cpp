/*
 * Moves a window so that its centre meets its screen's free centre.
 */
#include "ScreenCentre.h"

#include <QScreen>
#include <QWidget>

namespace tavrel {

void CentreOnScreen(QWidget& window) {
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
}

}  // namespace tavrel
