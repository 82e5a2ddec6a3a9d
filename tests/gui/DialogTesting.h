#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ClockSpan.h"
#include "IniHelper.h"
#include "ProgramFolder.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {

// Every dialog test runs in a fresh current directory, where the settings file lives.
class DialogTest : public ::testing::Test {
  protected:
    std::filesystem::path ConfigFile() const { return folder_ / ConfigFileName; }
    void WriteConfig(const std::string& content) const { WriteFile(ConfigFile(), content); }

    TemporaryFolder folder_;
    CurrentDirectoryScope inFolder_{folder_.path()};
};

// A language file beside the program for the life of the object. Language files are only
// ever looked up there, so the test's own file goes there under a name no shipped
// language uses.
class ScopedLanguageFile {
  public:
    explicit ScopedLanguageFile(const std::string& content)
        : name_("DialogTest" + std::to_string(::getpid())),
          file_(ProgramFolder() / (name_ + ".ini")) {
        WriteFile(file_, content);
    }
    ScopedLanguageFile(const ScopedLanguageFile&) = delete;
    ScopedLanguageFile& operator=(const ScopedLanguageFile&) = delete;
    ~ScopedLanguageFile() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }

    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::filesystem::path file_;
};

// Clicks `button` and expects `label` to show a time stamp taken during the click, then
// `rest`.
inline void ExpectStampedMessage(QPushButton& button, const QLabel& label,
                                 const std::string& rest) {
    const ClockSpan click;
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(OneOf(label.text().toStdString(),
                      click.Each([&](std::time_t second) { return StampAt(second) + rest; })));
}

// Presses Enter, on the main keyboard and on the keypad, in every control of `dialog`
// that takes the focus, and expects none of them to do a thing: no button is clicked, so
// `label` keeps its text.
inline void ExpectEnterDoesNothing(QDialog& dialog, const QLabel& label) {
    const std::string before = label.text().toStdString();
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault() || button->autoDefault())
            << button->objectName().toStdString();
    }
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisible()) {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(control, key);
            EXPECT_EQ(label.text().toStdString(), before);
        }
    }
}

}  // namespace tavrel::testing
