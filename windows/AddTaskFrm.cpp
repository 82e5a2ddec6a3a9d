#include "AddTaskFrm.h"

#include <QMouseEvent>
#include <QShowEvent>

#include <optional>

#include "DialogFrame.h"
#include "DialogMessages.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "IniHelper.h"
#include "LangHelper.h"
#include "StampedMessage.h"
#include "TaskInput.h"
#include "ui_AddTaskFrm.h"

namespace tavrel {

namespace {

bool IsLeftClick(const QEvent& event) {
    return event.type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
}

}  // namespace

TFrmAddTask::TFrmAddTask(std::function<std::string()> currentLanguage, FolderBrowser browse,
                         QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::FrmAddTask>()),
      currentLanguage_(std::move(currentLanguage)),
      browse_(std::move(browse)) {
    // Styled before the controls are made: a control with a style sheet of its own (the
    // red labels) keeps the font it was made with and would miss the form's.
    ApplyFormStyle(*this);
    ui_->setupUi(this);
    FitLabelsToText(*this);
    FixDialogFrame(*this);
    // An edit box has no click of its own; watching the mouse keeps typing as it is.
    ui_->edFrom->installEventFilter(this);
    ui_->edTo->installEventFilter(this);
    connect(ui_->btnAddTask, &QPushButton::clicked, this, &TFrmAddTask::btnAddTaskClick);
    connect(ui_->btnClean, &QPushButton::clicked, this, &TFrmAddTask::btnCleanClick);
}

TFrmAddTask::~TFrmAddTask() = default;

void TFrmAddTask::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window coming back from the task bar, not being opened.
    if (!event->spontaneous()) {
        FormShow();
    }
}

bool TFrmAddTask::eventFilter(QObject* watched, QEvent* event) {
    if (IsLeftClick(*event)) {
        if (watched == ui_->edFrom) {
            edFromClick();
        } else if (watched == ui_->edTo) {
            edToClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAddTask::FormShow() {
    ShownLanguage = currentLanguage_();
    ApplyTranslation(*this, ShownLanguage);
    FitLabelsToText(*this);
}

void TFrmAddTask::edFromClick() {
    if (const std::optional<QString> folder = browse_(this, QStringLiteral("选择源文件目录"))) {
        ui_->edFrom->setText(*folder);
    }
}

void TFrmAddTask::edToClick() {
    if (const std::optional<QString> folder = browse_(this, QStringLiteral("选择目标目录"))) {
        ui_->edTo->setText(*folder);
    }
}

void TFrmAddTask::btnAddTaskClick() {
    using namespace AddTaskMessages;
    const Task typed{ui_->cbFileType->currentText().toStdString(),
                     ui_->edFrom->text().toStdString(), ui_->edTo->text().toStdString()};
    QString message;
    // A text that means nothing once its blanks and quotes are gone (an empty pair of
    // quotes) would store a task without that text: a file type so would leave its slot
    // free for the next task to overwrite, a folder so would name no folder.
    if (MeantText(typed.fileType).empty()) {
        message = StampedMessage(" ", ShownLanguage, EmptyFile);
    } else if (MeantText(typed.from).empty()) {
        message = StampedMessage(" ", ShownLanguage, EmptyFrom);
    } else if (MeantText(typed.to).empty()) {
        message = StampedMessage(" ", ShownLanguage, EmptyTo);
    } else if (const std::optional<Task> task = TaskAsMeant(typed); !task) {
        message = StampedMessage(" ", ShownLanguage, NotAsTyped);
    } else {
        const AddTaskResult result = AddTask(task->fileType, task->from, task->to);
        switch (result.status) {
            case AddTaskStatus::Stored:
                message = StampedMessage("  Task " + std::to_string(result.slot) + "  ",
                                         ShownLanguage, SaveResult);
                break;
            case AddTaskStatus::AllSlotsTaken:
                message = StampedMessage(" ", ShownLanguage, AddTaskTip);
                break;
            case AddTaskStatus::WriteFailed:
                message = StampedMessage(" ", ShownLanguage, SaveFailedMessage);
                break;
        }
    }
    ShowMessage(*ui_->lblMsg, message);
}

void TFrmAddTask::btnCleanClick() {
    const MessageText result = ClearAllTasks() ? AddTaskMessages::CleanResult : SaveFailedMessage;
    ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, result));
}

}  // namespace tavrel
