#pragma once

#include <QProxyStyle>

namespace tavrel {

// The windows keep the button sizes they were designed with for Windows' own Tahoma. A
// style draws a button's caption inside the margins its theme sets within the frame, and
// cuts off whatever does not fit there, on both sides of the centred text: in a font a
// little wider (Wine's Tahoma, a language's longer caption) "Refresh Task" loses the stem
// of its R. This style lets a caption use the whole button inside its frame before any of
// it is cut off.
class ButtonLabelStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace tavrel
