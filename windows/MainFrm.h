#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "Anchors.h"
#include "DocumentOpener.h"
#include "TaskTable.h"

class QAction;

namespace Ui {
class FrmMain;
}

namespace tavrel {

// The main window: the countdown, the task grid, the buttons that open the dialogs and
// the Language, About and Home menus.
class TFrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // The dialogs are created after the main window, so they are handed over once they exist.
    struct Dialogs {
        QWidget* about = nullptr;
        QWidget* interval = nullptr;
        QWidget* addTask = nullptr;
    };

    // `launch` starts one move and `openDocument` opens the home page; the program passes
    // the shell's RunCommand and OpenDocument.
    explicit TFrmMain(TaskTable::Launcher launch, DocumentOpener openDocument,
                      QWidget* parent = nullptr);
    ~TFrmMain() override;

    void SetDialogs(const Dialogs& dialogs);

    // The language in force; the dialogs take it when they are shown.
    std::string CurrentLanguage;

  public slots:
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void btnIntervalClick();
    void btnAddTaskClick();
    void btnCleanTaskClick();
    void btnRefreshTaskClick();
    void AboutClick();
    void HomeClick();
    void MyClick(QAction& item);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void InitLangSelection();
    void ShowTable();

    std::unique_ptr<Ui::FrmMain> ui;
    QTimer Timer1;
    TaskTable table;
    DocumentOpener openDocument;
    Anchors anchors;
    Dialogs dialogs;
};

}  // namespace tavrel
