#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HistoryModel.h"
#include "IniHelper.h"
#include "PassRecorder.h"
#include "UiMailbox.h"

namespace Ui {
class FrmHistory;
}

namespace tavrel {

// What the program did: the history of the move passes, newest first, earlier runs'
// included, with a switch to show only the problems, a way to clear it, and a preview
// of what the next pass would move.
class THistoryFrm : public QDialog {
    Q_OBJECT

  public:
    struct Sources {
        std::function<std::string()> currentLanguage;     // taken each time it is shown
        std::function<std::vector<SlottedTask>()> tasks;  // the main window's table
        PassRecorder::Starter start;                      // starts the preview's movers
        std::function<std::string()> historyProblem;      // why the history went unwritten
    };

    explicit THistoryFrm(Sources sources, QWidget* parent = nullptr);
    ~THistoryFrm() override;

  public slots:
    void FormShow();
    void chkProblemsOnlyClick();
    void btnPreviewClick();
    void btnReloadClick();
    void btnClearHistoryClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString Message(const char* key, const char* fallback) const;
    void ShowEvents();
    void ShowState(const QString& text);
    void ShowPreview(std::vector<HistoryEvent> events);

    std::unique_ptr<Ui::FrmHistory> ui_;
    Sources sources_;
    HistoryModel model_;
    std::vector<HistoryEvent> events_;  // the history, or the preview while it is shown
    bool previewShown_ = false;
    std::string ShownLanguage;
    UiMailbox mailbox_{*this};
};

}  // namespace tavrel
