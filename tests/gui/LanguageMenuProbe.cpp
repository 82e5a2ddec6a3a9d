#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <iostream>
#include <string>

#include "MainFrm.h"

// Run from a folder of the test's making, this shows the main window and reports its
// Language menu and what choosing each language named on the command line shows:
//   menu: German,French (items named: 0)
//   English: Tavrel|Add Task
//   German: Tavrel DE|Aufgabe
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tavrel::TFrmMain window([](const tavrel::TaskLaunch&) { return true; },
                            [](const std::string&) {});
    window.show();
    const QList<QAction*> items = window.findChild<QMenu*>("Language")->actions();
    const auto* addTask = window.findChild<QPushButton*>("btnAddTask");
    auto report = [&] {
        std::cout << window.CurrentLanguage << ": " << window.windowTitle().toStdString() << '|'
                  << addTask->text().toStdString() << '\n';
    };

    std::string captions;
    int named = 0;
    for (const QAction* item : items) {
        // Appended piece by piece: MinGW's GCC 12 warns wrongly about a joined temporary.
        if (!captions.empty()) {
            captions += ',';
        }
        captions += item->text().toStdString();
        named += item->objectName().isEmpty() ? 0 : 1;
    }
    std::cout << "menu: " << captions << " (items named: " << named << ")\n";
    report();
    for (int chosen = 1; chosen < argc; ++chosen) {
        for (QAction* item : items) {
            if (item->text() == QString::fromLocal8Bit(argv[chosen])) {
                item->trigger();
            }
        }
        report();
    }
    return 0;
}
