/*
 * Joins the main window, the dialogs, the pass recorder and the desktop notice. A task launched in
 * FrmMain goes to recorder_, whose results come back as closures posted through mailbox_ that run
 * PassEnded and EventsRecorded. Dialog factories and many of the callbacks hold this, so a Program
 * must stay at the address where it was built.
 */
#include "Program.h"

#include "LangHelper.h"
#include "ProblemNotice.h"
#include "ReasonTexts.h"
#include "ShellHelper.h"
#include "StartUp.h"

namespace tavrel {

namespace {

// Reads the language at each call, so a window made earlier sees a later change. It holds a
// reference: frmMain must outlive the returned function.
std::function<std::string()> LanguageOf(const TFrmMain& frmMain) {
    return [&frmMain] { return frmMain.CurrentLanguage; };
}

}  // namespace

// FrmMain's launcher uses recorder_, which is built last, so nothing may be launched until the
// initializers have run. options.desktop must not be moved from here, as its ask is read again for
// FrmAddTask.
Program::Program(ProgramOptions options)
    : FrmMain([this](const TaskLaunch& launch) { return recorder_.Launch(launch); }, OpenDocument,
              options.desktop),
      FrmAbout([this] { return std::make_unique<TFrmAbout>(LanguageOf(FrmMain), OpenDocument); }),
      // Start-up told of a broken saved interval already.
      FrmInterval([this] {
          return std::make_unique<TFrmInterval>(LanguageOf(FrmMain), [](const QString&) {});
      }),
      FrmAddTask([this, ask = options.desktop.ask] {
          return std::make_unique<TFrmAddTask>(LanguageOf(FrmMain), BrowseForFolder, ask);
      }),
      FrmHistory([this] {
          // Takes over the events kept so far; from then on EventsRecorded finds the window
          // through Made() and stops adding to historyRecent_.
          auto history = std::make_unique<THistoryFrm>(
              THistoryFrm::Sources{
                  LanguageOf(FrmMain), [this] { return FrmMain.Table().ActiveTasks(); },
                  RunReportingCommand, [this] { return recorder_.HistoryProblem(); },
                  [this] { return recorder_.HistoryWrittenThrough(); }, RunMoveBackCommand,
                  [this](std::vector<HistoryEvent> events) {
                      recorder_.RecordAsIs(std::move(events));
                  }},
              std::move(historyRecent_));
          QObject::connect(&FrmMain, &TFrmMain::LanguageChanged, history.get(),
                           &THistoryFrm::LanguageChanged);
          return history;
      }),
      notice_([this] { FrmMain.HistoryClick(); }),
      recorder_(
          std::move(options.start),
          [post = mailbox_.Post(), this](const PassTally& tally) {
              post([this, tally] { PassEnded(tally); });
          },
          [post = mailbox_.Post(), this](std::vector<HistoryEvent> events, std::uint64_t number) {
              // Without mutable the captured events would be const, and the std::move below would
              // copy them.
              post([this, events = std::move(events), number]() mutable {
                  EventsRecorded(std::move(events), number);
              });
          },
          options.waitLimit) {
    ReportBrokenSavedInterval(options.showError);
    FrmMain.SetDialogs({[this] { return &FrmAbout(); }, [this] { return &FrmInterval(); },
                        [this] { return &FrmAddTask(); }, [this] { return &FrmHistory(); }});
}

// Linux hands a program no show state of its own at start (Windows passes one in its
// start-up information), so the window is shown plainly and the window manager, or Qt's
// -qwindowgeometry option, decides where and how it opens.
void Program::Show() {
    FrmMain.show();
}

void Program::EventsRecorded(std::vector<HistoryEvent> events, std::uint64_t number) {
    if (THistoryFrm* history = FrmHistory.Made()) {
        history->EventsRecorded(std::move(events), number);
    } else {
        historyRecent_.Add(number, std::move(events), recorder_.HistoryWrittenThrough());
    }
}

void Program::PassEnded(const PassTally& tally) {
    FrmMain.PassEnded(tally);
    if (!tally.newProblems.empty()) {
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

void Program::NoticeProblems(const std::vector<HistoryEvent>& problems) {
    // Counts events, while the notice groups them: two files kept for one reason add 2 here but
    // make one line there.
    FrmMain.ProblemsRecorded(static_cast<int>(problems.size()));
    const std::string& language = FrmMain.CurrentLanguage;
    const std::string caption = GetTranslation(language, "FrmMain.Caption");
    const NoticeText notice = ProblemNotice(ReasonTexts(language), problems);
    // An empty translated caption gives way to a fixed one, so the notice still has a title.
    notice_.Show(QString::fromStdString(caption.empty() ? "Tavrel" : caption),
                 QString::fromStdString(notice.body), QString::fromStdString(notice.openHistory));
}

}  // namespace tavrel
