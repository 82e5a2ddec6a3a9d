#include "Program.h"

#include "DesktopNotice.h"
#include "LangHelper.h"
#include "ShellHelper.h"
#include "StartUp.h"

namespace tavrel {

namespace {

std::function<std::string()> LanguageOf(const TFrmMain& frmMain) {
    return [&frmMain] { return frmMain.CurrentLanguage; };
}

}  // namespace

Program::Program(MainWindowDesktop desktop)
    : FrmMain([this](const TaskLaunch& launch) { return recorder_.Launch(launch); }, OpenDocument,
              desktop),
      FrmAbout(LanguageOf(FrmMain), OpenDocument),
      FrmInterval(LanguageOf(FrmMain)),
      FrmAddTask(LanguageOf(FrmMain), BrowseForFolder, desktop.ask),
      FrmHistory({LanguageOf(FrmMain), [this] { return FrmMain.Table().ActiveTasks(); },
                  RunReportingCommand, [this] { return recorder_.HistoryProblem(); }}),
      recorder_(RunReportingCommand, [post = mailbox_.Post(), this](const PassTally& tally) {
          post([this, tally] { PassEnded(tally); });
      }) {
    FrmMain.SetDialogs({&FrmAbout, &FrmInterval, &FrmAddTask, &FrmHistory});
}

// Linux hands a program no show state of its own at start (Windows passes one in its
// start-up information), so the window is shown plainly and the window manager, or Qt's
// -qwindowgeometry option, decides where and how it opens.
void Program::Show() {
    FrmMain.show();
}

void Program::PassEnded(const PassTally& tally) {
    FrmMain.PassEnded(tally);
    if (tally.newProblems > 0) {
        NoticeProblems(tally.newProblems);
    }
}

bool Program::BringToFront() {
    if (!ShowsWindows()) {
        return false;
    }
    FrmMain.BringToFront();
    return true;
}

void Program::NoticeProblems(int count) {
    FrmMain.ProblemsRecorded(count);
    const std::string& language = FrmMain.CurrentLanguage;
    const std::string caption = GetTranslation(language, "FrmMain.Caption");
    const std::string text = GetMessageText(
        language, "NewProblems", "Files stayed behind at the last move; see History for why:");
    ShowDesktopNotice(QString::fromStdString(caption.empty() ? "Tavrel" : caption),
                      QString::fromStdString(text) + QStringLiteral(" %1").arg(count));
}

}  // namespace tavrel
