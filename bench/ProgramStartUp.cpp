#include <QApplication>

#include "Program.h"
#include "QuitAfterFirstPaint.h"

// The program's own start-up, ending once its main window has first been painted.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tavrel::Program program;
    tavrel::QuitAfterFirstPaint quit(program.FrmMain);
    program.Show();
    return application.exec();
}
