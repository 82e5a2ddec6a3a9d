#include <QApplication>
#include <QFontDatabase>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "AddTaskFrm.h"
#include "DialogMessages.h"
#include "DialogTesting.h"
#include "IntervalFrm.h"
#include "LangHelper.h"
#include "ShippedLanguages.h"

namespace tavrel {
namespace {

struct DialogMessagesCase {
    const char* dialog;
    std::function<std::unique_ptr<QDialog>()> create;
    std::span<const MessageText> messages;
    // What the dialog writes between the time stamp and a message, at its longest.
    std::function<std::string(const MessageText&)> lead;
};

const auto English = [] { return std::string("English"); };

const DialogMessagesCase Dialogs[] = {
    {"Add Task",
     [] {
         return std::make_unique<TFrmAddTask>(
             English, [](QWidget*, const QString&, const QString&) { return std::nullopt; });
     },
     AddTaskMessages::All,
     [](const MessageText& message) {
         return message.key == AddTaskMessages::SaveResult.key ? "  Task 20  " : " ";
     }},
    {"Interval", [] { return std::make_unique<TFrmInterval>(English, [](const QString&) {}); },
     IntervalMessages::All, [](const MessageText&) { return "  "; }},
};

// Chinese and Japanese are measured as the user sees them only with a font that has their
// characters; without one they would be measured as narrower boxes.
bool HasFontFor(const std::string& language) {
    const QFontDatabase::WritingSystem system = language == "Chinese"
                                                    ? QFontDatabase::SimplifiedChinese
                                                : language == "Japanese" ? QFontDatabase::Japanese
                                                                         : QFontDatabase::Latin;
    return !QFontDatabase::families(system).isEmpty();
}

// The window descriptions give every label the dialog's font; a label with a style sheet
// of its own (the red ones) must not fall back to the application's larger one.
TEST(DialogFonts, EveryLabelTakesTheDialogsFont) {
    for (const DialogMessagesCase& c : Dialogs) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<QDialog> dialog = c.create();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_EQ(label->font().family(), dialog->font().family());
            EXPECT_EQ(label->font().pixelSize(), 11);
        }
    }
}

class MessageRoom : public testing::DialogTest {};

// A label stands left of its box: in every shipped language it ends before the box begins.
TEST_F(MessageRoom, EveryLabelEndsBeforeItsBox) {
    for (const char* language : testing::ShippedLanguages) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(HasFontFor(language)) << "no font for the language's characters";
        for (const DialogMessagesCase& c : Dialogs) {
            SCOPED_TRACE(c.dialog);
            const std::unique_ptr<QDialog> dialog = c.create();
            ApplyTranslation(*dialog, language);
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->buddy() != nullptr) {
                    label->adjustSize();
                    EXPECT_LT(label->geometry().right(), label->buddy()->x())
                        << label->text().toStdString();
                }
            }
        }
    }
}

// A window manager cuts a caption wider than the title bar leaves it beside the icon and
// the close box. The narrow Interval dialog's built-in caption is seen whole: every fixed
// dialog's caption, in every shipped language, leaves at least the room that one leaves, in
// a title bar's bold font.
TEST_F(MessageRoom, EveryCaptionFitsItsDialogsTitleBar) {
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const TFrmInterval interval(English, [](const QString&) {});
    const int frameRoom = interval.width() - title.horizontalAdvance(interval.windowTitle());
    for (const char* language : testing::ShippedLanguages) {
        SCOPED_TRACE(language);
        for (const DialogMessagesCase& c : Dialogs) {
            SCOPED_TRACE(c.dialog);
            const std::unique_ptr<QDialog> dialog = c.create();
            ApplyTranslation(*dialog, language);
            EXPECT_LE(title.horizontalAdvance(dialog->windowTitle()) + frameRoom, dialog->width())
                << dialog->windowTitle().toStdString();
        }
    }
}

// A message label grows with its text towards the dialog's edge, which would cut it; it
// may come as close to the right edge as it stands to the left one.
TEST_F(MessageRoom, EveryShippedMessageIsReadableWholeAtTheDesignedSize) {
    std::vector<std::string> languages(std::begin(testing::ShippedLanguages),
                                       std::end(testing::ShippedLanguages));
    languages.push_back("NoSuchLanguage");  // the built-in texts
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(HasFontFor(language)) << "no font for the language's characters";
        for (const DialogMessagesCase& c : Dialogs) {
            SCOPED_TRACE(c.dialog);
            const std::unique_ptr<QDialog> dialog = c.create();
            dialog->show();
            QLabel& label = *dialog->findChild<QLabel*>("lblMsg");
            for (const MessageText& message : c.messages) {
                ShowMessage(label, StampedMessage(c.lead(message), language, message));
                EXPECT_LE(label.x() + label.width() + label.x(), dialog->width())
                    << label.text().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace tavrel
