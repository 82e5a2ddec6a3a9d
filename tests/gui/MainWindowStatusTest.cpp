/*
 * Checks what the main window tells about its passes and how it behaves around them: the status
 * lines, pause and resume, the note on changed tasks, closing, the tray and the start at login.
 * Most tests write two tasks, show the window, act through a button, menu item or direct call, and
 * read the labels and the fixture's records. Texts with a clock time depend on the second in which
 * the step ran, so a ClockSpan is made before the step and the shown text may match any of the
 * seconds it yields.
 */
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <filesystem>

#include "ClockSpan.h"
#include "IniHelper.h"
#include "MainWindowTesting.h"
#include "ProgramFolder.h"
#include "ShownText.h"

namespace tavrel {
namespace {

using MainWindowStatus = testing::MainWindowTest;
using testing::OneOf;

#ifdef _WIN32
// Only the file name differs between platforms; the login test joins it to the program folder to
// get the path the entry must start.
constexpr const char* TavrelProgram = "tavrel.exe";
#else
constexpr const char* TavrelProgram = "tavrel";
#endif

// The interval of ten minutes is the 600 seconds that the expected next pass adds to the clock
// time. It is also long enough that a single tick from the start begins no pass.
const char* const TwoTasks =
    "[Interval]\nHour=00\nMinute=10\nSecond=00\n"
    "[Task2]\nFileType=*.MP4\nFrom=/videos\nTo=/archive\n"
    "[Task5]\nFileType=notes.txt\nFrom=/in\nTo=/out\n";

TEST_F(MainWindowStatus, TellsTheNextPassByTheClockAndPausesTheCountdown) {
    WriteConfig(TwoTasks);
    // Made before the window, so that the second in which the window works out the next pass lies
    // within the span.
    const testing::ClockSpan showing;
    TFrmMain& window = ShowWindow();
    const QLabel& next = Find<QLabel>("lblNextPass");
    EXPECT_TRUE(OneOf(next.text().toStdString(), showing.Each([](std::time_t second) {
        return "Next pass at " + testing::ClockTimeAfter(second, 600);
    })));

    QTest::mouseClick(&Find<QPushButton>("btnPause"), Qt::LeftButton);
    EXPECT_EQ(next.text(), "Paused: no pass runs until Resume");
    // Pause and Resume take each other's place, so just one of them can be clicked at a time.
    EXPECT_TRUE(Find<QPushButton>("btnResume").isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnPause").isVisible());
    QLabel& countdown = Find<QLabel>("lblInterval");
    // The label's text is what the tick counts down from, so writing it here leaves one second to
    // go. An unpaused tick would start a pass, which makes the standstill a real check.
    countdown.setText("00:00:01");
    window.Timer1Timer();
    EXPECT_EQ(countdown.text(), "00:00:01") << "a paused countdown stands still";
    EXPECT_TRUE(moves_.empty());

    QTest::mouseClick(&Find<QPushButton>("btnResume"), Qt::LeftButton);
    // The label still says 00:00:01, so the first tick after Resume reaches zero, starts both
    // moves and restores the ten minutes.
    window.Timer1Timer();
    EXPECT_EQ(countdown.text(), "00:10:00");
    EXPECT_EQ(moves_.size(), 2u);

    // Now there is nothing to count from: "ab" is not a time, and the saved minute 75 lies beyond
    // 59, so the interval cannot replace it.
    WriteConfig("[Interval]\nMinute=75\n");
    countdown.setText("ab");
    window.Timer1Timer();
    EXPECT_EQ(next.text(), "No pass: the saved interval is no time");
}

TEST_F(MainWindowStatus, RunNowMovesEveryTaskAndLeavesTheCountdown) {
    WriteConfig(TwoTasks);
    ShowWindow();
    // Run now must not restart the interval, so the text before the click is kept for comparison.
    // No event loop runs in between that could tick it.
    const QString countdown = Find<QLabel>("lblInterval").text();
    QTest::mouseClick(&Find<QPushButton>("btnRunNow"), Qt::LeftButton);
    EXPECT_EQ(moves_.size(), 2u);
    EXPECT_EQ(Find<QLabel>("lblInterval").text(), countdown);
}

// The last pass's counts, stamped with the time it ended; a click opens History.
TEST_F(MainWindowStatus, TellsHowTheLastPassWentAndOpensHistory) {
    TFrmMain& window = ShowWindow();
    QDialog history;
    // The factories go by position and History is the fourth. The first three are null, so this
    // test must not open the About, Interval or Add Task dialogs.
    window.SetDialogs({nullptr, nullptr, nullptr, [&history] { return &history; }});
    QLabel& last = Find<QLabel>("lblLastPass");
    EXPECT_EQ(last.text(), "No pass has run yet");

    PassTally tally;
    tally.moved = 12;
    tally.waiting = 1;
    const testing::ClockSpan ending;
    window.PassEnded(tally);
    // The tally's `problems` was never set and shows as 0: a count of nothing is still told.
    EXPECT_TRUE(OneOf(last.text().toStdString(), ending.Each([](std::time_t second) {
        return testing::StampAt(second) + ": 12 moved, 1 waiting, 0 problems";
    })));

    // The next pass takes the line over.
    tally = {};
    tally.waiting = 3;
    tally.problems = 2;
    window.PassEnded(tally);
    // Only the counts are compared here; the stamp before them was checked on the first tally.
    EXPECT_TRUE(last.text().endsWith(": 0 moved, 3 waiting, 2 problems"))
        << last.text().toStdString();

    QTest::mouseClick(&last, Qt::LeftButton);
    EXPECT_TRUE(history.isVisible());
}

// Each count is worded for its number, as each language says it.
TEST_F(MainWindowStatus, WordsEachCountOfTheLastPassForItsNumber) {
    TFrmMain& window = ShowWindow();
    const struct {
        const char* language;
        PassTally tally;
        const char* said;
    } cases[] = {
        {"English",
         {.moved = 1, .waiting = 0, .problems = 1, .newProblems = {}},
         "1 moved, 0 waiting, 1 problem"},
        {"English",
         {.moved = 2, .waiting = 1, .problems = 0, .newProblems = {}},
         "2 moved, 1 waiting, 0 problems"},
        {"German",
         {.moved = 2, .waiting = 1, .problems = 1, .newProblems = {}},
         "2 verschoben, 1 wartend, 1 Problem"},
        {"French",
         {.moved = 0, .waiting = 0, .problems = 0, .newProblems = {}},
         "0 déplacé, 0 en attente, 0 problème"},
        {"French",
         {.moved = 2, .waiting = 1, .problems = 3, .newProblems = {}},
         "2 déplacés, 1 en attente, 3 problèmes"},
        {"Spanish",
         {.moved = 1, .waiting = 2, .problems = 1, .newProblems = {}},
         "1 movido, 2 en espera, 1 problema"},
        {"Japanese",
         {.moved = 1, .waiting = 0, .problems = 1, .newProblems = {}},
         "移動 1、待機 0、問題 1"},
        {"NoSuchLanguage",
         {.moved = 1, .waiting = 1, .problems = 1, .newProblems = {}},
         "1 moved, 1 waiting, 1 problem"},
    };
    // The languages differ at the edges: zero takes the plural in English, "0 problems", but the
    // singular in French, "0 problème". Japanese has one form and its own separators, and an
    // unknown language falls back to English.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // Set directly, without the menu, so the language counts only from the next PassEnded,
        // which words the line anew.
        window.CurrentLanguage = c.language;
        window.PassEnded(c.tally);
        const QString shown = Find<QLabel>("lblLastPass").text();
        // The leading ": " ties the match to the start of the counts; without it "12 moved" would
        // also pass for "2 moved". The expected texts are UTF-8 and must be decoded as such for
        // the accents and the Japanese.
        EXPECT_TRUE(shown.endsWith(QStringLiteral(": ") + QString::fromUtf8(c.said)))
            << shown.toStdString();
    }
}

// Tasks added or cleaned in the Add Task dialog, or by hand, wait for Refresh Task: the
// window says so until then.
TEST_F(MainWindowStatus, NotesWhenConfigIniHoldsOtherTasksThanTheGrid) {
    WriteConfig(TwoTasks);
    TFrmMain& window = ShowWindow();
    const QLabel& note = Find<QLabel>("lblNote");
    EXPECT_FALSE(note.isVisible());
    // Changes the file behind the window's back, so the note can only appear once a tick compares
    // the file with the grid.
    ASSERT_TRUE(ClearAllTasks());
    window.Timer1Timer();
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.text(), "Tasks changed: Refresh Task to use them");
    EXPECT_EQ(moves_.size(), 0u);
    window.btnRefreshTaskClick();
    EXPECT_FALSE(note.isVisible());
    // All slots were emptied above, so the new task gets the first one.
    ASSERT_EQ(AddTask("*.x", "/a", "/b").slot, 1);
    // Makes the comparison at once, without a tick of the countdown.
    window.CheckTasksChanged();
    EXPECT_TRUE(note.isVisible());
}

// Without the tray, closing ends the program, but not before the user heard that moves
// stop; with it, the window goes into the tray and the passes go on.
TEST_F(MainWindowStatus, ClosingSaysMovesStopUnlessTheTrayKeepsThemGoing) {
    WriteConfig(TwoTasks);
    TFrmMain& window = ShowWindow();
    answer_ = false;
    // The user answers no, so the window must stay open, having asked once and named both tasks.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(questions_, (std::vector<std::string>{
                              "Close Tavrel? Its tasks do not move until it is started again. "
                              "Tasks: 2."}));

    // The window asks for the tray through a callback that reads this member at each call, so the
    // change reaches a window that already exists.
    trayAvailable_ = true;
    QAction& keep = Find<QAction>("KeepInTray");
    EXPECT_FALSE(keep.isChecked()) << "off unless chosen";
    keep.trigger();
    EXPECT_EQ(ReadConfigValue("Options", "KeepInTray", ""), "1");
    window.close();
    // Closing now only hides the window: it asks nothing more, and the same object comes back
    // below with its grid.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(questions_.size(), 1u);
    window.BringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(GridRows().size(), 3u) << "coming back from the tray keeps the grid";

    // The new window replaces the old one, which is destroyed, so `window` and `keep` must not be
    // used from here on. The item is looked up again and can know the choice only from what was
    // saved.
    ShowWindow();
    EXPECT_TRUE(Find<QAction>("KeepInTray").isChecked()) << "kept in Config.ini";
}

