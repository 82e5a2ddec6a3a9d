#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Anchors.h"
#include "DocumentOpener.h"
#include "LoginStart.h"
#include "PassTally.h"
#include "Question.h"
#include "StampedMessage.h"
#include "TaskTable.h"
#include "ToolkitTranslation.h"
#include "Tray.h"

class QAction;
class QMenu;

namespace Ui {
class FrmMain;
}

namespace tavrel {

class StatusLines;

// What the main window asks of the desktop; tests give stand-ins.
struct MainWindowDesktop {
    Question ask = AskUser;
    std::function<bool()> trayAvailable = SystemTrayAvailable;
    LoginStart loginStart = LoginStart::ForUser();
};

// The main window: the countdown, the task grid, the buttons that open the dialogs, run
// a pass now and pause the countdown, the Language, About, Home, History, Task and Options
// menus, the status lines below them (StatusLines) and, when chosen, the icon in the tray
// that the window closes into while the passes go on (Tray).
class TFrmMain : public QMainWindow {
    Q_OBJECT

  public:
    // The dialogs, each made when it is first opened: a call gives the dialog, made if need
    // be; an empty one opens nothing.
    struct Dialogs {
        std::function<QWidget*()> about;
        std::function<QWidget*()> interval;
        std::function<QWidget*()> addTask;
        std::function<QWidget*()> history;
    };
    using Desktop = MainWindowDesktop;

    // `launch` starts one move and `openDocument` opens the home page; the program passes
    // its pass recorder's Launch and the shell's OpenDocument.
    explicit TFrmMain(TaskTable::Launcher launch, DocumentOpener openDocument,
                      Desktop desktop = Desktop(), QWidget* parent = nullptr);
    ~TFrmMain() override;

    void SetDialogs(const Dialogs& dialogs);

    // The task table that the move pass runs.
    const TaskTable& Table() const { return table; }

    // A pass recorded `count` new problems: the History menu item counts them until the
    // History window is next opened, unless it is open and in sight.
    void ProblemsRecorded(int count);
    // A pass ended: the window tells how it went.
    void PassEnded(const PassTally& tally);
    // Shows the window in front of the others, out of the tray or the task bar.
    void BringToFront();

    // The language in force; the dialogs take it when they are shown.
    std::string CurrentLanguage;

  signals:
    // A language was chosen: CurrentLanguage names it.
    void LanguageChanged();

  public slots:
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void btnIntervalClick();
    void btnAddTaskClick();
    void btnCleanTaskClick();
    void btnRefreshTaskClick();
    void btnRunNowClick();
    void btnPauseClick();
    void btnResumeClick();
    void AboutClick();
    void HomeClick();
    void HistoryClick();
    void EditTaskClick();
    void PauseTaskClick();
    void ResumeTaskClick();
    void MoveNowClick();
    void RemoveTaskClick();
    void KeepInTrayClick();
    void StartAtLoginClick();
    void TrayQuitClick();
    void MyClick(QAction& item);
    // Compares the tasks in Config.ini with the grid's and notes when they differ.
    void CheckTasksChanged();
    // The same, when Config.ini changed since it was last looked at.
    void CheckSettingsFile();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void InitLangSelection();
    // Takes up the language chosen in an earlier run, when its file is still there.
    void TakeSavedLanguage();
    void InitTaskActions();
    void InitTray();
    void FitClientArea();
    void FitFolderColumns();
    void ShowTable(int currentRow = 0);
    // The History item's caption in the language in force, then the problems' count.
    void ShowProblemCount();
    void ShowNextPass();
    void ShowTrayTip();
    void ShowTimerState();
    void ShowTaskActions();
    // The task of the grid's current row, or nothing on the header or the closing row.
    std::optional<SlottedTask> CurrentTask() const;
    // Takes the outcome of a change of `slot` in Config.ini: done, the table shows `after`.
    void TakeSlotChange(SlotChange change, int slot, const std::optional<SlottedTask>& after);
    QString Message(MessageText message) const;
    bool Ask(const QString& question, MessageText yes);
    QString ProgramPath() const;

    std::unique_ptr<Ui::FrmMain> ui;
    QTimer Timer1;
    TaskTable table;
    DocumentOpener openDocument;
    Desktop desktop;
    Anchors anchors;
    Dialogs dialogs;
    // The History window once opened: problems recorded while it is in sight are no news.
    QPointer<QWidget> openedHistory;
    QString historyCaption;
    int newProblems = 0;
    bool tableLoaded = false;
    bool timerPaused = false;
    bool quitting = false;
    QString settingsStamp;
    StatusLines* status = nullptr;
    ToolkitTranslation toolkitTexts;
    std::unique_ptr<QMenu> taskMenu;
    Tray* tray = nullptr;
};

}  // namespace tavrel
