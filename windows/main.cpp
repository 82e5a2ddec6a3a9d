/*
 * Runs the program under Qt's event loop, returning its exit code.
 */
#include <QApplication>

#include "Program.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tavrel::Program program;
    program.Show();
    return application.exec();
}
