#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavrel {

// A picture drawn at its own size from the top-left corner, cut off where the widget ends,
// that reports a click. Deliberately not a QLabel, so translation never takes it for one.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)

  public:
    explicit PictureBox(QWidget* parent = nullptr);

    QPixmap pixmap() const { return pixmap_; }
    void setPixmap(const QPixmap& pixmap);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap pixmap_;
    bool pressed_ = false;
};

}  // namespace tavrel
