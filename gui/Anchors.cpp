/*
 * Places tied controls by the difference between the current and the designed client size. Each
 * call starts from the geometry Add recorded, so repeated resizes do not accumulate.
 */
#include "Anchors.h"

#include <QWidget>

namespace tavrel {

Anchors::Anchors(QSize designedClient) : designedClient_(designedClient) {}

void Anchors::Add(QWidget& control, Follow follow) {
    tied_.push_back({&control, follow, control.geometry()});
}

void Anchors::Apply(QSize client) const {
    // Negative in a direction where the window is smaller than designed.
    const QSize grown = client - designedClient_;
    for (const Tied& tied : tied_) {
        QRect place = tied.designed;
        if (tied.follow == Follow::TopRight) {
            place.translate(grown.width(), 0);
        } else {
            place.setSize(place.size() + grown);
        }
        tied.control->setGeometry(place);
    }
}

}  // namespace tavrel