TEST_F(MainWindowStatus, TheTrayMenuOffersShowRunNowPauseHistoryAndQuit) {
    WriteConfig(TwoTasks);
    TFrmMain& window = ShowWindow();
    // Looks the items up afresh at each call, as pausing changes which of them are visible. The
    // texts come in the order of the names listed here, not in the menu's own.
    const auto items = [&] {
        std::vector<std::string> texts;
        for (const char* name :
             {"TrayShow", "TrayRunNow", "TrayPause", "TrayResume", "TrayHistory", "TrayQuit"}) {
            const QAction& item = Find<QAction>(name);
            if (item.isVisible()) {
                texts.push_back(testing::Shown(item.text()));
            }
        }
        return texts;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"Show", "Run now", "Pause", "History", "Quit"}));
    Find<QAction>("TrayPause").trigger();
    EXPECT_EQ(items(), (std::vector<std::string>{"Show", "Run now", "Resume", "History", "Quit"}));
    Find<QAction>("TrayRunNow").trigger();
    EXPECT_EQ(moves_.size(), 2u);
    Find<QAction>("TrayQuit").trigger();
    EXPECT_FALSE(window.isVisible());
    // `answer_` is true, so a question would not have kept the window open; only the empty record
    // shows that none was asked.
    EXPECT_TRUE(questions_.empty()) << "Quit from the tray is the user's own word";
}

