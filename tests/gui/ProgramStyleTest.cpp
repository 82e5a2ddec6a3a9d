#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

#include "ProgramStyle.h"

namespace tavrel {
namespace {

// The arrow of a menu bar too narrow for its menus, read only when drawn, is the style's
// own, and a narrow menu bar still shows it.
TEST(ProgramStyle, DrawsTheStylesOwnArrowForANarrowMenuBar) {
    const std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Fusion")));
    ProgramStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStyle::StandardPixmap arrow = QStyle::SP_ToolBarHorizontalExtensionButton;
    const QIcon icon = style.standardIcon(arrow, nullptr, nullptr);
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(16).toImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(shown, own->standardIcon(arrow).pixmap(16).toImage());

    QMainWindow window;
    window.setStyle(&style);
    for (const char* menu : {"Language", "About", "Home", "History", "Task", "Options"}) {
        window.menuBar()->addMenu(QString::fromLatin1(menu));
    }
    window.resize(120, 100);
    window.show();
    window.grab();
    const auto* more =
        window.menuBar()->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
}

}  // namespace
}  // namespace tavrel
