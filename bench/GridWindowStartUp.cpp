#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>

#include "FormStyle.h"
#include "QuitAfterFirstPaint.h"

// What the main window's text alone costs a start-up: a window of the same size holding only
// a label, a grid of twenty tasks with their slot numbers, and a menu bar, in the program's
// font. Between the bare window and the program, it shows how much of the difference is
// Qt's first drawing of text and of the grid.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setFont(tavrel::FormFont());
    for (const char* menu : {"Language", "Task", "Options", "Help"}) {
        window.menuBar()->addMenu(QString::fromLatin1(menu));
    }
    auto* central = new QWidget(&window);
    (new QLabel(QStringLiteral("Task List"), central))->move(5, 60);
    auto* grid = new QTableWidget(21, 3, central);
    grid->setGeometry(5, 76, 424, 241);
    grid->setHorizontalHeaderLabels({"File Type", "From", "To"});
    QStringList slotNumbers;
    for (int row = 0; row < 20; ++row) {
        slotNumbers.append(QString::number(row + 1));
        for (int column = 0; column < 3; ++column) {
            grid->setItem(row, column, new QTableWidgetItem(QStringLiteral("/home/ana/Camera")));
        }
    }
    grid->setVerticalHeaderLabels(slotNumbers);
    window.setCentralWidget(central);
    window.resize(434, 340);
    tavrel::QuitAfterFirstPaint quit(window);
    window.show();
    return application.exec();
}
