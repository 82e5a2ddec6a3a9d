#include <QApplication>

#include "PlatformNotices.h"
#include "Program.h"
#include "QuitAfterFirstPaint.h"
#include "StartUp.h"

// The program's own start-up, its claim on the settings folder included, ending once its
// main window has first been painted.
int main(int argc, char* argv[]) {
    tavrel::QuietPlatformNotices();
    QApplication application(argc, argv);
    tavrel::StartUp start;
    if (const std::optional<int> ended = start.Begin(QCoreApplication::arguments())) {
        return *ended;
    }
    tavrel::Program program;
    start.Serve(program);
    tavrel::QuitAfterFirstPaint quit(program.FrmMain);
    program.Show();
    return application.exec();
}
