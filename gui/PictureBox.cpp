#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tavrel {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The picture opens a page, so the pointer says it can be clicked.
    setCursor(Qt::PointingHandCursor);
}

void PictureBox::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    update();
}

void PictureBox::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void PictureBox::setCaptionAt(QPoint at) {
    captionAt_ = at;
    update();
}

void PictureBox::setCaptionColour(const QColor& colour) {
    captionColour_ = colour;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
    if (caption_.isEmpty()) {
        return;
    }
    // The picture may reach beyond its window, which cuts it: the line ends a margin
    // before the part shown.
    constexpr int Margin = 16;
    const int shown =
        parentWidget() != nullptr ? std::min(width(), parentWidget()->width() - x()) : width();
    const int room = shown - captionAt_.x() - Margin;
    painter.setPen(captionColour_);
    painter.drawText(captionAt_, fontMetrics().elidedText(caption_, Qt::ElideRight, room));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and a release of the left button over the picture, as for a button:
// a press dragged off the picture before release opens nothing.
void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        emit clicked();
    }
}

}  // namespace tavrel
