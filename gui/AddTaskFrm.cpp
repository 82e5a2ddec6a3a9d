#include "AddTaskFrm.h"

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>
#include <optional>

#include "DialogFrame.h"
#include "DialogMessages.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "IniHelper.h"
#include "LangHelper.h"
#include "MainWindowMessages.h"
#include "StampedMessage.h"
#include "TaskInput.h"
#include "ui_AddTaskFrm.h"

namespace tavrel {

namespace {

// A folder pasted as a file address (a file manager's "Copy Location" gives
// "file:///media/my%20clips") names the folder the address does; any other text, and an
// address of another machine's folder off Windows, stays as typed.
QString FolderOfAddress(const QString& typed) {
    const QString meant = QString::fromStdString(MeantText(typed.toStdString()));
    if (!meant.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        return typed;
    }
    QUrl address(meant, QUrl::StrictMode);
    if (!address.isValid() || !address.isLocalFile() || address.hasQuery() ||
        address.hasFragment()) {
        return typed;
    }
    if (address.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        address.setHost(QString());
    }
#ifndef _WIN32
    if (!address.host().isEmpty()) {
        return typed;
    }
#endif
    const QString folder = address.toLocalFile();
    const bool plain =
        std::none_of(folder.begin(), folder.end(), [](QChar c) { return c.unicode() < u' '; });
    return folder.isEmpty() || !plain ? typed : QDir::toNativeSeparators(folder);
}

bool IsLeftClick(const QEvent& event) {
    return event.type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
}

}  // namespace

TFrmAddTask::TFrmAddTask(std::function<std::string()> currentLanguage, FolderBrowser browse,
                         Question ask, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::FrmAddTask>()),
      currentLanguage_(std::move(currentLanguage)),
      browse_(std::move(browse)),
      ask_(std::move(ask)) {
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
    connect(ui_->btnSaveTask, &QPushButton::clicked, this, &TFrmAddTask::btnSaveTaskClick);
    addCaption_ = windowTitle();
    ShowMode();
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
    // Translated from the dialog's own caption, not from a task's slot number.
    setWindowTitle(addCaption_);
    ApplyTranslation(*this, ShownLanguage);
    addCaption_ = windowTitle();
    ShowMode();
    // The last visit's message told of what was then, in the language of then.
    ShowMessage(*ui_->lblMsg, QStringLiteral("   "));
    FitLabelsToText(*this);
}

void TFrmAddTask::EditTask(const SlottedTask& task, TaskSaved saved) {
    edited_ = task;
    saved_ = std::move(saved);
    ui_->cbFileType->setEditText(QString::fromStdString(task.task.fileType));
    ui_->edFrom->setText(QString::fromStdString(task.task.from));
    ui_->edTo->setText(QString::fromStdString(task.task.to));
    ui_->cbKeepBoth->setChecked(task.keepBoth);
    ShowMessage(*ui_->lblMsg, QStringLiteral("   "));
    if (isVisible()) {
        ShowMode();
        raise();
        activateWindow();
    } else {
        show();
    }
}

void TFrmAddTask::AddNewTasks() {
    if (edited_) {
        edited_.reset();
        saved_ = nullptr;
        ShowMode();
    }
}

// Adding shows Add and Clean All Task under the dialog's own caption; editing shows Save
// under the task's slot number.
void TFrmAddTask::ShowMode() {
    ui_->btnAddTask->setVisible(!edited_);
    ui_->btnClean->setVisible(!edited_);
    ui_->btnSaveTask->setVisible(edited_.has_value());
    const MessageText& editing = AddTaskMessages::EditTaskCaption;
    setWindowTitle(!edited_ ? addCaption_
                            : QString::fromStdString(
                                  GetMessageText(ShownLanguage, editing.key, editing.fallback) +
                                  " " + std::to_string(edited_->slot)));
}

void TFrmAddTask::edFromClick() {
    if (const std::optional<QString> folder =
            browse_(this, QStringLiteral("选择源文件目录"), FolderOfAddress(ui_->edFrom->text()))) {
        ui_->edFrom->setText(*folder);
    }
}

void TFrmAddTask::edToClick() {
    if (const std::optional<QString> folder =
            browse_(this, QStringLiteral("选择目标目录"), FolderOfAddress(ui_->edTo->text()))) {
        ui_->edTo->setText(*folder);
    }
}

std::optional<Task> TFrmAddTask::TypedTask() {
    using namespace AddTaskMessages;
    for (QLineEdit* box : {ui_->edFrom, ui_->edTo}) {
        if (const QString folder = FolderOfAddress(box->text()); folder != box->text()) {
            box->setText(folder);
        }
    }
    const Task typed{ui_->cbFileType->currentText().toStdString(),
                     ui_->edFrom->text().toStdString(), ui_->edTo->text().toStdString()};
    std::optional<Task> task;
    // A text that means nothing once its blanks and quotes are gone (an empty pair of
    // quotes) would store a task without that text: a file type so would leave its slot
    // free for the next task to overwrite, a folder so would name no folder.
    if (MeantText(typed.fileType).empty()) {
        ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, EmptyFile));
    } else if (MeantText(typed.from).empty()) {
        ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, EmptyFrom));
    } else if (MeantText(typed.to).empty()) {
        ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, EmptyTo));
    } else if (task = TaskAsMeant(typed); !task) {
        ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, NotAsTyped));
    } else if (const std::optional<int> slot =
                   SlotWithSameTask(*task, LoadSlottedTasks(), edited_ ? edited_->slot : 0)) {
        // A second task the same would only run a second mover on the same files.
        ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, AlreadyStored).arg(*slot));
        task.reset();
    }
    return task;
}

