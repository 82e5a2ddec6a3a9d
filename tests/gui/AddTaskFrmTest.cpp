#include "AddTaskFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

#include "DialogTesting.h"
#include "IniHelper.h"
#include "ProfileFile.h"
#include "TaskTable.h"
#include "UnwritableSettings.h"

namespace tavrel {
namespace {

using testing::ExpectStampedMessage;

// A settings file whose first `count` task slots are taken.
std::string TakenSlots(int count) {
    std::string content;
    for (int slot = 1; slot <= count; ++slot) {
        content += "[Task" + std::to_string(slot) + "]\nFileType=*.t" + std::to_string(slot) +
                   "\nFrom=/in\nTo=/out\n";
    }
    return content;
}

// The dialog as the program shows it, with the user's answers to the folder browser.
class AddTaskDialog : public testing::DialogTest {
  protected:
    AddTaskDialog() { dialog_.show(); }

    void Fill(const std::string& fileType, const std::string& from, const std::string& to) {
        fileType_->setEditText(QString::fromStdString(fileType));
        from_->setText(QString::fromStdString(from));
        to_->setText(QString::fromStdString(to));
    }
    void ExpectAddSays(const std::string& rest) { ExpectStampedMessage(*add_, *message_, rest); }
    void ExpectCleanSays(const std::string& rest) {
        ExpectStampedMessage(*clean_, *message_, rest);
    }

