#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace tavrel {

// A picture drawn at its own size from the top-left corner, cut off where the widget ends,
// with a line of text drawn over it, that reports a click. Deliberately not a QLabel, so
// translation never takes it for one: its line is the dialog's to set.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QPoint captionAt READ captionAt WRITE setCaptionAt)
    Q_PROPERTY(QColor captionColour READ captionColour WRITE setCaptionColour)

  public:
    explicit PictureBox(QWidget* parent = nullptr);

    QPixmap pixmap() const { return pixmap_; }
    void setPixmap(const QPixmap& pixmap);
    // The line, its baseline's start and its colour; a line too long for the picture ends
    // in an ellipsis.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QPoint captionAt() const { return captionAt_; }
    void setCaptionAt(QPoint at);
    QColor captionColour() const { return captionColour_; }
    void setCaptionColour(const QColor& colour);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap pixmap_;
    QString caption_;
    QPoint captionAt_;
    QColor captionColour_;
    bool pressed_ = false;
};

}  // namespace tavrel