// The tray's tool tip tells what the status lines tell, as they change: when the next pass
// runs and how the last one went, in the language in force; an icon made once the window
// runs tells it from the start.
TEST_F(MainWindowStatus, TheTraysToolTipTellsTheNextAndTheLastPass) {
    WriteConfig(TwoTasks);
    trayAvailable_ = true;
    const testing::ClockSpan showing;
    TFrmMain& window = ShowWindow();
    Find<QAction>("KeepInTray").trigger();
    const QSystemTrayIcon& icon = Find<QSystemTrayIcon>("TrayIcon");
    const auto tip = [&icon] { return icon.toolTip().toStdString(); };
    EXPECT_TRUE(OneOf(tip(), showing.Each([](std::time_t second) {
        return "Tavrel\nNext pass at " + testing::ClockTimeAfter(second, 600) +
               "\nNo pass has run yet";
    })));

    // Ending a pass by hand leaves the countdown alone, so the tip must still carry this very
    // line.
    const std::string next = Find<QLabel>("lblNextPass").text().toStdString();
    PassTally tally;
    tally.moved = 3;
    tally.problems = 1;
    const testing::ClockSpan ending;
    window.PassEnded(tally);
    EXPECT_TRUE(OneOf(tip(), ending.Each([&next](std::time_t second) {
        return "Tavrel\n" + next + "\n" + testing::StampAt(second) +
               ": 3 moved, 0 waiting, 1 problem";
    })));

    Find<QAction>("TrayPause").trigger();
    // The time the pass ended, as the status line stamped it.
    const std::string stamp = Find<QLabel>("lblLastPass").text().section(':', 0, -2).toStdString();
    // The stamp is the label's text up to its last colon, so colons within the time stay part of
    // it. Pausing changes the tip's second line and leaves the third as it was.
    EXPECT_EQ(tip(), "Tavrel\nPaused: no pass runs until Resume\n" + stamp +
                         ": 3 moved, 0 waiting, 1 problem");
    for (QAction* language : Find<QMenu>("Language").actions()) {
        if (language->text() == "German") {
            language->trigger();
        }
    }
    // Both lines are worded anew at once, without another pass, and the last pass keeps its stamp
    // and its counts.
    EXPECT_EQ(tip(), "Tavrel\nAngehalten: kein Durchlauf bis Fortsetzen\n" + stamp +
                         ": 3 verschoben, 0 wartend, 1 Problem");
}

