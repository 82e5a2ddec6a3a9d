#pragma once

#include "AboutFrm.h"
#include "AddTaskFrm.h"
#include "IntervalFrm.h"
#include "MainFrm.h"

namespace tavrel {

// The program's four windows, alive from start-up to exit. They are members in creation
// order, so constructing a Program creates them, hidden, in the order start-up makes
// them; the Interval dialog's creation may already report a broken saved interval, before
// the main window is shown.
class Program {
  public:
    Program();

    // Shows the main window; its show handler loads the task table.
    void Show();

    TFrmMain FrmMain;
    TFrmAbout FrmAbout;
    TFrmInterval FrmInterval;
    TFrmAddTask FrmAddTask;
};

}  // namespace tavrel
