/*
 * Settles the claim on the settings folder before any window is made; a start that ends there
 * returns without building a Program.
 */
#include <QApplication>

#include "PlatformNotices.h"
#include "Program.h"
#include "StartUp.h"

int main(int argc, char* argv[]) {
    tavrel::QuietPlatformNotices();
    QApplication application(argc, argv);
    tavrel::StartUp start;
    if (const std::optional<int> ended = start.Begin(QCoreApplication::arguments())) {
        return *ended;
    }
    tavrel::Program program;
    start.Serve(program);
    program.Show();
    return application.exec();
}
