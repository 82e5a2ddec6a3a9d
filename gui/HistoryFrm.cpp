#include "HistoryFrm.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <set>

#include "FormStyle.h"
#include "HistoryFile.h"
#include "LangHelper.h"
#include "NextPassPreview.h"
#include "ScreenCentre.h"
#include "ui_HistoryFrm.h"

namespace tavrel {

namespace {

struct OutcomeText {
    Outcome outcome;
    const char* key;
    const char* fallback;
};

// A "repeated" line of an older history marks the end of a problem as well.
constexpr OutcomeText OutcomeTexts[] = {
    {Outcome::Moved, "OutcomeMoved", "moved"},
    {Outcome::Stayed, "OutcomeStayed", "stayed"},
    {Outcome::Failed, "OutcomeFailed", "task failed"},
    {Outcome::Skipped, "OutcomeSkipped", "task skipped"},
    {Outcome::NotStarted, "OutcomeNotStarted", "not started"},
    {Outcome::Started, "OutcomeStarted", "started"},
    {Outcome::Repeated, "OutcomeResolved", "resolved"},
    {Outcome::Waiting, "OutcomeWaiting", "waiting"},
    {Outcome::Resolved, "OutcomeResolved", "resolved"},
};
// In a preview nothing happened yet.
constexpr OutcomeText PreviewTexts[] = {
    {Outcome::Moved, "OutcomeWouldMove", "would move"},
    {Outcome::Stayed, "OutcomeWouldStay", "would stay"},
    {Outcome::Waiting, "OutcomeWouldWait", "would wait"},
    {Outcome::Failed, "OutcomeWouldFail", "task would fail"},
    {Outcome::Skipped, "OutcomeWouldSkip", "task would be skipped"},
};

constexpr const char* ColumnKeys[][2] = {
    {"ColumnTime", "Time"},       {"ColumnTask", "Task"},     {"ColumnFile", "File"},
    {"ColumnOutcome", "Outcome"}, {"ColumnReason", "Reason"},
};

// True when `events` end with `batch`'s first event, near their end: a batch reaches the
// file whole or not at all.
bool Holds(const std::vector<HistoryEvent>& events, const std::vector<HistoryEvent>& batch) {
    constexpr std::size_t Near = 20000;
    const std::size_t stop = events.size() > Near ? events.size() - Near : 0;
    for (std::size_t i = events.size(); i > stop; --i) {
        if (events[i - 1] == batch.front()) {
            return true;
        }
    }
    return false;
}

}  // namespace

THistoryFrm::THistoryFrm(Sources sources, RecentEvents recent, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::FrmHistory>()),
      sources_(std::move(sources)),
      recent_(std::move(recent)) {
    ui_->setupUi(this);
    ApplyFormStyle(*this);
    QTableView& table = *ui_->sgHistory;
    table.setModel(&filter_);
    table.verticalHeader()->hide();
    table.horizontalHeader()->setStretchLastSection(true);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table.sortByColumn(HistoryModel::Time, Qt::DescendingOrder);
    // Rows arrive, end, sort and filter while the window is open: the columns before the
    // reason keep the width of their texts, and the reason takes the rest. A pass's rows
    // only widen a column to their own texts: measuring the whole history again each time
    // would cost more than everything else a pass does to the window.
    connect(&filter_, &QAbstractItemModel::modelReset, this, &THistoryFrm::FitColumns);
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, &THistoryFrm::FitColumns);
    connect(&filter_, &QAbstractItemModel::headerDataChanged, this, &THistoryFrm::FitColumns);
    connect(&filter_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenColumnsFor(first, last); });
    connect(&filter_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                WidenColumnsFor(topLeft.row(), bottomRight.row());
            });
    connect(ui_->chkProblemsOnly, &QCheckBox::toggled, this, &THistoryFrm::chkProblemsOnlyClick);
    connect(ui_->edFilter, &QLineEdit::textChanged, this, &THistoryFrm::edFilterChange);
    connect(ui_->btnPreview, &QPushButton::clicked, this, &THistoryFrm::btnPreviewClick);
    connect(ui_->btnMoveBack, &QPushButton::clicked, this, &THistoryFrm::btnMoveBackClick);
    connect(ui_->btnReload, &QPushButton::clicked, this, &THistoryFrm::btnReloadClick);
    connect(ui_->btnClearHistory, &QPushButton::clicked, this, &THistoryFrm::btnClearHistoryClick);
    CentreOnScreen(*this);
}

