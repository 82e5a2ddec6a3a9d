// Takes the README's pictures of the real windows: the main window with a few tasks, in
// English and in German, the Add Task dialog and the History window, each saved as a PNG
// into the folder given as the first argument. The main window counts one problem and
// tells of a last pass, as after a pass that left a file behind.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "Program.h"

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
    QTimer::singleShot(2500, [&] {
        program.FrmMain.grab().save(folder + "/main-window.png");
        for (QAction* language : program.FrmMain.findChild<QMenu*>("Language")->actions()) {
            if (language->text() == QLatin1String("German")) {
                language->trigger();
            }
        }
        program.FrmMain.grab().save(folder + "/main-window-german.png");
        for (QAction* language : program.FrmMain.findChild<QMenu*>("Language")->actions()) {
            if (language->text() == QLatin1String("English")) {
                language->trigger();
            }
        }
        program.FrmAddTask.show();
        QTimer::singleShot(500, [&] {
            program.FrmAddTask.grab().save(folder + "/add-task.png");
            program.FrmMain.HistoryClick();
            QTimer::singleShot(500, [&] {
                program.FrmHistory.grab().save(folder + "/history.png");
                application.quit();
            });
        });
    });
    return application.exec();
}
