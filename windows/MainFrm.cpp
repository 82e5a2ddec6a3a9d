#include "MainFrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QShowEvent>
#include <algorithm>

#include "Countdown.h"
#include "FitLabels.h"
#include "FormStyle.h"
#include "HomePage.h"
#include "IniHelper.h"
#include "LangHelper.h"
#include "ScreenCentre.h"
#include "ui_MainFrm.h"

namespace tavrel {

namespace {

constexpr QSize DesignedClient(434, 322);
constexpr int CountdownPixelSize = 27;
constexpr int FileTypeColumnWidth = 100;
constexpr int FolderColumnWidth = 170;

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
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

TFrmMain::TFrmMain(TaskTable::Launcher launch, DocumentOpener openDocument, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::FrmMain>()),
      Timer1(this),
      table(std::move(launch)),
      openDocument(std::move(openDocument)),
      anchors(DesignedClient) {
    ui->setupUi(this);
    ApplyFormStyle(*this);
    QFont countdownFont = font();
    countdownFont.setPixelSize(CountdownPixelSize);
    ui->lblInterval->setFont(countdownFont);
    QPalette countdownColours = ui->lblInterval->palette();
    countdownColours.setColor(QPalette::WindowText, Qt::red);
    ui->lblInterval->setPalette(countdownColours);
    ui->Home->setToolTip(ToQString(HomePageAddress()));

    QHeaderView& header = *ui->sgTask->horizontalHeader();
    // The fixed header row stays in place and cannot be selected; dragging its edges
    // resizes the columns.
    header.setSectionsClickable(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    anchors.Add(*ui->btnInterval, Follow::TopRight);
    anchors.Add(*ui->btnAddTask, Follow::TopRight);
    anchors.Add(*ui->btnCleanTask, Follow::TopRight);
    anchors.Add(*ui->btnRefreshTask, Follow::TopRight);
    anchors.Add(*ui->sgTask, Follow::AllSides);
    ui->centralwidget->installEventFilter(this);

    connect(ui->btnInterval, &QPushButton::clicked, this, &TFrmMain::btnIntervalClick);
    connect(ui->btnAddTask, &QPushButton::clicked, this, &TFrmMain::btnAddTaskClick);
    connect(ui->btnCleanTask, &QPushButton::clicked, this, &TFrmMain::btnCleanTaskClick);
    connect(ui->btnRefreshTask, &QPushButton::clicked, this, &TFrmMain::btnRefreshTaskClick);
    connect(ui->About, &QAction::triggered, this, &TFrmMain::AboutClick);
    connect(ui->Home, &QAction::triggered, this, &TFrmMain::HomeClick);
    connect(ui->History, &QAction::triggered, this, &TFrmMain::HistoryClick);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    resize(DesignedClient.width(), DesignedClient.height() + menuBar()->sizeHint().height());
    CentreOnScreen(*this);
    FormCreate();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::SetDialogs(const Dialogs& shownDialogs) {
    dialogs = shownDialogs;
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
    FitLabelsToText(*this);
    Timer1.start();
}

void TFrmMain::InitLangSelection() {
    CurrentLanguage = "English";
    ApplyTranslation(*this, CurrentLanguage);
    historyCaption = ui->History->text();
    // Added after the translation above, so the items show their languages' names.
    for (const std::string& language : GetLanguageList()) {
        auto* item = new QAction(ToQString(language), this);
        ui->Language->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { MyClick(*item); });
    }
}

void TFrmMain::FormShow() {
    table.Load();
    ShowTable();
}

void TFrmMain::FormResize() {
    anchors.Apply(ui->centralwidget->size());
    const int folderWidth = (ui->sgTask->width() - FileTypeColumnWidth) / 2;
    // A grid narrower than the file type column gives a negative width, which a header
    // section cannot take: the folder columns then collapse to nothing.
    ui->sgTask->setColumnWidth(1, std::max(folderWidth, 0));
    ui->sgTask->setColumnWidth(2, std::max(folderWidth, 0));
}

void TFrmMain::Timer1Timer() {
    const CountdownTick tick = TickCountdown(ui->lblInterval->text().toStdString(), ReadInterval);
    ui->lblInterval->setText(ToQString(tick.text));
    ui->lblInterval->adjustSize();
    if (tick.reachedZero) {
        table.RunMovePass();
    }
}

void TFrmMain::btnIntervalClick() {
    ShowOrRaise(dialogs.interval);
}

void TFrmMain::btnAddTaskClick() {
    ShowOrRaise(dialogs.addTask);
}

void TFrmMain::btnCleanTaskClick() {
    // When the slots could not all be emptied, the grid shows what the settings file still
    // holds rather than an empty table whose tasks would come back at the next start.
    if (!table.Clean()) {
        table.Refresh();
    }
    ShowTable();
}

void TFrmMain::btnRefreshTaskClick() {
    table.Refresh();
    ShowTable();
}

void TFrmMain::AboutClick() {
    ShowOrRaise(dialogs.about);
}

void TFrmMain::HomeClick() {
    openDocument(HomePageAddress());
}

void TFrmMain::HistoryClick() {
    newProblems = 0;
    ShowProblemCount();
    ShowOrRaise(dialogs.history);
}

void TFrmMain::ProblemsRecorded(int count) {
    newProblems += count;
    ShowProblemCount();
}

void TFrmMain::ShowProblemCount() {
    ui->History->setText(newProblems == 0
                             ? historyCaption
                             : QStringLiteral("%1 (%2)").arg(historyCaption).arg(newProblems));
}

void TFrmMain::MyClick(QAction& item) {
    // Qt never adds accelerator letters to menu captions by itself, so a caption stays
    // exactly as the language file or the file name gives it. The History item is
    // translated without its count, which follows the new caption.
    CurrentLanguage = item.text().toStdString();
    ui->History->setText(historyCaption);
    ApplyTranslation(*this, CurrentLanguage);
    historyCaption = ui->History->text();
    ShowProblemCount();
    FitLabelsToText(*this);
}

// The start-up shape draws its header as the grid's own header, which stays in place and
// cannot be selected; the refreshed shape shows it as an ordinary first row.
void TFrmMain::ShowTable() {
    QTableWidget& grid = *ui->sgTask;
    const bool fixedHeader = table.shape() == TaskTable::Shape::StartUp;
    const int firstShown = fixedHeader ? 1 : 0;
    grid.horizontalHeader()->setVisible(fixedHeader);
    grid.clearContents();
    grid.setRowCount(table.RowCount() - firstShown);
    for (int row = firstShown; row < table.RowCount(); ++row) {
        const TaskRow cells = table.Row(row);
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            auto* cell = new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(column)]));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid.setItem(row - firstShown, column, cell);
        }
    }
    grid.setCurrentCell(0, 0);
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show by the program counts: the window system's own show events, such as a
    // restore from the task bar, must not reload the table.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, also while a dialog is still open.
    QCoreApplication::quit();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->centralwidget && event->type() == QEvent::Resize) {
        FormResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tavrel
