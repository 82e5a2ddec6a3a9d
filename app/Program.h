#pragma once

#include <memory>

#include "AboutFrm.h"
#include "AddTaskFrm.h"
#include "DesktopNotice.h"
#include "ErrorBox.h"
#include "HistoryFrm.h"
#include "IntervalFrm.h"
#include "MadeWhenOpened.h"
#include "MainFrm.h"
#include "PassRecorder.h"
#include "RecentEvents.h"
#include "UiMailbox.h"

namespace tavrel {

struct ProgramOptions {
    WaitLimit waitLimit;  // how long a file may wait before it is told as a problem
    PassRecorder::Starter start = RunReportingCommand;  // starts each task's mover
    MainWindowDesktop desktop;  // what the windows ask of the desktop; tests give stand-ins
    ErrorDisplay showError = ShowErrorBox;  // tells of a broken saved interval
};

// The program's windows. Constructing a Program makes the main window, hidden, and tells
// of a broken saved interval before the main window is shown; each dialog is made when it
// is first opened (or asked for), in the language then in force, and lives until exit. The
// recorder of the move passes comes last, so that it is gone before the windows it tells
// of problems.
class Program {
  public:
    explicit Program(ProgramOptions options = {});

    // Shows the main window; its show handler loads the task table.
    void Show();
    // A later start in the same settings folder asked for the window: it comes to the
    // front, out of the tray or the task bar. False where there is no screen to show it on.
    bool BringToFront();

    TFrmMain FrmMain;
    MadeWhenOpened<TFrmAbout> FrmAbout;
    MadeWhenOpened<TFrmInterval> FrmInterval;
    MadeWhenOpened<TFrmAddTask> FrmAddTask;
    MadeWhenOpened<THistoryFrm> FrmHistory;

  private:
    // Events just recorded go to the History window, or are kept for it until it is made.
    void EventsRecorded(std::vector<HistoryEvent> events, std::uint64_t number);
    // Shows how a pass went; new problems also go to the desktop.
    void PassEnded(const PassTally& tally);
    // Counts the problems on the History menu item and tells the desktop, once a pass.
    void NoticeProblems(const std::vector<HistoryEvent>& problems);

    // Recorded before the History window was made, for it to take when it is.
    RecentEvents historyRecent_;
    UiMailbox mailbox_{FrmMain};
    DesktopNotice notice_;
    PassRecorder recorder_;
};

}  // namespace tavrel
