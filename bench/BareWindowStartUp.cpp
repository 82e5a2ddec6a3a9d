#include <QApplication>
#include <QMainWindow>

#include "QuitAfterFirstPaint.h"

// The reference for the program's start-up: an empty main window of the same size.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(434, 340);
    tavrel::QuitAfterFirstPaint quit(window);
    window.show();
    return application.exec();
}
