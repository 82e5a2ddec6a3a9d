#pragma once

#include <memory>

#include "AboutFrm.h"
#include "AddTaskFrm.h"
#include "DesktopNotice.h"
#include "HistoryFrm.h"
#include "IntervalFrm.h"
#include "MainFrm.h"
#include "PassRecorder.h"
#include "UiMailbox.h"

namespace tavrel {

struct ProgramOptions {
    WaitLimit waitLimit;  // how long a file may wait before it is told as a problem
    PassRecorder::Starter start = RunReportingCommand;  // starts each task's mover
    MainWindowDesktop desktop;  // what the windows ask of the desktop; tests give stand-ins
};

// The program's windows, alive from start-up to exit. They are members in creation
// order, so constructing a Program creates them, hidden, in the order start-up makes
// them; the Interval dialog's creation may already report a broken saved interval, before
// the main window is shown. The recorder of the move passes comes last, so that it is
// gone before the windows it tells of problems.
class Program {
  public:
    explicit Program(ProgramOptions options = {});

    // Shows the main window; its show handler loads the task table.
    void Show();
    // A later start in the same settings folder asked for the window: it comes to the
    // front, out of the tray or the task bar. False where there is no screen to show it on.
    bool BringToFront();

    TFrmMain FrmMain;
    TFrmAbout FrmAbout;
    TFrmInterval FrmInterval;
    TFrmAddTask FrmAddTask;
    THistoryFrm FrmHistory;

  private:
    // Shows how a pass went; new problems also go to the desktop.
    void PassEnded(const PassTally& tally);
    // Counts the problems on the History menu item and tells the desktop, once a pass.
    void NoticeProblems(const std::vector<HistoryEvent>& problems);

    UiMailbox mailbox_{FrmMain};
    DesktopNotice notice_;
    PassRecorder recorder_;
};

}  // namespace tavrel
