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
// the Language, About, Home and History menus.
class TFrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // The dialogs are created after the main window, so they are handed over once they exist.
    struct Dialogs {
        QWidget* about = nullptr;
        QWidget* interval = nullptr;
        QWidget* addTask = nullptr;
        QWidget* history = nullptr;
    };

    // `launch` starts one move and `openDocument` opens the home page; the program passes
    // the shell's RunCommand and OpenDocument.
    explicit TFrmMain(TaskTable::Launcher launch, DocumentOpener openDocument,
                      QWidget* parent = nullptr);
    ~TFrmMain() override;

    void SetDialogs(const Dialogs& dialogs);

    // The task table that the move pass runs.
    const TaskTable& Table() const { return table; }

    // A pass recorded `count` new problems: the History menu item counts them until the
    // History window is next opened.
    void ProblemsRecorded(int count);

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
    void HistoryClick();
    void MyClick(QAction& item);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void InitLangSelection();
    void ShowTable();
    // The History item's caption in the language in force, then the problems' count.
    void ShowProblemCount();

    std::unique_ptr<Ui::FrmMain> ui;
    QTimer Timer1;
    TaskTable table;
    DocumentOpener openDocument;
    Anchors anchors;
    Dialogs dialogs;
    QString historyCaption;
    int newProblems = 0;
};

}  // namespace tavrel
