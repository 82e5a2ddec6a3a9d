#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LangHelper.h"
#include "Program.h"
#include "ShippedLanguages.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

// The program in a folder of its own, every question answered no.
class Keyboard : public ::testing::Test {
  protected:
    static ProgramOptions Options() {
        ProgramOptions options;
        options.desktop = {
            [](QWidget&, const QString&, const QString&, const QString&) { return false; },
            [] { return false; }, LoginStart(QString())};
        return options;
    }
    void ChooseLanguage(const std::string& language) {
        for (QAction* item : program_.FrmMain.findChild<QMenu*>("Language")->actions()) {
            if (item->text().toStdString() == language) {
                item->trigger();
            }
        }
    }
    // Shows each window anew, so that it takes the language in force.
    void ShowEveryWindow() {
        for (QWidget* dialog : std::vector<QWidget*>{
                 &program_.FrmAddTask(), &program_.FrmInterval(), &program_.FrmHistory()}) {
            dialog->hide();
            dialog->show();
        }
    }

    testing::TemporaryFolder folder_;
    testing::CurrentDirectoryScope inFolder_{folder_.path()};
    Program program_{Options()};
};

// The access keys of one place where they must differ: a window's buttons and labels, a
// menu's items, a question's answers. Each caption has one, and no two share it.
void ExpectAccessKeys(const std::string& where, const std::vector<QString>& captions) {
    SCOPED_TRACE(where);
    std::map<QString, QString> taken;
    for (const QString& caption : captions) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        EXPECT_FALSE(key.isEmpty()) << "no access key: " << caption.toStdString();
        if (key.isEmpty()) {
            continue;
        }
        const auto [other, added] = taken.emplace(key.toString().toLower(), caption);
        EXPECT_TRUE(added) << caption.toStdString() << " and " << other->second.toStdString()
                           << " share " << key.toString().toStdString();
    }
}

std::vector<QString> Captions(QWidget& window) {
    std::vector<QString> captions;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button)) {
            captions.push_back(button->text());
        }
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            captions.push_back(label->text());
        }
    }
    return captions;
}

std::vector<QString> Captions(const QList<QAction*>& items) {
    std::vector<QString> captions;
    for (const QAction* item : items) {
        if (!item->isSeparator()) {
            captions.push_back(item->text());
        }
    }
    return captions;
}

// Every menu, button and labelled box can be reached from the keyboard in every shipped
// language: each has an access key, none taken twice where both can be pressed.
TEST_F(Keyboard, EveryMenuAndButtonHasAnAccessKeyInEveryLanguage) {
    program_.Show();
    for (const char* language : testing::ShippedLanguages) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        ShowEveryWindow();
        TFrmMain& main = program_.FrmMain;
        // The menu bar's titles and the main window's buttons answer to Alt alike.
        std::vector<QString> mainWindow = Captions(main);
        const QList<QAction*> bar = main.menuBar()->actions();
        for (const QString& title : Captions(bar)) {
            mainWindow.push_back(title);
        }
        ExpectAccessKeys("main window", mainWindow);
        for (const QAction* title : bar) {
            // The languages' items are their files' names, which stay as they are.
            if (title->menu() != nullptr && title->menu()->objectName() != "Language") {
                ExpectAccessKeys(title->menu()->objectName().toStdString(),
                                 Captions(title->menu()->actions()));
            }
        }
        std::vector<QString> tray;
        for (const QAction* item : main.findChildren<QAction*>()) {
            if (item->objectName().startsWith("Tray")) {
                tray.push_back(item->text());
            }
        }
        ExpectAccessKeys("tray menu", tray);
        ExpectAccessKeys("Add Task", Captions(program_.FrmAddTask()));
        ExpectAccessKeys("Interval", Captions(program_.FrmInterval()));
        ExpectAccessKeys("History", Captions(program_.FrmHistory()));
        const auto message = [&](const char* key) {
            return QString::fromStdString(GetMessageText(language, key, ""));
        };
        for (const std::vector<const char*>& question : std::vector<std::vector<const char*>>{
                 {"RemoveButton", "CancelButton"},
                 {"CloseButton", "CancelButton"},
                 {"SaveButton", "CancelButton"},
                 {"ClearHistoryYes", "AnswerCancel"},
                 {"MoveBackSelected", "MoveBackPass", "AnswerCancel"}}) {
            std::vector<QString> answers;
            for (const char* key : question) {
                answers.push_back(message(key));
            }
            ExpectAccessKeys(std::string("question with ") + question.front(), answers);
        }
    }
}

// Alt with a letter opens a menu or presses a button, Alt alone or F10 goes to the menu bar.
TEST_F(Keyboard, TheMenuBarAndTheButtonsAnswerToTheKeyboard) {
    program_.Show();
    TFrmMain& main = program_.FrmMain;
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QMenu& language = *main.findChild<QMenu*>("Language");

    QTest::keyPress(&main, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&main, Qt::Key_Alt);
    EXPECT_NE(main.menuBar()->activeAction(), nullptr);
    QTest::keyClick(main.menuBar(), Qt::Key_Escape);

    // A button pressed by its key is shown pressed for a moment before it clicks.
    QTest::keyClick(&main, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return program_.FrmInterval().isVisible(); }));
    program_.FrmInterval().hide();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    QTest::keyClick(&main, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return language.isVisible(); }));
    language.close();

    QTest::keyClick(&main, Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return language.isVisible(); }));
    language.close();
}

// A screen reader has a name to say for every box and list: from its label, or its own.
TEST_F(Keyboard, EveryBoxAndListHasANameForScreenReaders) {
    program_.Show();
    ChooseLanguage("German");
    ShowEveryWindow();
    for (QWidget* window : std::vector<QWidget*>{&program_.FrmMain, &program_.FrmAddTask(),
                                                 &program_.FrmInterval(), &program_.FrmHistory()}) {
        SCOPED_TRACE(window->objectName().toStdString());
        std::vector<QWidget*> controls;
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            controls.push_back(box);
        }
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (qobject_cast<QComboBox*>(box->parentWidget()) == nullptr) {
                controls.push_back(box);
            }
        }
        for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
            // A table's headers and a list box's drop-down are parts of those.
            if (qobject_cast<QHeaderView*>(list) == nullptr && list->window() == window) {
                controls.push_back(list);
            }
        }
        for (QWidget* control : controls) {
            bool labelled = !control->accessibleName().isEmpty();
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                labelled = labelled || label->buddy() == control;
            }
            EXPECT_TRUE(labelled) << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(program_.FrmInterval().findChild<QComboBox*>("cbHour")->accessibleName(), "Stunden");
}

}  // namespace
}  // namespace tavrel