THistoryFrm::~THistoryFrm() = default;

void THistoryFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

QString THistoryFrm::Message(const char* key, const char* fallback) const {
    return QString::fromStdString(GetMessageText(ShownLanguage, key, fallback));
}

void THistoryFrm::FormShow() {
    ShownLanguage = sources_.currentLanguage();
    ApplyTranslation(*this, ShownLanguage);
    btnReloadClick();
    FitColumns();
}

void THistoryFrm::LanguageChanged() {
    if (!isVisible()) {
        return;
    }
    ShownLanguage = sources_.currentLanguage();
    ApplyTranslation(*this, ShownLanguage);
    ShowTexts();
    if (saysEmpty_) {
        ShowEmpty();
    }
}

void THistoryFrm::FitColumns() {
    for (int column = 0; column < HistoryModel::Reason; ++column) {
        ui_->sgHistory->resizeColumnToContents(column);
    }
}

void THistoryFrm::WidenColumnsFor(int firstRow, int lastRow) {
    QTableView& table = *ui_->sgHistory;
    // As many rows as a full fit would measure: the full fit, which samples them.
    if (lastRow - firstRow >= table.horizontalHeader()->resizeContentsPrecision()) {
        FitColumns();
        return;
    }
    const int grid = table.showGrid() ? 1 : 0;
    for (int column = 0; column < HistoryModel::Reason; ++column) {
        int width = table.columnWidth(column);
        for (int row = firstRow; row <= lastRow; ++row) {
            width =
                std::max(width, table.sizeHintForIndex(filter_.index(row, column)).width() + grid);
        }
        table.setColumnWidth(column, width);
    }
}

void THistoryFrm::chkProblemsOnlyClick() {
    filter_.SetProblemsOnly(ui_->chkProblemsOnly->isChecked());
}

void THistoryFrm::edFilterChange() {
    filter_.SetText(ui_->edFilter->text());
}

void THistoryFrm::btnReloadClick() {
    previewShown_ = false;
    ui_->btnMoveBack->setEnabled(movingBack_ == 0);
    ShowTexts();
    // Events on their way to the file while it is read may be there or not: those written
    // before the read began are, those written after it ended are not, and for those in
    // between the file is asked.
    const std::uint64_t from = sources_.writtenThrough();
    std::vector<HistoryEvent> events = ReadHistory();
    const std::uint64_t through = sources_.writtenThrough();
    for (const auto& [number, batch] : recent_.Batches()) {
        if (number > from && (number > through || !Holds(events, batch))) {
            events.insert(events.end(), batch.begin(), batch.end());
        }
    }
    readFrom_ = from;
    readThrough_ = through;
    const bool empty = events.empty();
    model_.Show(std::move(events));
    const std::string problem = sources_.historyProblem();
    if (!problem.empty()) {
        ShowState(Message("HistoryUnwritten", "The history could not be written:") + " " +
                      QString::fromStdString(problem),
                  true);
    } else if (empty) {
        ShowEmpty();
    } else {
        ShowState({});
    }
}

void THistoryFrm::EventsRecorded(std::vector<HistoryEvent> events, std::uint64_t number) {
    recent_.Add(number, events, sources_.writtenThrough());
    // A pass ran: what the preview foresaw is done or no longer holds, and the history
    // shows what happened.
    if (isVisible() && previewShown_) {
        btnReloadClick();
        return;
    }
    if (!isVisible() || number <= readFrom_ ||
        (number <= readThrough_ && Holds(model_.Events(), events))) {
        return;
    }
    model_.Append(events);
    if (saysEmpty_) {
        ShowState({});
    }
}

