#include "Program.h"

#include "ShellHelper.h"

namespace tavrel {

namespace {

std::function<std::string()> LanguageOf(const TFrmMain& frmMain) {
    return [&frmMain] { return frmMain.CurrentLanguage; };
}

}  // namespace

Program::Program()
    : FrmMain(RunCommand, OpenDocument),
      FrmAbout(LanguageOf(FrmMain), OpenDocument),
      FrmInterval(LanguageOf(FrmMain)),
      FrmAddTask(LanguageOf(FrmMain)) {
    FrmMain.SetDialogs({&FrmAbout, &FrmInterval, &FrmAddTask});
}

// Linux hands a program no show state of its own at start (Windows passes one in its
// start-up information), so the window is shown plainly and the window manager, or Qt's
// -qwindowgeometry option, decides where and how it opens.
void Program::Show() {
    FrmMain.show();
}

}  // namespace tavrel
