#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "FolderBrowser.h"

namespace Ui {
class FrmAddTask;
}

namespace tavrel {

// Stores new move tasks in the settings file, or empties every task slot. It works on
// the settings file only: the main window sees the changes after Refresh Task.
class TFrmAddTask : public QDialog {
    Q_OBJECT

  public:
    // `currentLanguage` names the language in force, taken each time the dialog is shown.
    explicit TFrmAddTask(std::function<std::string()> currentLanguage,
                         FolderBrowser browse = BrowseForFolder, QWidget* parent = nullptr);
    ~TFrmAddTask() override;

  public slots:
    void FormShow();
    void edFromClick();
    void edToClick();
    void btnAddTaskClick();
    void btnCleanClick();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<Ui::FrmAddTask> ui_;
    std::function<std::string()> currentLanguage_;
    FolderBrowser browse_;
    std::string ShownLanguage;
};

}  // namespace tavrel
