#pragma once

#include <QProxyStyle>

namespace tavrel {

// The application's style, drawn as before, but for the arrow of a menu bar too narrow for
// its menus, which is read when first drawn: every menu bar asks for it when it is made,
// and reading it has Qt load each of its image plugins, which cost the first paint more
// than the rest of the menu bar.
class ProgramStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};

// Makes the application's style a ProgramStyle over it; once, before the first window.
void UseProgramStyle();

}  // namespace tavrel