void THistoryFrm::btnClearHistoryClick() {
    Ask(Message("ClearHistoryAsk",
                "Clear the history? Every event recorded so far is deleted, in both history "
                "files, but for the problems and waits that still stand."),
        {{Message("ClearHistoryYes", "Clear History"), [this] { ClearHistoryNow(); }},
         {Message("AnswerCancel", "Cancel"), nullptr}});
}

// What still stands is written back: each pass counts it on the status line, the tracker
// of problems goes on following it up, and a restart takes it up again from the file.
void THistoryFrm::ClearHistoryNow() {
    const std::vector<HistoryEvent> standing = StillStanding(ReadHistory());
    const bool cleared = ClearHistory() && (standing.empty() || AppendHistory(standing).empty());
    const std::uint64_t written = sources_.writtenThrough();
    recent_.Forget(written);
    btnReloadClick();
    if (!cleared) {
        ShowState(Message("HistoryNotCleared", "The history could not be cleared!"), true);
    }
}

void THistoryFrm::btnPreviewClick() {
    ShowState(Message("PreviewRunning", "Asking every task what it would move..."));
    ui_->btnPreview->setEnabled(false);
    PreviewNextPass(
        sources_.tasks(), sources_.start,
        [post = mailbox_.Post(), this](std::vector<HistoryEvent> events) {
            post([this, events = std::move(events)]() mutable { ShowPreview(std::move(events)); });
        });
}

void THistoryFrm::ShowPreview(std::vector<HistoryEvent> events) {
    ui_->btnPreview->setEnabled(true);
    ui_->btnMoveBack->setEnabled(false);
    previewShown_ = true;
    ShowTexts();
    // Shown newest first like the history, so the first task comes first once reversed.
    std::reverse(events.begin(), events.end());
    model_.Show(std::move(events));
    ShowState(Message("PreviewShown", "Preview of the next pass: nothing was moved."));
}

std::vector<HistoryEvent> THistoryFrm::SelectedMoves(bool wholePasses) const {
    std::set<int> rows;
    std::set<std::string> passes;
    for (const QModelIndex& index : ui_->sgHistory->selectionModel()->selectedRows()) {
        const int row = filter_.mapToSource(index).row();
        rows.insert(row);
        passes.insert(model_.EventAt(row).time);
    }
    std::vector<HistoryEvent> moved;
    for (int row = 0; row < model_.rowCount(); ++row) {
        const HistoryEvent& event = model_.EventAt(row);
        if ((wholePasses ? passes.contains(event.time) : rows.contains(row)) &&
            CanMoveBack(event) && model_.StandingAt(row) != HistoryModel::Standing::MovedBack) {
            moved.push_back(event);
        }
    }
    return moved;
}

void THistoryFrm::btnMoveBackClick() {
    if (previewShown_ || movingBack_ > 0) {
        return;
    }
    std::vector<HistoryEvent> selected = SelectedMoves(false);
    std::vector<HistoryEvent> pass = SelectedMoves(true);
    if (pass.empty()) {
        ShowState(Message("MoveBackNone",
                          "Select files moved, or any event of their pass, to move them back."));
        return;
    }
    std::vector<std::pair<QString, std::function<void()>>> answers;
    if (!selected.empty()) {
        answers.emplace_back(Message("MoveBackSelected", "Selected files: %1").arg(selected.size()),
                             [this, selected] { MoveBackNow(selected); });
    }
    if (pass.size() > selected.size()) {
        answers.emplace_back(Message("MoveBackPass", "Their whole pass: %1").arg(pass.size()),
                             [this, pass] { MoveBackNow(pass); });
    }
    answers.emplace_back(Message("AnswerCancel", "Cancel"), nullptr);
    Ask(Message("MoveBackAsk",
                "Move files back to the folders they came from? Each goes back only while it is "
                "unchanged since its move and its old name is free; a task that still runs "
                "moves it again at its next pass."),
        answers);
}

