/*
 * Checks the interval dialog against a settings file: what its three lists offer, which texts an
 * [Interval] section selects, and what pressing save writes or reports. A test first puts the
 * settings in place, then calls Create, which builds and shows the dialog and looks up its
 * controls. Shown and ExpectSaveSays use those pointers, so neither may run before Create.
 */
#include "IntervalFrm.h"

#include <QComboBox>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "DialogTesting.h"
#include "IniHelper.h"
#include "UnwritableSettings.h"

namespace tavrel {
namespace {

using testing::ExpectStampedMessage;

// The dialog as start-up creates it from the settings file at hand, then shows it.
class IntervalDialog : public testing::DialogTest {
  protected:
    void Create() {
        dialog_ = std::make_unique<TFrmInterval>(
            [] { return std::string("NoSuchLanguage"); },
            [this](const QString& text) { errors_.push_back(text.toStdString()); });
        // Looked up again on each call, because replacing dialog_ destroys the previous dialog
        // along with its controls.
        lists_ = {dialog_->findChild<QComboBox*>("cbHour"),
                  dialog_->findChild<QComboBox*>("cbMinute"),
                  dialog_->findChild<QComboBox*>("cbSecond")};
        save_ = dialog_->findChild<QPushButton*>("btnSave");
        message_ = dialog_->findChild<QLabel*>("lblMsg");
        dialog_->show();
    }
    std::array<QString, 3> Shown() const {
        return {lists_[0]->currentText(), lists_[1]->currentText(), lists_[2]->currentText()};
    }
    void ExpectSaveSays(const std::string& rest) { ExpectStampedMessage(*save_, *message_, rest); }

    // Declared before dialog_ so that it is destroyed after it: the dialog's error callback writes
    // here.
    std::vector<std::string> errors_;
    std::unique_ptr<TFrmInterval> dialog_;
    std::array<QComboBox*, 3> lists_{};
    QPushButton* save_ = nullptr;
    QLabel* message_ = nullptr;
};

TEST_F(IntervalDialog, ListsCountFromZeroWithTwoDigits) {
    Create();
    // Hours run up to 48, not 23, so that list has 49 entries; minutes and seconds have 60 each.
    const std::array<int, 3> highest = {48, 59, 59};
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        ASSERT_EQ(lists_[i]->count(), highest[i] + 1);
        EXPECT_FALSE(lists_[i]->isEditable());
        for (int value = 0; value <= highest[i]; ++value) {
            EXPECT_EQ(lists_[i]->itemText(value).toInt(), value);
            EXPECT_EQ(lists_[i]->itemText(value).size(), 2);
        }
    }
    EXPECT_EQ(dialog_->size(), QSize(223, 116));
    EXPECT_EQ(dialog_->windowTitle(), "Set  the  interval");
}

TEST_F(IntervalDialog, SelectsTheSavedInterval) {
    struct Case {
        const char* config;
        std::array<QString, 3> shown;
        std::vector<std::string> errors;
    };
    // A missing key takes its default, 00:10:00, while an empty value is an error. $3B is
    // hexadecimal for 59. A number outside the list, such as 75 or -1, only blanks its own list,
    // without an error. Text that is no integer blanks all three, even a valid Hour=1, and only
    // the first one is reported: "ab", not "cd".
    const Case cases[] = {
        {nullptr, {"00", "10", "00"}, {}},
        {"[Interval]\nHour=48\nMinute=5\nSecond=$3B\n", {"48", "05", "59"}, {}},
        {"[Interval]\nMinute=75\nSecond=-1\n", {"00", "", ""}, {}},
        {"[Interval]\nHour=1\nMinute=ab\nSecond=cd\n",
         {"", "", ""},
         {"''ab'' is not a valid integer value."}},
        {"[Interval]\nSecond=\n", {"", "", ""}, {"'''' is not a valid integer value."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no settings file");
        // Without this the file left by an earlier case would still be there for a case that
        // writes none.
        std::filesystem::remove(ConfigFile());
        if (c.config) {
            WriteConfig(c.config);
        }
        errors_.clear();
        Create();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(errors_, c.errors);
    }
}

TEST_F(IntervalDialog, SavesTheChosenTexts) {
    WriteConfig("[Interval]\nMinute=5\n");
    Create();
    // Saving without touching a list still rewrites the file with the shown text, so 5 becomes 05.
    ExpectSaveSays("  Save successfully!");
    EXPECT_EQ(ReadConfigValue("Interval", "Minute", ""), "05");
    // The lists count from zero, so index 48 is the text "48".
    lists_[0]->setCurrentIndex(48);
    lists_[1]->setCurrentIndex(0);
    ExpectSaveSays("  Save successfully!");
    const Interval saved = ReadInterval();
    EXPECT_EQ(saved.hour, "48");
    EXPECT_EQ(saved.minute, "00");
    EXPECT_EQ(saved.second, "00");
}

TEST_F(IntervalDialog, AListWithoutChoiceIsNeverSaved) {
    const std::string unreadable = "[Interval]\nHour=ab\n";
    WriteConfig(unreadable);
    Create();
    // Hour=ab left all three lists blank; with two chosen, the seconds are still blank, which is
    // enough to refuse the save.
    lists_[0]->setCurrentIndex(1);
    lists_[1]->setCurrentIndex(2);
    ExpectSaveSays("  Please choose a time!");
    EXPECT_EQ(testing::ReadFile(ConfigFile()), unreadable);
}

TEST_F(IntervalDialog, EnterDoesNothing) {
    Create();
    testing::ExpectEnterDoesNothing(*dialog_, *message_);
    // No settings were written beforehand, so a file here would mean Enter had saved.
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(IntervalDialog, AnUnwritableSettingsFileIsReportedNotPraised) {
    Create();
    testing::UnwritableSettings unwritable(folder_.path());
    if (!unwritable.active()) {
        GTEST_SKIP() << "this system cannot refuse a save";
    }
    ExpectSaveSays("  Could not save!");
}

}  // namespace
}  // namespace tavrel
