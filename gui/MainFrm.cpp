#include "MainFrm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <algorithm>

#include "AddTaskFrm.h"
#include "Countdown.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "HeaderRowDelegate.h"
#include "HomePage.h"
#include "IniHelper.h"
#include "LangHelper.h"
#include "MainWindowMessages.h"
#include "ProgramFolder.h"
#include "ProgramStyle.h"
#include "ScreenCentre.h"
#include "StatusLines.h"
#include "Tray.h"
#include "ui_MainFrm.h"

namespace tavrel {

namespace {

using namespace MainWindowMessages;

constexpr QSize DesignedClient(434, 322);
constexpr int CountdownPixelSize = 27;
constexpr int FileTypeColumnWidth = 100;
constexpr int FolderColumnWidth = 170;
// The choice of closing into the tray, kept with the tasks of the settings folder.
constexpr const char* OptionsSection = "Options";
constexpr const char* KeepInTrayKey = "KeepInTray";
// The language chosen, kept there too; earlier versions start in English whatever it says.
constexpr const char* LanguageKey = "Language";

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// What tells that the settings file changed: its size and time of change, or nothing when
// it is missing.
QString SettingsStamp() {
    const QFileInfo settings(QDir::current().filePath(QString::fromLatin1(ConfigFileName)));
    return settings.exists() ? QString::number(settings.size()) + u' ' +
                                   QString::number(settings.lastModified().toMSecsSinceEpoch())
                             : QString();
}

// The dialog `open` gives, made if need be, or nothing where there is none.
QWidget* Made(const std::function<QWidget*()>& open) {
    return open ? open() : nullptr;
}

// A dialog that is already open is only brought to the front, so its show handler, which
// translates it and may reset what the user sees, does not run again.
void ShowOrRaise(QWidget* dialog) {
    if (dialog == nullptr) {
        return;
    }
    if (dialog->isVisible()) {
        // A minimised window comes back as it was before.
        dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
        dialog->raise();
        dialog->activateWindow();
    } else {
        dialog->show();
    }
}

}  // namespace

TFrmMain::TFrmMain(TaskTable::Launcher launch, DocumentOpener openDocument, Desktop desktop,
                   QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::FrmMain>()),
      Timer1(this),
      table(std::move(launch)),
      openDocument(std::move(openDocument)),
      desktop(std::move(desktop)),
      anchors(DesignedClient) {
    UseProgramStyle();
    setFont(FormFont());
    ui->setupUi(this);
    ApplyFormStyle(*this);
    QFont countdownFont = font();
    countdownFont.setPixelSize(CountdownPixelSize);
    ui->lblInterval->setFont(countdownFont);
    QPalette countdownColours = ui->lblInterval->palette();
    countdownColours.setColor(QPalette::WindowText, Qt::red);
    ui->lblInterval->setPalette(countdownColours);
    ui->Home->setToolTip(ToQString(HomePageAddress()));
    ui->btnResume->hide();

    QHeaderView& header = *ui->sgTask->horizontalHeader();
    // The fixed header row stays in place and cannot be selected; dragging its edges
    // resizes the columns.
    header.setSectionsClickable(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each task's slot number stands before its row, as the history names it ("Task 3").
    ui->sgTask->verticalHeader()->setVisible(true);
    ui->sgTask->verticalHeader()->setSectionsClickable(false);
    // The header kept as a first row is drawn as the header; the folder columns follow the
    // room the grid gives them, which a scroll bar coming or going changes too.
    ui->sgTask->setItemDelegate(new HeaderRowDelegate(ui->sgTask));
    ui->sgTask->viewport()->installEventFilter(this);

    anchors.Add(*ui->btnInterval, Follow::TopRight);
    anchors.Add(*ui->btnAddTask, Follow::TopRight);
    anchors.Add(*ui->btnCleanTask, Follow::TopRight);
    anchors.Add(*ui->btnRefreshTask, Follow::TopRight);
    anchors.Add(*ui->btnRunNow, Follow::TopRight);
    anchors.Add(*ui->btnPause, Follow::TopRight);
    anchors.Add(*ui->btnResume, Follow::TopRight);
    anchors.Add(*ui->sgTask, Follow::AllSides);
    ui->centralwidget->installEventFilter(this);
    // The application quitting (at the end of a session, say) closes every window first:
    // that close is no user's, and is neither asked about nor turned into the tray.
    QCoreApplication::instance()->installEventFilter(this);

    connect(ui->btnInterval, &QPushButton::clicked, this, &TFrmMain::btnIntervalClick);
    connect(ui->btnAddTask, &QPushButton::clicked, this, &TFrmMain::btnAddTaskClick);
    connect(ui->btnCleanTask, &QPushButton::clicked, this, &TFrmMain::btnCleanTaskClick);
    connect(ui->btnRefreshTask, &QPushButton::clicked, this, &TFrmMain::btnRefreshTaskClick);
    connect(ui->btnRunNow, &QPushButton::clicked, this, &TFrmMain::btnRunNowClick);
    connect(ui->btnPause, &QPushButton::clicked, this, &TFrmMain::btnPauseClick);
    connect(ui->btnResume, &QPushButton::clicked, this, &TFrmMain::btnResumeClick);
    connect(ui->About, &QAction::triggered, this, &TFrmMain::AboutClick);
    connect(ui->Home, &QAction::triggered, this, &TFrmMain::HomeClick);
    connect(ui->History, &QAction::triggered, this, &TFrmMain::HistoryClick);
    connect(ui->KeepInTray, &QAction::triggered, this, &TFrmMain::KeepInTrayClick);
    connect(ui->StartAtLogin, &QAction::triggered, this, &TFrmMain::StartAtLoginClick);
    InitTaskActions();
    status = new StatusLines([this] { return CurrentLanguage; }, statusBar());
    statusBar()->addWidget(status, 1);
    connect(status, &StatusLines::HistoryWanted, this, &TFrmMain::HistoryClick);
    connect(status, &StatusLines::PassLinesChanged, this, &TFrmMain::ShowTrayTip);
    InitTray();
    // F10 goes to the menu bar, as Alt does: its first menu opens, and the arrow keys go on
    // from there.
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    resize(DesignedClient.width(), DesignedClient.height() + menuBar()->sizeHint().height() +
                                       statusBar()->sizeHint().height());
    CentreOnScreen(*this);
    FormCreate();
}

// The client area keeps its designed size between the menu bar and the status lines,
// whatever height the style and the font give those once they are shown.
void TFrmMain::FitClientArea() {
    layout()->activate();
    if (ui->centralwidget->size() != DesignedClient) {
        resize(size() + DesignedClient - ui->centralwidget->size());
    }
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::SetDialogs(const Dialogs& shownDialogs) {
    dialogs = shownDialogs;
}

void TFrmMain::InitTaskActions() {
    ui->EditTask->setShortcuts({Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2});
    ui->PauseTask->setShortcut(Qt::Key_Space);
    ui->ResumeTask->setShortcut(Qt::Key_Space);
    ui->MoveNow->setShortcut(Qt::CTRL | Qt::Key_M);
    ui->RemoveTask->setShortcut(Qt::Key_Delete);
    QTableWidget& grid = *ui->sgTask;
    taskMenu = std::make_unique<QMenu>();
    for (QAction* action :
         {ui->EditTask, ui->PauseTask, ui->ResumeTask, ui->MoveNow, ui->RemoveTask}) {
        // The keys act on the grid's current row while the grid has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid.addAction(action);
        taskMenu->addAction(action);
    }
    connect(ui->EditTask, &QAction::triggered, this, &TFrmMain::EditTaskClick);
    connect(ui->PauseTask, &QAction::triggered, this, &TFrmMain::PauseTaskClick);
    connect(ui->ResumeTask, &QAction::triggered, this, &TFrmMain::ResumeTaskClick);
    connect(ui->MoveNow, &QAction::triggered, this, &TFrmMain::MoveNowClick);
    connect(ui->RemoveTask, &QAction::triggered, this, &TFrmMain::RemoveTaskClick);

    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this, [this, &grid](QPoint place) {
        const int row = grid.rowAt(place.y());
        if (row < 0) {
            return;
        }
        grid.setCurrentCell(row, 0);
        if (CurrentTask()) {
            taskMenu->popup(grid.viewport()->mapToGlobal(place));
        }
    });
    connect(&grid, &QTableWidget::cellDoubleClicked, this, [this] { EditTaskClick(); });
    connect(&grid, &QTableWidget::currentCellChanged, this, [this] { ShowTaskActions(); });
}

void TFrmMain::InitTray() {
    tray = new Tray(*this);
    connect(tray, &Tray::ShowWanted, this, &TFrmMain::BringToFront);
    connect(tray, &Tray::RunNowWanted, this, &TFrmMain::btnRunNowClick);
    connect(tray, &Tray::PauseWanted, this, &TFrmMain::btnPauseClick);
    connect(tray, &Tray::ResumeWanted, this, &TFrmMain::btnResumeClick);
    connect(tray, &Tray::HistoryWanted, this, &TFrmMain::HistoryClick);
    connect(tray, &Tray::QuitWanted, this, &TFrmMain::TrayQuitClick);
}

void TFrmMain::FormCreate() {
    InitLangSelection();
    ui->sgTask->setHorizontalHeaderLabels({ToQString(TaskTableHeader[0]),
                                           ToQString(TaskTableHeader[1]),
                                           ToQString(TaskTableHeader[2])});
    ui->sgTask->setColumnWidth(0, FileTypeColumnWidth);
    ui->sgTask->setColumnWidth(1, FolderColumnWidth);
    ui->sgTask->setColumnWidth(2, FolderColumnWidth);
    ui->lblInterval->setText(ToQString(CountdownText(ReadInterval())));
    ui->KeepInTray->setChecked(ReadConfigValue(OptionsSection, KeepInTrayKey, "") == "1");
    ui->StartAtLogin->setChecked(desktop.loginStart.StartsIn(ProgramPath(), QDir::currentPath()));
    KeepInTrayClick();
    FitLabelsToText(*this);
    ShowNextPass();
    status->Retranslate();
    ShowTaskActions();
    TakeSavedLanguage();
    Timer1.start();
}

void TFrmMain::InitLangSelection() {
    CurrentLanguage = "English";
    ApplyTranslation(*this, CurrentLanguage);
    NameForScreenReaders(*ui->sgTask, CurrentLanguage, TasksName);
    tray->Translate(CurrentLanguage);
    historyCaption = ui->History->text();
    // Added after the translation above, so the items show their languages' names. The
    // language in force is ticked.
    auto* choice = new QActionGroup(this);
    for (const std::string& language : GetLanguageList()) {
        auto* item = new QAction(ToQString(language), choice);
        item->setCheckable(true);
        item->setChecked(language == CurrentLanguage);
        ui->Language->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { MyClick(*item); });
    }
}

void TFrmMain::TakeSavedLanguage() {
    const QString saved = ToQString(ReadConfigValue(OptionsSection, LanguageKey, ""));
    if (saved.isEmpty() || saved == ToQString(CurrentLanguage)) {
        return;
    }
    for (QAction* item : ui->Language->actions()) {
        if (item->text() == saved) {
            item->trigger();
            return;
        }
    }
}

// Only the first showing loads the table: the window coming back from the tray keeps the
// tasks it moves, as it does coming back from the task bar.
void TFrmMain::FormShow() {
    if (tableLoaded) {
        return;
    }
    tableLoaded = true;
    settingsStamp = SettingsStamp();
    table.Load();
    ShowTable();
}

void TFrmMain::FormResize() {
    anchors.Apply(ui->centralwidget->size());
    FitFolderColumns();
}

// The folder columns share what the file type column leaves of the room the grid gives its
// columns, beside the slot numbers and inside its frame and scroll bar, so that the
// columns fill the grid and no scroll bar comes.
void TFrmMain::FitFolderColumns() {
    const int folderWidth = (ui->sgTask->viewport()->width() - FileTypeColumnWidth) / 2;
    // A grid narrower than the file type column gives a negative width, which a header
    // section cannot take: the folder columns then collapse to nothing.
    ui->sgTask->setColumnWidth(1, std::max(folderWidth, 0));
    ui->sgTask->setColumnWidth(2, std::max(folderWidth, 0));
}

void TFrmMain::Timer1Timer() {
    if (!timerPaused) {
        const CountdownTick tick =
            TickCountdown(ui->lblInterval->text().toStdString(), ReadInterval);
        ui->lblInterval->setText(ToQString(tick.text));
        ui->lblInterval->adjustSize();
        if (tick.reachedZero) {
            table.RunMovePass();
        }
    }
    ShowNextPass();
    CheckSettingsFile();
}

// A look at the file's size and time; its tasks are read only when it changed.
void TFrmMain::CheckSettingsFile() {
    const QString stamp = SettingsStamp();
    if (stamp != settingsStamp) {
        settingsStamp = stamp;
        CheckTasksChanged();
    }
}
void TFrmMain::btnIntervalClick() {
    ShowOrRaise(Made(dialogs.interval));
}

void TFrmMain::btnAddTaskClick() {
    QWidget* dialog = Made(dialogs.addTask);
    if (auto* addTask = qobject_cast<TFrmAddTask*>(dialog)) {
        addTask->AddNewTasks();
    }
    ShowOrRaise(dialog);
}

void TFrmMain::btnCleanTaskClick() {
    const std::size_t stored = LoadSlottedTasks().size();
    if (stored > 0 && !Ask(Message(AskCleanTasks).arg(stored), RemoveButton)) {
        return;
    }
    // When the slots could not all be emptied, the grid shows what the settings file still
    // holds rather than an empty table whose tasks would come back at the next start.
    if (!table.Clean()) {
        table.Refresh();
    }
    status->ShowNote({});
    ShowTable();
    CheckTasksChanged();
}

void TFrmMain::btnRefreshTaskClick() {
    table.Refresh();
    status->ShowNote({});
    ShowTable();
    CheckTasksChanged();
}

// Every task that is not paused, now, as a pass of its own; the countdown runs on.
void TFrmMain::btnRunNowClick() {
    table.RunMovePass();
}

void TFrmMain::btnPauseClick() {
    timerPaused = true;
    ShowTimerState();
}

void TFrmMain::btnResumeClick() {
    timerPaused = false;
    ShowTimerState();
}

void TFrmMain::ShowTimerState() {
    ui->btnPause->setVisible(!timerPaused);
    ui->btnResume->setVisible(timerPaused);
    tray->ShowPaused(timerPaused);
    status->ForgetNextPass();
    ShowNextPass();
}

void TFrmMain::AboutClick() {
    ShowOrRaise(Made(dialogs.about));
}

void TFrmMain::HomeClick() {
    openDocument(HomePageAddress());
}

void TFrmMain::HistoryClick() {
    newProblems = 0;
    ShowProblemCount();
    openedHistory = Made(dialogs.history);
    ShowOrRaise(openedHistory);
}

std::optional<SlottedTask> TFrmMain::CurrentTask() const {
    const int firstShown = table.shape() == TaskTable::Shape::StartUp ? 1 : 0;
    const int index = ui->sgTask->currentRow() + firstShown - 1;
    if (ui->sgTask->currentRow() < 0 || index < 0 ||
        index >= static_cast<int>(table.Tasks().size())) {
        return std::nullopt;
    }
    return table.Tasks()[static_cast<std::size_t>(index)];
}

void TFrmMain::ShowTaskActions() {
    const std::optional<SlottedTask> task = CurrentTask();
    for (QAction* action :
         {ui->EditTask, ui->PauseTask, ui->ResumeTask, ui->MoveNow, ui->RemoveTask}) {
        action->setEnabled(task.has_value());
    }
    ui->PauseTask->setVisible(!task || !task->paused);
    ui->ResumeTask->setVisible(task && task->paused);
}

void TFrmMain::EditTaskClick() {
    const std::optional<SlottedTask> task = CurrentTask();
    if (!task) {
        return;
    }
    auto* addTask = qobject_cast<TFrmAddTask*>(Made(dialogs.addTask));
    if (addTask == nullptr) {
        return;
    }
    const int row = ui->sgTask->currentRow();
    addTask->EditTask(*task, [this, row](const SlottedTask& saved) {
        table.Apply(saved.slot, saved);
        status->ShowNote({});
        ShowTable(row);
        CheckTasksChanged();
    });
}

void TFrmMain::PauseTaskClick() {
    if (const std::optional<SlottedTask> task = CurrentTask()) {
        TakeSlotChange(PauseTask(task->slot, task->task, true), task->slot,
                       SlottedTask{task->slot, task->task, true});
    }
}

void TFrmMain::ResumeTaskClick() {
    if (const std::optional<SlottedTask> task = CurrentTask()) {
        TakeSlotChange(PauseTask(task->slot, task->task, false), task->slot,
                       SlottedTask{task->slot, task->task, false});
    }
}

// The task alone, now, paused or not; it goes through the history as any pass does.
void TFrmMain::MoveNowClick() {
    if (const std::optional<SlottedTask> task = CurrentTask()) {
        table.RunTask(task->slot);
    }
}

void TFrmMain::RemoveTaskClick() {
    const std::optional<SlottedTask> task = CurrentTask();
    if (!task) {
        return;
    }
    const QString question = Message(AskRemoveTask)
                                 .arg(task->slot)
                                 .arg(ToQString(task->task.fileType), ToQString(task->task.from),
                                      ToQString(task->task.to));
    if (Ask(question, RemoveButton)) {
        TakeSlotChange(RemoveTask(task->slot, task->task), task->slot, std::nullopt);
    }
}

void TFrmMain::TakeSlotChange(SlotChange change, int slot,
                              const std::optional<SlottedTask>& after) {
    switch (change) {
        case SlotChange::Done:
            table.Apply(slot, after);
            status->ShowNote({});
            ShowTable(ui->sgTask->currentRow());
            break;
        case SlotChange::SlotChanged:
            status->ShowNote(StampedMessage(" ", CurrentLanguage, SlotChangedMessage));
            break;
        case SlotChange::WriteFailed:
            status->ShowNote(StampedMessage(" ", CurrentLanguage, SaveFailedMessage));
            break;
    }
    CheckTasksChanged();
}

void TFrmMain::KeepInTrayClick() {
    const bool keep = ui->KeepInTray->isChecked();
    const bool stored = ReadConfigValue(OptionsSection, KeepInTrayKey, "") == "1";
    if (keep != stored && !WriteConfigValue(OptionsSection, KeepInTrayKey, keep ? "1" : "0")) {
        ui->KeepInTray->setChecked(stored);
        status->ShowNote(StampedMessage(" ", CurrentLanguage, SaveFailedMessage));
    }
    tray->SetShown(ui->KeepInTray->isChecked() && desktop.trayAvailable());
}

void TFrmMain::StartAtLoginClick() {
    const bool wanted = ui->StartAtLogin->isChecked();
    const bool done = wanted ? desktop.loginStart.Start(ProgramPath(), QDir::currentPath())
                             : desktop.loginStart.Stop();
    if (!done) {
        ui->StartAtLogin->setChecked(!wanted);
        status->ShowNote(StampedMessage(" ", CurrentLanguage, LoginStartFailed));
    }
}

void TFrmMain::TrayQuitClick() {
    quitting = true;
    close();
}

void TFrmMain::BringToFront() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TFrmMain::ProblemsRecorded(int count) {
    // The History window in sight shows them as they come: they are no news then.
    if (openedHistory != nullptr && openedHistory->isVisible() && !openedHistory->isMinimized()) {
        return;
    }
    newProblems += count;
    ShowProblemCount();
}

void TFrmMain::PassEnded(const PassTally& tally) {
    status->ShowLastPass(tally);
}

void TFrmMain::ShowProblemCount() {
    ui->History->setText(newProblems == 0
                             ? historyCaption
                             : QStringLiteral("%1 (%2)").arg(historyCaption).arg(newProblems));
}

void TFrmMain::ShowNextPass() {
    status->ShowNextPass(SecondsToNextPass(ui->lblInterval->text().toStdString()), timerPaused);
}

// Pointing at the icon tells what the status lines tell, without bringing the window back.
void TFrmMain::ShowTrayTip() {
    tray->SetToolTip(windowTitle() + u'\n' + status->NextPassText() + u'\n' +
                     status->LastPassText());
}

void TFrmMain::CheckTasksChanged() {
    status->ShowTasksDiffer(tableLoaded && LoadSlottedTasks() != table.Tasks());
}

void TFrmMain::MyClick(QAction& item) {
    // Qt never adds accelerator letters to menu captions by itself, so a caption stays
    // exactly as the language file or the file name gives it. The History item is
    // translated without its count, which follows the new caption.
    CurrentLanguage = item.text().toStdString();
    item.setChecked(true);
    if (ReadConfigValue(OptionsSection, LanguageKey, "") != CurrentLanguage &&
        !WriteConfigValue(OptionsSection, LanguageKey, CurrentLanguage)) {
        status->ShowNote(StampedMessage(" ", CurrentLanguage, SaveFailedMessage));
    }
    toolkitTexts.Use(CurrentLanguage);
    ui->History->setText(historyCaption);
    ApplyTranslation(*this, CurrentLanguage);
    NameForScreenReaders(*ui->sgTask, CurrentLanguage, TasksName);
    tray->Translate(CurrentLanguage);
    historyCaption = ui->History->text();
    ShowProblemCount();
    status->Retranslate();
    ShowTable(ui->sgTask->currentRow());
    FitLabelsToText(*this);
    emit LanguageChanged();
}

// The start-up shape draws its header as the grid's own header, which stays in place and
// cannot be selected; the refreshed shape shows it as an ordinary first row. A paused
// task is drawn greyed, and says why when pointed at.
void TFrmMain::ShowTable(int currentRow) {
    QTableWidget& grid = *ui->sgTask;
    const bool fixedHeader = table.shape() == TaskTable::Shape::StartUp;
    const int firstShown = fixedHeader ? 1 : 0;
    grid.horizontalHeader()->setVisible(fixedHeader);
    grid.clearContents();
    grid.setRowCount(table.RowCount() - firstShown);
    QStringList slotNumbers;
    const QString pausedTip =
        std::ranges::any_of(table.Tasks(), &SlottedTask::paused) ? Message(TaskPaused) : QString();
    for (int row = firstShown; row < table.RowCount(); ++row) {
        const bool isTask = row >= 1 && row <= static_cast<int>(table.Tasks().size());
        const SlottedTask* task =
            isTask ? &table.Tasks()[static_cast<std::size_t>(row - 1)] : nullptr;
        slotNumbers.append(task != nullptr ? QString::number(task->slot) : QString());
        const TaskRow cells = table.Row(row);
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            auto* cell = new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(column)]));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (task != nullptr && task->paused) {
                cell->setForeground(grid.palette().color(QPalette::Disabled, QPalette::Text));
                cell->setToolTip(pausedTip);
            }
            grid.setItem(row - firstShown, column, cell);
        }
    }
    grid.setVerticalHeaderLabels(slotNumbers);
    // The same look in both shapes: the header row as high as the fixed header and drawn
    // as it, and the row that closes the start-up shape, which holds nothing, not drawn.
    if (!fixedHeader) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            grid.item(0, column)->setData(HeaderRowDelegate::HeaderRole, true);
        }
        grid.setRowHeight(0, grid.horizontalHeader()->sizeHint().height());
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        grid.setRowHidden(row, fixedHeader && row == grid.rowCount() - 1);
    }
    grid.setCurrentCell(std::clamp(currentRow, 0, std::max(grid.rowCount() - 1, 0)), 0);
    ShowTaskActions();
}

