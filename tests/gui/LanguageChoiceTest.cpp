#include <QAction>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "IniHelper.h"
#include "LangHelper.h"
#include "MainWindowTesting.h"

namespace tavrel {
namespace {

using LanguageChoice = testing::MainWindowTest;

QAction* LanguageItem(TFrmMain& window, const char* language) {
    for (QAction* item : window.findChild<QMenu*>("Language")->actions()) {
        if (item->text() == QLatin1String(language)) {
            return item;
        }
    }
    ADD_FAILURE() << "no language " << language;
    return nullptr;
}

// The Language menu ticks the language in force, and the choice is kept in Config.ini, under
// a key earlier versions pass over, for the next start; a kept language whose file is gone
// leaves the built-in start.
TEST_F(LanguageChoice, TheChosenLanguageIsTickedAndKeptForTheNextStart) {
    WriteConfig("[Task1]\nFileType=*.MP4\nFrom=/in\nTo=/out\n");
    TFrmMain& first = ShowWindow();
    EXPECT_TRUE(LanguageItem(first, "English")->isChecked());
    EXPECT_FALSE(LanguageItem(first, "German")->isChecked());

    LanguageItem(first, "German")->trigger();
    EXPECT_TRUE(LanguageItem(first, "German")->isChecked());
    EXPECT_FALSE(LanguageItem(first, "English")->isChecked());
    EXPECT_EQ(ReadConfigValue("Options", "Language", ""), "German");
    EXPECT_EQ(LoadTasks().size(), 1u);

    window_.reset();
    TFrmMain& again = ShowWindow();
    EXPECT_EQ(again.CurrentLanguage, "German");
    EXPECT_TRUE(LanguageItem(again, "German")->isChecked());
    EXPECT_FALSE(LanguageItem(again, "English")->isChecked());
    EXPECT_EQ(Find<QPushButton>("btnRefreshTask").text(),
              QString::fromStdString(GetTranslation("German", "btnRefreshTask.Caption")));

    window_.reset();
    ASSERT_TRUE(WriteConfigValue("Options", "Language", "NoSuchLanguage"));
    TFrmMain& third = ShowWindow();
    EXPECT_EQ(third.CurrentLanguage, "English");
    EXPECT_TRUE(LanguageItem(third, "English")->isChecked());
}

// Qt's own texts, the names of keys in the menus and the folder browser's, speak the chosen
// language too, where Qt's translations are installed.
TEST_F(LanguageChoice, QtsOwnTextsFollowTheLanguage) {
    const std::filesystem::path translations =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    if (!std::filesystem::exists(translations / "qtbase_de.qm")) {
        GTEST_SKIP() << "Qt's German translations are not installed";
    }
    TFrmMain& window = ShowWindow();
    const auto shown = [] {
        QFileDialog browser;
        browser.setOption(QFileDialog::DontUseNativeDialog);
        return std::pair(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText),
                         browser.findChild<QLabel*>("lookInLabel")->text());
    };
    const auto english = shown();
    EXPECT_EQ(english.first, "Del");

    LanguageItem(window, "German")->trigger();
    const auto german = shown();
    EXPECT_EQ(german.first, "Entf");
    EXPECT_NE(german.second, english.second);

    LanguageItem(window, "English")->trigger();
    EXPECT_EQ(shown(), english);
}

}  // namespace
}  // namespace tavrel