bool TFrmAddTask::MissingFoldersAllowed(const Task& task) {
    using namespace AddTaskMessages;
    const auto message = [this](MessageText text) {
        return QString::fromStdString(GetMessageText(ShownLanguage, text.key, text.fallback));
    };
    for (const std::string& folder : MissingFolders(task)) {
        if (!ask_(*this, message(AskMissingFolder).arg(QString::fromStdString(folder)),
                  message(SaveButton), message(MainWindowMessages::CancelButton))) {
            return false;
        }
    }
    return true;
}

void TFrmAddTask::btnAddTaskClick() {
    using namespace AddTaskMessages;
    const std::optional<Task> task = TypedTask();
    if (!task || !MissingFoldersAllowed(*task)) {
        return;
    }
    const AddTaskResult result =
        AddTask(task->fileType, task->from, task->to, ui_->cbKeepBoth->isChecked());
    QString message;
    switch (result.status) {
        case AddTaskStatus::Stored:
            message = StampedMessage("  Task " + std::to_string(result.slot) + "  ", ShownLanguage,
                                     SaveResult);
            break;
        case AddTaskStatus::AllSlotsTaken:
            message = StampedMessage(" ", ShownLanguage, AddTaskTip);
            break;
        case AddTaskStatus::WriteFailed:
            message = StampedMessage(" ", ShownLanguage, SaveFailedMessage);
            break;
    }
    ShowMessage(*ui_->lblMsg, message);
}

void TFrmAddTask::btnSaveTaskClick() {
    const std::optional<Task> task = TypedTask();
    if (!task || !edited_ || !MissingFoldersAllowed(*task)) {
        return;
    }
    QString message;
    const bool keepBoth = ui_->cbKeepBoth->isChecked();
    switch (ReplaceTask(edited_->slot, edited_->task, *task, keepBoth)) {
        case SlotChange::Done:
            edited_->task = *task;
            edited_->keepBoth = keepBoth;
            message = StampedMessage("  Task " + std::to_string(edited_->slot) + "  ",
                                     ShownLanguage, AddTaskMessages::SaveResult);
            if (saved_) {
                saved_(*edited_);
            }
            break;
        case SlotChange::SlotChanged:
            message = StampedMessage(" ", ShownLanguage, SlotChangedMessage);
            break;
        case SlotChange::WriteFailed:
            message = StampedMessage(" ", ShownLanguage, SaveFailedMessage);
            break;
    }
    ShowMessage(*ui_->lblMsg, message);
}

void TFrmAddTask::btnCleanClick() {
    using namespace MainWindowMessages;
    const std::size_t stored = LoadSlottedTasks().size();
    const auto message = [this](MessageText text) {
        return QString::fromStdString(GetMessageText(ShownLanguage, text.key, text.fallback));
    };
    if (stored > 0 && !ask_(*this, message(AskCleanTasks).arg(stored), message(RemoveButton),
                            message(CancelButton))) {
        return;
    }
    const MessageText result = ClearAllTasks() ? AddTaskMessages::CleanResult : SaveFailedMessage;
    ShowMessage(*ui_->lblMsg, StampedMessage(" ", ShownLanguage, result));
}

}  // namespace tavrel