QString TFrmMain::Message(MessageText message) const {
    return ToQString(GetMessageText(CurrentLanguage, message.key, message.fallback));
}

bool TFrmMain::Ask(const QString& question, MessageText yes) {
    return desktop.ask(*this, question, Message(yes), Message(CancelButton));
}

QString TFrmMain::ProgramPath() const {
#ifdef _WIN32
    constexpr const char* ProgramName = "tavrel.exe";
#else
    constexpr const char* ProgramName = "tavrel";
#endif
    return QString::fromStdU16String((ProgramFolder() / ProgramName).u16string());
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show by the program counts: the window system's own show events, such as a
    // restore from the task bar, must not reload the table.
    if (!event->spontaneous()) {
        if (!tableLoaded) {
            FitClientArea();
        }
        FormShow();
    }
}

// Closing ends the program, also while a dialog is still open; with the tray chosen, the
// window goes into the tray instead and the moves go on. Before moves stop, the user is
// told so.
void TFrmMain::closeEvent(QCloseEvent* event) {
    if (!quitting && ui->KeepInTray->isChecked() && desktop.trayAvailable()) {
        hide();
        event->ignore();
        return;
    }
    const std::size_t moving = table.ActiveTasks().size();
    if (!quitting && moving > 0 && !Ask(Message(AskClose).arg(moving), CloseButton)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    quitting = true;
    QCoreApplication::quit();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        quitting = true;
    } else if (watched == ui->centralwidget && event->type() == QEvent::Resize) {
        FormResize();
    } else if (watched == ui->sgTask->viewport() && event->type() == QEvent::Resize) {
        FitFolderColumns();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Coming back to the window is when a user looks: Config.ini edited meanwhile is noted then.
void TFrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && tableLoaded) {
        CheckSettingsFile();
    }
}

}  // namespace tavrel
