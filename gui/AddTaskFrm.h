#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FolderBrowser.h"
#include "IniHelper.h"
#include "Question.h"

namespace Ui {
class FrmAddTask;
}

namespace tavrel {

// Stores new move tasks in the settings file, or empties every task slot. It works on
// the settings file only: the main window sees the changes after Refresh Task. Opened on
// one task of the main window's grid, it edits that task instead, saving it into its own
// slot, and the grid takes the saved task at once.
class TFrmAddTask : public QDialog {
    Q_OBJECT

  public:
    // Told of a task saved into its slot in the settings file.
    using TaskSaved = std::function<void(const SlottedTask& saved)>;

    // `currentLanguage` names the language in force, taken each time the dialog is shown;
    // `ask` puts the question before every task is removed.
    explicit TFrmAddTask(std::function<std::string()> currentLanguage,
                         FolderBrowser browse = BrowseForFolder, Question ask = AskUser,
                         QWidget* parent = nullptr);
    ~TFrmAddTask() override;

    // Opens the dialog, or brings it to the front, on `task`, whose edited texts Save
    // stores into the task's slot while it still holds the task.
    void EditTask(const SlottedTask& task, TaskSaved saved);
    // Back to adding new tasks, keeping the texts in the boxes.
    void AddNewTasks();

  public slots:
    void FormShow();
    void edFromClick();
    void edToClick();
    void btnAddTaskClick();
    void btnCleanClick();
    void btnSaveTaskClick();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The task as meant, or nothing, having told in the message label what is missing or
    // which other slot holds the same task.
    std::optional<Task> TypedTask();
    void ShowMode();
    // Asks, for each of the task's folders that does not exist, whether to save it anyway.
    bool MissingFoldersAllowed(const Task& task);

    std::unique_ptr<Ui::FrmAddTask> ui_;
    std::function<std::string()> currentLanguage_;
    FolderBrowser browse_;
    Question ask_;
    std::string ShownLanguage;
    QString addCaption_;                 // the dialog's caption for adding, in the language shown
    std::optional<SlottedTask> edited_;  // the task being edited, as its slot holds it
    TaskSaved saved_;
};

}  // namespace tavrel
