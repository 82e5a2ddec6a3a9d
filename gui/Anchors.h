#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace tavrel {

// Which edges of its window a control keeps its distance to when the window is resized.
// Controls not added keep their place and size, as if tied to the top and left.
enum class Follow { TopRight, AllSides };

// Window descriptions place controls at fixed pixels; this moves and stretches the tied
// ones with the client area, measured from the size the window was designed at.
class Anchors {
  public:
    explicit Anchors(QSize designedClient);

    // Remembers where `control` sits now, at the designed client size.
    void Add(QWidget& control, Follow follow);
    void Apply(QSize client) const;

  private:
    struct Tied {
        QWidget* control;
        Follow follow;
        QRect designed;
    };
    QSize designedClient_;
    std::vector<Tied> tied_;
};

}  // namespace tavrel
