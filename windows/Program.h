#pragma once

#include "AboutFrm.h"
#include "AddTaskFrm.h"
#include "IntervalFrm.h"
#include "MainFrm.h"

namespace tavrel {

// The program's four windows, alive from start-up to exit. They are members in creation
// order, so constructing a Program creates them, hidden, in that order: the Interval
// dialog's creation may report a broken saved interval, and must find the main window
// already made.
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