// Start at login is an autostart entry that starts the program in this settings folder;
// taking the choice back removes it.
TEST_F(MainWindowStatus, StartAtLoginWritesAndRemovesTheEntry) {
    ShowWindow();
    QAction& start = Find<QAction>("StartAtLogin");
    EXPECT_FALSE(start.isChecked()) << "off unless chosen";
    start.trigger();
    const QString program =
        QString::fromStdU16String((ProgramFolder() / TavrelProgram).u16string());
    const QString folder = QString::fromStdU16String(folder_.path().u16string());
    // A LoginStart made anew over the same place reads what was really stored, not what the window
    // remembers.
    EXPECT_TRUE(TestLoginStart().StartsIn(program, folder));
#ifndef _WIN32
    const std::filesystem::path entry = autostart_ / "autostart" / "tavrel.desktop";
    // In a desktop entry, Path is the working directory the program is started in, here the folder
    // that holds the settings.
    EXPECT_NE(testing::ReadFile(entry).find("\nPath=" + folder_.path().string() + "\n"),
              std::string::npos);
#endif
    // A fresh window has to find the choice in the entry itself. `start` belonged to the window
    // destroyed here, so the item is looked up again each time.
    ShowWindow();
    EXPECT_TRUE(Find<QAction>("StartAtLogin").isChecked());
    Find<QAction>("StartAtLogin").trigger();
    EXPECT_FALSE(TestLoginStart().StartsIn(program, folder));
    EXPECT_FALSE(Find<QAction>("StartAtLogin").isChecked());
}

}  // namespace
}  // namespace tavrel
