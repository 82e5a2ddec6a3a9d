#pragma once

#include <QDialog>
#include <QLabel>
#include <QMainWindow>

#include "ui_SampleWindow.h"

namespace tavrel::testing {

// A main window put together the way the program's windows are: controls from a window
// description, language items added to the Language menu at run time, and a dialog
// that the window parents but that is a window of its own.
class SampleWindow : public QMainWindow {
  public:
    SampleWindow() {
        ui.setupUi(this);
        ui.Language->addAction(QStringLiteral("German"));
        ui.Language->addAction(QStringLiteral("French"));
        dialog.setObjectName(QStringLiteral("FrmAbout"));
        dialog.setWindowTitle(QStringLiteral("Version Information"));
        versionLabel.setObjectName(QStringLiteral("lblVersion"));
    }

    Ui::SampleWindow ui;
    QDialog dialog{this};
    QLabel versionLabel{QStringLiteral("Version: 1.0"), &dialog};
};

}  // namespace tavrel::testing
