#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "Question.h"

namespace tavrel {
namespace {

// Presses `key` in the question box once it is shown, where the keyboard's focus is.
void PressInQuestion(Qt::Key key) {
    QTimer::singleShot(0, [key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QWidget* focused = box->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : box, key);
    });
}

// A key pressed in haste never says yes to what cannot be undone: Enter, on the main
// keyboard or the keypad, and Escape all take the answer that keeps everything.
TEST(Question, NoKeyPressedInHasteSaysYes) {
    QWidget parent;
    parent.setWindowTitle(QStringLiteral("Tavrel"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        PressInQuestion(key);
        EXPECT_FALSE(AskUser(parent, QStringLiteral("Remove every task?"), QStringLiteral("Remove"),
                             QStringLiteral("Cancel")));
    }
}

}  // namespace
}  // namespace tavrel