    // No language file goes by this name, so every message takes its built-in text.
    std::string language_ = "NoSuchLanguage";
    std::optional<QString> browserAnswer_;
    std::vector<QString> browserTitles_;
    std::vector<QString> browserShown_;  // what the box held when the browser opened
    std::vector<std::string> questions_;
    bool answer_ = true;
    TFrmAddTask dialog_{[this] { return language_; },
                        [this](QWidget*, const QString& title, const QString& shown) {
                            browserTitles_.push_back(title);
                            browserShown_.push_back(shown);
                            return browserAnswer_;
                        },
                        [this](QWidget&, const QString& question, const QString&, const QString&) {
                            questions_.push_back(question.toStdString());
                            return answer_;
                        }};
    QComboBox* fileType_ = dialog_.findChild<QComboBox*>("cbFileType");
    QLineEdit* from_ = dialog_.findChild<QLineEdit*>("edFrom");
    QLineEdit* to_ = dialog_.findChild<QLineEdit*>("edTo");
    QPushButton* add_ = dialog_.findChild<QPushButton*>("btnAddTask");
    QPushButton* clean_ = dialog_.findChild<QPushButton*>("btnClean");
    QPushButton* save_ = dialog_.findChild<QPushButton*>("btnSaveTask");
    QLabel* message_ = dialog_.findChild<QLabel*>("lblMsg");
    QCheckBox* keepBoth_ = dialog_.findChild<QCheckBox*>("cbKeepBoth");
};

TEST_F(AddTaskDialog, OffersTheCommonFileTypesAndTakesTypedOnes) {
    ASSERT_EQ(fileType_->count(), 13);
    EXPECT_EQ(fileType_->currentText(), "*.*");
    EXPECT_EQ(fileType_->itemText(12), "*.ZIP");
    fileType_->setFocus();
    fileType_->lineEdit()->clear();
    QTest::keyClicks(fileType_, "clip.mov");
    QTest::keyClick(fileType_, Qt::Key_Return);
    EXPECT_EQ(fileType_->currentText(), "clip.mov");
    EXPECT_EQ(fileType_->count(), 13) << "a typed pattern must not join the list";
    EXPECT_EQ(dialog_.size(), QSize(374, 225));
    EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
}

TEST_F(AddTaskDialog, AnEmptyBoxIsNamedAndNothingIsStored) {
    struct Case {
        std::string fileType, from, to, rest;
    };
    const Case cases[] = {
        {"", "", "", " Please input file type or file name!"},
        {"", "/in", "/out", " Please input file type or file name!"},
        {" \t ", "/in", "/out", " Please input file type or file name!"},
        {"\"\"", "/in", "/out", " Please input file type or file name!"},
        {"*.MP4", "   ", "/out", " Please select the source directory!"},
        {"*.MP4", "", "/out", " Please select the source directory!"},
        {"*.MP4", "/in", "", " Please select a target directory!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        Fill(c.fileType, c.from, c.to);
        ExpectAddSays(c.rest);
    }
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

// The inputs stay, so a second click would store the same task again: it is refused,
// naming the slot that holds it, also typed in other letter case or with a closing
// separator; a task that differs in one box goes into the next free slot.
TEST_F(AddTaskDialog, StoresInTheFirstFreeSlotAndKeepsTheInputs) {
    WriteConfig(TakenSlots(2));
    Fill("*.MP4", "/media/in", "/media/out");
    ExpectAddSays("  Task 3   Save successfully!");
    ExpectAddSays(" The same task is already Task 3!");
    Fill("*.mp4", "/media/in/", "/media/out//");
    ExpectAddSays(" The same task is already Task 3!");
    Fill("*.MP4", "/media/in", "/media/other");
    ExpectAddSays("  Task 4   Save successfully!");
    Fill("*.t1", "/in", "/out");
    ExpectAddSays(" The same task is already Task 1!");
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*.t1", "/in", "/out"},
                                              {"*.t2", "/in", "/out"},
                                              {"*.MP4", "/media/in", "/media/out"},
                                              {"*.MP4", "/media/in", "/media/other"}}));
    EXPECT_EQ(fileType_->currentText(), "*.t1");
    EXPECT_EQ(from_->text(), "/in");
}

// A message tells of the dialog's last visit: opened again, perhaps in another language and
// after the task was removed, it no longer holds and is gone.
TEST_F(AddTaskDialog, OpenedAgainItShowsNoMessageOfTheLastVisit) {
    Fill("*.MP4", "/in", "/out");
    ExpectAddSays("  Task 1   Save successfully!");
    dialog_.hide();
    dialog_.show();
    EXPECT_EQ(message_->text().trimmed(), "");
    EXPECT_EQ(from_->text(), "/in");
}

// The settings file gives a value back without blanks at its ends, without one pair of
// enclosing quotes and cut at 2047 characters. A folder pasted in quotes or a file type
// with a stray blank is stored as meant; what would read back as another folder or file
// than the one named (a real name ending in a blank) is refused rather than stored.
TEST_F(AddTaskDialog, TextsAreStoredAsMeantAndRefusedOnlyWhenTheyWouldReadBackOtherwise) {
    const std::string in = (folder_ / "in").string();
    const std::string blankEnded = (folder_ / "in ").string();
    std::filesystem::create_directory(in);
    std::filesystem::create_directory(blankEnded);
    testing::WriteFile(folder_ / "in" / "clip.mov ", "a file whose name ends in a blank");
    const std::string longest = "/" + std::string(MaxProfileValueLength - 1, 'x');
    struct Case {
        const char* name;
        Task typed;
        std::optional<Task> stored;
    };
    const Case cases[] = {
        {"folder pasted as a quoted path",
         {"*.MP4", "\"" + in + "\"", "\"/out\""},
         Task{"*.MP4", in, "/out"}},
        {"blank after a folder",
         {"*.MP4", "/media/in ", "/out"},
         Task{"*.MP4", "/media/in", "/out"}},
        {"blanks around a quoted folder",
         {"*.MP4", " '/in' ", "/out"},
         Task{"*.MP4", "/in", "/out"}},
        {"tab after a file type", {"*.MP4\t", "/in", "/out"}, Task{"*.MP4", "/in", "/out"}},
        {"file type in single quotes",
         {"'clip.mov'", "/in", "/out"},
         Task{"clip.mov", "/in", "/out"}},
        {"blanks and quotes inside",
         {"it's a \"clip\".mov", "/media/my in", "/out 'b"},
         Task{"it's a \"clip\".mov", "/media/my in", "/out 'b"}},
        {"a quote at one end only", {"*.MP4", "\"/in", "/out'"}, Task{"*.MP4", "\"/in", "/out'"}},
        {"folder of the longest length", {"*.MP4", "/in", longest}, Task{"*.MP4", "/in", longest}},
        {"a folder whose real name ends in a blank", {"*.MP4", blankEnded, "/out"}, std::nullopt},
        {"a file whose real name ends in a blank", {"clip.mov ", in, "/out"}, std::nullopt},
        {"blanks kept inside the quotes", {"*.MP4", "\" /in \"", "/out"}, std::nullopt},
        {"folder one character too long", {"*.MP4", "/in", longest + "x"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ConfigFile());
        Fill(c.typed.fileType, c.typed.from, c.typed.to);
        if (!c.stored) {
            ExpectAddSays(" Blanks or quotes at the ends, or too long!");
            EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
            continue;
        }
        ExpectAddSays("  Task 1   Save successfully!");
        EXPECT_EQ(LoadTasks(), std::vector<Task>{*c.stored});
    }
}

// A folder pasted as an address (a file manager's "Copy Location") is the folder it names,
// shown as such in its box before it is stored.
TEST_F(AddTaskDialog, AFolderPastedAsAnAddressIsTheFolderItNames) {
    const std::filesystem::path in = folder_ / "my in";
    std::filesystem::create_directory(in);
    const QString address =
        QUrl::fromLocalFile(QString::fromStdString(in.string())).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(address.contains("%20")) << address.toStdString();
    QUrl onThisMachine = QUrl::fromLocalFile(QString::fromStdString(folder_.path().string()));
    onThisMachine.setHost("localhost");
    Fill("*.MP4", address.toStdString(), onThisMachine.toString().toStdString());
    ExpectAddSays("  Task 1   Save successfully!");
    const std::string shownIn =
        QDir::toNativeSeparators(QString::fromStdString(in.string())).toStdString();
    const std::string shownOut =
        QDir::toNativeSeparators(QString::fromStdString(folder_.path().string())).toStdString();
    EXPECT_EQ(from_->text().toStdString(), shownIn);
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*.MP4", shownIn, shownOut}}));
    EXPECT_TRUE(questions_.empty());
}

// A folder that does not exist is stored only once the user says so; the question names it.
TEST_F(AddTaskDialog, AFolderThatDoesNotExistIsStoredOnlyWhenTheUserSaysSo) {
    const std::string missing = (folder_ / "NAS" / "Camera" / "2026").string();
    Fill("*.MP4", folder_.path().string(), missing);
    answer_ = false;
    const QString quiet = message_->text();
    QTest::mouseClick(add_, Qt::LeftButton);
    EXPECT_EQ(message_->text(), quiet);
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find(missing), std::string::npos) << questions_[0];
    EXPECT_NE(questions_[0].find("does not exist"), std::string::npos) << questions_[0];

    answer_ = true;
    ExpectAddSays("  Task 1   Save successfully!");
    EXPECT_EQ(LoadTasks(), (std::vector<Task>{{"*.MP4", folder_.path().string(), missing}}));
    EXPECT_EQ(questions_.size(), 2u);
}

TEST_F(AddTaskDialog, TwentyTasksTakeEverySlot) {
    WriteConfig(TakenSlots(MaxTaskSlots));
    const std::string before = testing::ReadFile(ConfigFile());
    Fill("*.MP4", "/in", "/out");
    ExpectAddSays(" Most can only add 20 tasks!");
    EXPECT_EQ(testing::ReadFile(ConfigFile()), before);
}

// Refusing a twenty-first task is the answer even where the file could not be saved.
TEST_F(AddTaskDialog, TwentyTasksInAReadOnlyFileTakeEverySlot) {
    WriteConfig(TakenSlots(MaxTaskSlots));
    testing::UnwritableSettings unwritable(folder_.path());
    if (!unwritable.active()) {
        GTEST_SKIP() << "this system cannot refuse a save";
    }
    Fill("*.MP4", "/in", "/out");
    ExpectAddSays(" Most can only add 20 tasks!");
}

TEST_F(AddTaskDialog, SpeaksTheLanguageItWasShownIn) {
    testing::ScopedLanguageFile okLanguage(
        "[Messages]\nSaveResult=OK\nCleanResult=Leer\n[Translations]\nbtnClean.Caption=Leeren\n");
    dialog_.hide();
    language_ = okLanguage.name();
    dialog_.show();
    EXPECT_EQ(clean_->text(), "Leeren");
    language_ = "NoSuchLanguage";
    Fill("*.MP4", "/in", "/out");
    ExpectAddSays("  Task 1  OK");
    ExpectCleanSays(" Leer");
    dialog_.hide();
    dialog_.show();
    ExpectCleanSays(" Clean All Task successfully!");
}

TEST_F(AddTaskDialog, CleaningAsksFirstAndLeavesTheMainWindowsTableUntilRefresh) {
    WriteConfig(TakenSlots(2));
    TaskTable table([](const TaskLaunch&) { return true; });
    table.Load();
    answer_ = false;
    const QString quiet = message_->text();
    QTest::mouseClick(clean_, Qt::LeftButton);
    EXPECT_EQ(LoadTasks().size(), 2u);
    EXPECT_EQ(message_->text(), quiet);
    answer_ = true;
    ExpectCleanSays(" Clean All Task successfully!");
    EXPECT_EQ(questions_,
              std::vector<std::string>(2,
                                       "Remove every task from Config.ini? Tasks removed: 2. This "
                                       "cannot be undone."));
    EXPECT_TRUE(LoadTasks().empty());
    EXPECT_EQ(table.Tasks().size(), 2u);
    table.Refresh();
    EXPECT_TRUE(table.Tasks().empty());
}

// Opened on a task of the grid, the dialog shows it, saves it into its own slot (keeping
// its pause and every other line of the file) and tells the grid; Add Task brings back
// adding, with the texts left in the boxes.
TEST_F(AddTaskDialog, EditsOneTaskInItsOwnSlot) {
    const std::string before =
        "; kept\n[Task1]\nFileType=*.a\nFrom=/in\nTo=/out\n"
        "[Task3]\nFileType=*.MP4\nFrom=/videos\nTo=/archive\nPaused=1\n";
    WriteConfig(before);
    dialog_.hide();
    std::vector<SlottedTask> told;
    dialog_.EditTask({3, {"*.MP4", "/videos", "/archive"}, true},
                     [&](const SlottedTask& saved) { told.push_back(saved); });
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(dialog_.windowTitle(), "Edit Task 3");
    EXPECT_EQ(fileType_->currentText(), "*.MP4");
    EXPECT_EQ(from_->text(), "/videos");
    EXPECT_EQ(to_->text(), "/archive");
    EXPECT_TRUE(save_->isVisible());
    EXPECT_FALSE(add_->isVisible());
    EXPECT_FALSE(clean_->isVisible());

    Fill("*.MOV", "\"/films\"", "/archive");
    ExpectStampedMessage(*save_, *message_, "  Task 3   Save successfully!");
    EXPECT_EQ(testing::ReadFile(ConfigFile()),
              "; kept\n[Task1]\nFileType=*.a\nFrom=/in\nTo=/out\n"
              "[Task3]\nFileType=*.MOV\nFrom=/films\nTo=/archive\nPaused=1\n");
    EXPECT_EQ(told, (std::vector<SlottedTask>{{3, {"*.MOV", "/films", "/archive"}, true}}));

    // Made the same as another slot's task: refused, naming it.
    Fill("*.a", "/in", "/out");
    ExpectStampedMessage(*save_, *message_, " The same task is already Task 1!");
    Fill("*.MOV", "/films", "/archive");
    ExpectStampedMessage(*save_, *message_, "  Task 3   Save successfully!");
    EXPECT_EQ(told.size(), 2u);

    // Changed by hand meanwhile: the edit is not forced over what the slot holds now.
    WriteConfig(before);
    Fill("*.AVI", "/films", "/archive");
    ExpectStampedMessage(*save_, *message_, " Changed meanwhile: Refresh Task first!");
    EXPECT_EQ(testing::ReadFile(ConfigFile()), before);

    dialog_.AddNewTasks();
    EXPECT_EQ(dialog_.windowTitle(), "Add Task");
    EXPECT_TRUE(add_->isVisible());
    EXPECT_FALSE(save_->isVisible());
    EXPECT_EQ(fileType_->currentText(), "*.AVI");
}

// Keeping both files of one name is off unless ticked, stored with the task, shown when the
// task is edited, and changed by its Save like the task's texts.
TEST_F(AddTaskDialog, KeepBothIsOffUntilTickedAndGoesWithTheTask) {
    ASSERT_NE(keepBoth_, nullptr);
    EXPECT_FALSE(keepBoth_->isChecked());
    Fill("*.MP4", "/card", "/nas");
    ExpectAddSays("  Task 1   Save successfully!");
    QTest::keyClick(keepBoth_, Qt::Key_Space);
    EXPECT_TRUE(keepBoth_->isChecked());
    Fill("*.MOV", "/card", "/nas");
    ExpectAddSays("  Task 2   Save successfully!");
    const std::vector<SlottedTask> stored = LoadSlottedTasks();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[0].keepBoth);
    EXPECT_TRUE(stored[1].keepBoth);

