// Takes the README's pictures of the real windows: the main window with a few tasks and
// the Add Task dialog, each saved as a PNG into the folder given as the first argument.
#include <QApplication>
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
    QTimer::singleShot(2500, [&] {
        program.FrmMain.grab().save(folder + "/main-window.png");
        program.FrmAddTask.show();
        QTimer::singleShot(500, [&] {
            program.FrmAddTask.grab().save(folder + "/add-task.png");
            application.quit();
        });
    });
    return application.exec();
}
