/*
 * Shows either the recorded history or a preview of the next pass in one table, with a line of red
 * text for the state. Both paths fill events_, set previewShown_ and then call ShowEvents, which
 * picks the wording by that flag and hands texts and events to the model. Reading the history
 * happens at once, while a preview delivers its events later through the mailbox. Each opening of
 * the dialog takes the language anew and starts from the history.
 */
#include "HistoryFrm.h"

#include <QHeaderView>
#include <QShowEvent>

#include <map>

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

// ShowEvents looks words up with at(), which throws for an outcome without an entry, so a new
// Outcome that can reach the table needs a row here.
constexpr OutcomeText OutcomeTexts[] = {
    {Outcome::Moved, "OutcomeMoved", "moved"},
    {Outcome::Stayed, "OutcomeStayed", "stayed"},
    {Outcome::Failed, "OutcomeFailed", "task failed"},
    {Outcome::Skipped, "OutcomeSkipped", "task skipped"},
    {Outcome::NotStarted, "OutcomeNotStarted", "not started"},
    {Outcome::Started, "OutcomeStarted", "started"},
    {Outcome::Repeated, "OutcomeRepeated", "came back"},
    {Outcome::Waiting, "OutcomeWaiting", "waiting"},
};
// In a preview nothing happened yet.
constexpr OutcomeText PreviewTexts[] = {
    {Outcome::Moved, "OutcomeWouldMove", "would move"},
    {Outcome::Stayed, "OutcomeWouldStay", "would stay"},
};

constexpr const char* ColumnKeys[][2] = {
    {"ColumnTime", "Time"},       {"ColumnTask", "Task"},     {"ColumnFile", "File"},
    {"ColumnOutcome", "Outcome"}, {"ColumnReason", "Reason"},
};

}  // namespace

THistoryFrm::THistoryFrm(Sources sources, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FrmHistory>()), sources_(std::move(sources)) {
    ui_->setupUi(this);
    // Follows setupUi because ApplyFormStyle restyles the push buttons it finds in the form, and
    // before setupUi there are none.
    ApplyFormStyle(*this);
    ui_->sgHistory->setModel(&model_);
    ui_->sgHistory->verticalHeader()->hide();
    ui_->sgHistory->horizontalHeader()->setStretchLastSection(true);
    ui_->sgHistory->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette red = ui_->lblHistoryState->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    ui_->lblHistoryState->setPalette(red);
    connect(ui_->chkProblemsOnly, &QCheckBox::toggled, this, &THistoryFrm::chkProblemsOnlyClick);
    connect(ui_->btnPreview, &QPushButton::clicked, this, &THistoryFrm::btnPreviewClick);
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
}

void THistoryFrm::chkProblemsOnlyClick() {
    // Filters the events already held, so ticking the box neither reads the file again nor drops a
    // preview.
    model_.Show(events_, ui_->chkProblemsOnly->isChecked());
}

void THistoryFrm::btnReloadClick() {
    previewShown_ = false;
    events_ = ReadHistory();
    ShowEvents();
    const std::string problem = sources_.historyProblem();
    // A write problem comes before the empty notice: with both true, "nothing recorded" alone
    // would hide why.
    if (!problem.empty()) {
        ShowState(Message("HistoryUnwritten", "The history could not be written:") + " " +
                  QString::fromStdString(problem));
    } else if (events_.empty()) {
        ShowState(Message("HistoryEmpty", "Nothing has been recorded yet."));
    } else {
        ShowState({});
    }
}

void THistoryFrm::btnClearHistoryClick() {
    const bool cleared = ClearHistory();
    // Reloads even after a failure, so the table shows what the file still holds. The failure text
    // must follow, since the reload sets the state line itself.
    btnReloadClick();
    if (!cleared) {
        ShowState(Message("HistoryNotCleared", "The history could not be cleared!"));
    }
}

void THistoryFrm::btnPreviewClick() {
    ShowState(Message("PreviewRunning", "Asking every task what it would move..."));
    // Stays disabled until ShowPreview runs, so a second preview can't be started while one is
    // under way.
    ui_->btnPreview->setEnabled(false);
    PreviewNextPass(
        sources_.tasks(), sources_.start,
        [post = mailbox_.Post(), this](std::vector<HistoryEvent> events) {
            // The events are moved through to ShowPreview; without mutable the captured vector
            // would be const and be copied instead.
            post([this, events = std::move(events)]() mutable { ShowPreview(std::move(events)); });
        });
}

void THistoryFrm::ShowPreview(std::vector<HistoryEvent> events) {
    ui_->btnPreview->setEnabled(true);
    previewShown_ = true;
    // Shown newest first like the history, so the first task comes first once reversed.
    events_.assign(events.rbegin(), events.rend());
    ShowEvents();
    ShowState(Message("PreviewShown", "Preview of the next pass: nothing was moved."));
}

void THistoryFrm::ShowEvents() {
    QStringList titles;
    for (const auto& [key, fallback] : ColumnKeys) {
        titles << Message(key, fallback);
    }
    // Looked up once here: the model asks for a cell's text at every paint.
    std::map<Outcome, QString> words;
    for (const OutcomeText& text : OutcomeTexts) {
        words[text.outcome] = Message(text.key, text.fallback);
    }
    // Overwrites just the outcomes worded differently in a preview: Moved turns from "moved" into
    // "would move", while Skipped keeps "task skipped".
    if (previewShown_) {
        for (const OutcomeText& text : PreviewTexts) {
            words[text.outcome] = Message(text.key, text.fallback);
        }
    }
    // The lambda holds its own copy of the words, as the map ends with this call but the model
    // goes on asking.
    model_.SetTexts(titles, [words](Outcome outcome) { return words.at(outcome); });
    model_.Show(events_, ui_->chkProblemsOnly->isChecked());
    ui_->sgHistory->resizeColumnsToContents();
}

void THistoryFrm::ShowState(const QString& text) {
    ui_->lblHistoryState->setText(text);
    ui_->lblHistoryState->setVisible(!text.isEmpty());
}

}  // namespace tavrel