    std::vector<SlottedTask> told;
    dialog_.EditTask(stored[0], [&](const SlottedTask& saved) { told.push_back(saved); });
    EXPECT_FALSE(keepBoth_->isChecked());
    dialog_.EditTask(stored[1], [&](const SlottedTask& saved) { told.push_back(saved); });
    EXPECT_TRUE(keepBoth_->isChecked());
    keepBoth_->setChecked(false);
    ExpectStampedMessage(*save_, *message_, "  Task 2   Save successfully!");
    EXPECT_FALSE(LoadSlottedTasks().at(1).keepBoth);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].keepBoth);
}

// The browser opens on the box's folder, a pasted address as the folder it names.
TEST_F(AddTaskDialog, AClickOnAFolderBoxOpensTheBrowserAndCancelKeepsTheText) {
    struct Case {
        QLineEdit* box;
        QString title;
    };
    for (const Case& c : {Case{from_, "选择源文件目录"}, Case{to_, "选择目标目录"}}) {
        browserTitles_.clear();
        browserShown_.clear();
        c.box->setText("file:///media/my%20disk");
        browserAnswer_ = "/media/disk";
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_EQ(c.box->text(), "/media/disk");
        browserAnswer_ = std::nullopt;
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_EQ(c.box->text(), "/media/disk");
        EXPECT_EQ(browserTitles_, std::vector<QString>(2, c.title));
        // A pasted address is shown as the folder it names; a folder typed, as typed.
        EXPECT_EQ(browserShown_, (std::vector<QString>{QDir::toNativeSeparators("/media/my disk"),
                                                       "/media/disk"}));
    }
}

TEST_F(AddTaskDialog, FolderBoxesTakeTypedText) {
    from_->setFocus();
    QTest::keyClicks(from_, "/srv/in");
    EXPECT_EQ(from_->text(), "/srv/in");
    EXPECT_TRUE(browserTitles_.empty());
}

// The window has no default button: Enter in a box or on a button adds nothing, so a
// task is never stored twice by a key pressed to finish typing.
TEST_F(AddTaskDialog, EnterDoesNothing) {
    Fill("*.MP4", "/in", "/out");
    testing::ExpectEnterDoesNothing(dialog_, *message_);
    EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(AddTaskDialog, AnUnwritableSettingsFileIsReportedNotPraised) {
    testing::UnwritableSettings unwritable(folder_.path());
    if (!unwritable.active()) {
        GTEST_SKIP() << "this system cannot refuse a save";
    }
    Fill("*.MP4", "/in", "/out");
    ExpectAddSays(" Could not save!");
    ExpectCleanSays(" Could not save!");
}

}  // namespace
}  // namespace tavrel
