#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HistoryFilter.h"
#include "HistoryModel.h"
#include "IniHelper.h"
#include "MoveBack.h"
#include "PassRecorder.h"
#include "RecentEvents.h"
#include "UiMailbox.h"

namespace Ui {
class FrmHistory;
}

namespace tavrel {

// What the program did: the history of the move passes, newest first, earlier runs'
// included and new passes added as they are recorded; columns to sort by, a switch to show
// only the problems that still stand, a filter box, a preview of what the next pass would
// move, moving the files of a pass back, and a way to clear it all.
class THistoryFrm : public QDialog {
    Q_OBJECT

  public:
    struct Sources {
        std::function<std::string()> currentLanguage;     // taken each time it is shown
        std::function<std::vector<SlottedTask>()> tasks;  // the main window's table
        PassRecorder::Starter start;                      // starts the preview's movers
        std::function<std::string()> historyProblem;      // why the history went unwritten
        // The number of the last events recorded that are in the history file.
        std::function<std::uint64_t()> writtenThrough;
        MoveBackStarter moveBack;  // starts the movers that move files back
        // Records a file's way back.
        std::function<void(std::vector<HistoryEvent>)> record;
    };

    // `recent` holds the events recorded before the window was made that the history file
    // may not hold yet.
    explicit THistoryFrm(Sources sources, RecentEvents recent = {}, QWidget* parent = nullptr);
    ~THistoryFrm() override;

    // Events just recorded, with their number among the history's writes; shown at once
    // while the history is.
    void EventsRecorded(std::vector<HistoryEvent> events, std::uint64_t number);

  public slots:
    void FormShow();
    // Another language was chosen: the open window speaks it at once, rows and all.
    void LanguageChanged();
    void chkProblemsOnlyClick();
    void edFilterChange();
    void btnPreviewClick();
    void btnMoveBackClick();
    void btnReloadClick();
    void btnClearHistoryClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString Message(const char* key, const char* fallback) const;
    void ShowTexts();
    // Tells `text` under the table, in red when it tells of a problem.
    void ShowState(const QString& text, bool problem = false);
    void FitColumns();
    void WidenColumnsFor(int firstRow, int lastRow);
    // Tells that nothing was recorded, until the first rows come.
    void ShowEmpty();
    void ShowPreview(std::vector<HistoryEvent> events);
    void ClearHistoryNow();
    // The files moved among the selected rows, or in the passes they belong to.
    std::vector<HistoryEvent> SelectedMoves(bool wholePasses) const;
    void MoveBackNow(std::vector<HistoryEvent> moved);
    void MovedBack();
    // Asks `question` with the choices `answers`, calling the one taken; the answer
    // without a call keeps everything and is the default.
    void Ask(const QString& question,
             const std::vector<std::pair<QString, std::function<void()>>>& answers);

    std::unique_ptr<Ui::FrmHistory> ui_;
    Sources sources_;
    HistoryModel model_;
    HistoryFilter filter_{model_};
    bool previewShown_ = false;
    bool saysEmpty_ = false;  // the state line tells that nothing was recorded
    RecentEvents recent_;
    std::uint64_t readFrom_ = 0, readThrough_ = 0;  // the numbers around the last read
    int movingBack_ = 0;                            // files being moved back
    std::pair<int, int> movedBack_;                 // of them: moved back, stayed
    std::string ShownLanguage;
    UiMailbox mailbox_{*this};
};

}  // namespace tavrel
