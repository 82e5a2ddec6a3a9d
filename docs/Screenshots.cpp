// Takes the README's pictures of the real windows, each saved as a PNG into the folder given
// as the first argument: the main window with a few tasks, in English and in German; the
// dialog editing a task that keeps both files of one name in English and, opened to add a
// task after a switch to German, in German; the History
// window with a pass's rows arriving while it is open, in English and, switched while open,
// in German. The main window counts one problem and tells of a last pass, as after a pass
// that left a file behind.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <vector>

#include "HistoryEvent.h"
#include "IniHelper.h"
#include "Program.h"

namespace {

void ChooseLanguage(tavrel::Program& program, const char* language) {
    for (QAction* item : program.FrmMain.findChild<QMenu*>("Language")->actions()) {
        if (item->text() == QLatin1String(language)) {
            item->trigger();
        }
    }
}

// A pass's events as the recorder tells them to the open History window.
std::vector<tavrel::HistoryEvent> LivePass(const std::string& time) {
    const std::string camera = "/media/ana/CARD/DCIM/100GOPRO";
    const std::string nas = "/mnt/nas/Camera/2026";
    tavrel::HistoryEvent keptBoth{
        time, 4, "*.MP4", camera, nas, "GOPR0002.MP4", tavrel::Outcome::Moved, ""};
    keptBoth.movedAs = "GOPR0002 (2).MP4";
    return {
        {time, 4, "*.MP4", camera, nas, "GOPR0107.MP4", tavrel::Outcome::Moved, ""},
        keptBoth,
        {time,
         4,
         "*.MP4",
         camera,
         nas,
         "GOPR0108.MP4",
         tavrel::Outcome::Waiting,
         "changed in the last 10 seconds (still being written?); it stays in the source folder "
         "and moves at a later pass.",
         {"RecentlyChanged", ""}},
        {time,
         4,
         "*.MP4",
         camera,
         nas,
         "GOPR0001.MP4",
         tavrel::Outcome::Stayed,
         "a file of this name is already in the target folder; it stays in the source folder.",
         {"TargetExists", ""}},
    };
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    tavrel::Program program;
    program.Show();
    program.FrmMain.ProblemsRecorded(1);
    tavrel::PassTally lastPass;
    lastPass.moved = 12;
    lastPass.waiting = 1;
    lastPass.problems = 1;
    program.FrmMain.PassEnded(lastPass);
    // Each step once the one before has been drawn.
    const std::vector<std::function<void()>> steps = {
        [&] { program.FrmMain.grab().save(folder + "/main-window.png"); },
        [&] { program.FrmAddTask().EditTask(tavrel::LoadSlottedTasks().front(), nullptr); },
        [&] {
            program.FrmAddTask().grab().save(folder + "/add-task.png");
            program.FrmAddTask().hide();
            program.FrmMain.HistoryClick();
        },
        [&] { program.FrmHistory().EventsRecorded(LivePass("2026-12-15 11:00:00"), 1); },
        [&] {
            program.FrmHistory().grab().save(folder + "/history.png");
            ChooseLanguage(program, "German");
        },
        [&] { program.FrmHistory().EventsRecorded(LivePass("2026-12-15 11:30:00"), 2); },
        [&] {
            program.FrmHistory().grab().save(folder + "/history-german.png");
            program.FrmHistory().hide();
            program.FrmMain.grab().save(folder + "/main-window-german.png");
            program.FrmMain.btnAddTaskClick();
        },
        [&] {
            program.FrmAddTask().grab().save(folder + "/add-task-german.png");
            ChooseLanguage(program, "English");
            application.quit();
        },
    };
    std::size_t next = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next < steps.size()) {
            steps[next++]();
        }
    });
    timer.start(1500);
    return application.exec();
}