void THistoryFrm::MoveBackNow(std::vector<HistoryEvent> moved) {
    movingBack_ = static_cast<int>(moved.size());
    movedBack_ = {0, 0};
    ui_->btnMoveBack->setEnabled(false);
    ShowState(Message("MoveBackRunning", "Moving files back..."));
    // Each file's way back is recorded on the window's thread, where the recorder is sure
    // to be there still.
    MoveBack(
        std::move(moved), sources_.moveBack,
        [post = mailbox_.Post(), this](HistoryEvent back) {
            post([this, back = std::move(back)]() mutable {
                ++(back.outcome == Outcome::Moved ? movedBack_.first : movedBack_.second);
                sources_.record({std::move(back)});
            });
        },
        // Recording a file posts its row to this window; the summary goes behind the last.
        [post = mailbox_.Post(), this] { post([post, this] { post([this] { MovedBack(); }); }); });
}

void THistoryFrm::MovedBack() {
    movingBack_ = 0;
    ui_->btnMoveBack->setEnabled(!previewShown_);
    ShowState(Message("MoveBackDone", "Moved back: %1. Stayed: %2, listed with why.")
                  .arg(movedBack_.first)
                  .arg(movedBack_.second),
              movedBack_.second > 0);
}

void THistoryFrm::Ask(const QString& question,
                      const std::vector<std::pair<QString, std::function<void()>>>& answers) {
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(), question,
                                QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [text, answer] : answers) {
        QPushButton* button =
            box->addButton(text, answer ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (answer) {
            connect(button, &QPushButton::clicked, this, answer);
        } else {
            // Enter and Escape take the answer that keeps everything, never one that
            // deletes or moves.
            box->setDefaultButton(button);
            box->setEscapeButton(button);
        }
    }
    box->open();
}

void THistoryFrm::ShowTexts() {
    auto reasons = std::make_shared<ReasonTexts>(ShownLanguage);
    const auto text = [&reasons](const char* key, const char* fallback) {
        return QString::fromStdString(reasons->Message(key, fallback));
    };
    HistoryModel::Texts texts;
    for (const auto& [key, fallback] : ColumnKeys) {
        texts.columnTitles << text(key, fallback);
    }
    for (const OutcomeText& outcome : OutcomeTexts) {
        texts.outcomes[outcome.outcome] = text(outcome.key, outcome.fallback);
    }
    if (previewShown_) {
        for (const OutcomeText& outcome : PreviewTexts) {
            texts.outcomes[outcome.outcome] = text(outcome.key, outcome.fallback);
        }
    }
    texts.sinceEnded = text("OutcomeSinceEnded", "%1, since ended");
    texts.sinceMovedBack = text("OutcomeSinceMovedBack", "%1, since moved back");
    ui_->edFilter->setPlaceholderText(
        text("FilterHint", "Filter by file, task, outcome or reason"));
    // The box has no label: a screen reader says what the hint says.
    ui_->edFilter->setAccessibleName(ui_->edFilter->placeholderText());
    ui_->sgHistory->setAccessibleName(text("AccessEvents", "Events"));
    texts.reasons = std::move(reasons);
    model_.SetTexts(std::move(texts));
}

void THistoryFrm::ShowEmpty() {
    ShowState(Message("HistoryEmpty", "Nothing has been recorded yet."));
    saysEmpty_ = true;
}

void THistoryFrm::ShowState(const QString& text, bool problem) {
    saysEmpty_ = false;
    QPalette colours = palette();
    if (problem) {
        colours.setColor(QPalette::WindowText, Qt::red);
    }
    ui_->lblHistoryState->setPalette(colours);
    ui_->lblHistoryState->setText(text);
    ui_->lblHistoryState->setVisible(!text.isEmpty());
}

}  // namespace tavrel
