/*
 * Shows three labels, each rewritten from stored state. The Show methods record what a line should
 * say and call its Write method, which takes the words from the language in force at that moment.
 * Retranslate can therefore word the lines again without being given the pass, tally or note a
 * second time. Changes to the two pass lines are announced by PassLinesChanged, while the note
 * changes silently.
 */
#include "StatusLines.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cstdlib>

#include "LangHelper.h"
#include "MainWindowMessages.h"
#include "TimeStamp.h"

namespace tavrel {

namespace {

using namespace MainWindowMessages;

// Values of shownNextPass_ that name a state instead of a time. They differ from 0, which means
// that nothing has been shown yet.
constexpr std::time_t Paused = -1, NoPass = -2;

// The clock time of `moment`: the time of day, and the date before it when that is not the
// day of `now`.
QString ClockTime(std::time_t moment, std::time_t now) {
    const QDateTime then = QDateTime::fromSecsSinceEpoch(moment);
    const QString separator = QString::fromStdString(LocaleTimeSeparator());
    const QString time = then.toString(QStringLiteral("HH")) + separator +
                         then.toString(QStringLiteral("mm")) + separator +
                         then.toString(QStringLiteral("ss"));
    // Seen at 00:10, a moment at 23:50 of the evening before gets its date in front, although only
    // 20 minutes lie between them.
    return then.date() == QDateTime::fromSecsSinceEpoch(now).date()
               ? time
               : then.date().toString(Qt::ISODate) + u' ' + time;
}

}  // namespace

StatusLines::StatusLines(std::function<std::string()> language, QWidget* parent)
    : QWidget(parent), language_(std::move(language)) {
    // The layout and the labels have this widget as parent, so Qt deletes them with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 2);
    layout->setSpacing(1);
    nextPass_ = new QLabel(this);
    nextPass_->setObjectName(QStringLiteral("lblNextPass"));
    lastPass_ = new QLabel(this);
    lastPass_->setObjectName(QStringLiteral("lblLastPass"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblNote"));
    for (QLabel* label : {nextPass_, lastPass_, note_}) {
        // With the width ignored, a long text is cut at the window's edge instead of forcing the
        // window wider.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(label);
    }
    // The last pass opens the History window, which tells file by file what it did.
    QFont link = lastPass_->font();
    link.setUnderline(true);
    lastPass_->setFont(link);
    lastPass_->setCursor(Qt::PointingHandCursor);
    // QLabel has no signal for a plain click, so eventFilter watches the label's mouse events.
    lastPass_->installEventFilter(this);
    QPalette noteColours = note_->palette();
    noteColours.setColor(QPalette::WindowText, Qt::red);
    note_->setPalette(noteColours);
    note_->hide();
}

void StatusLines::Retranslate() {
    // Before the first ShowNextPass there is no time or state to word, so the line stays blank.
    if (shownNextPass_ != 0) {
        WriteNextPass(std::time(nullptr));
    }
    WriteLastPass();
    WriteNote();
}

// The next pass by the clock, kept steady: a tick that comes late moves it by less than a
// second, which is not worth a changing text. The text is made, and its words looked up,
// only when what it says changes.
void StatusLines::ShowNextPass(std::optional<int> seconds, bool paused) {
    const std::time_t now = std::time(nullptr);
    if (!seconds) {
        // Without a countdown the kept time is dropped, so the next countdown sets its own.
        nextPassAt_ = 0;
    } else if (nextPassAt_ == 0 ||
               std::abs(static_cast<long long>(now + *seconds - nextPassAt_)) > 1) {
        // With 1000 kept, a tick at 991 with 10 seconds left gives 1001, which is 1 off, so 1000
        // stays. At 992 the same 10 gives 1002, which is 2 off and replaces it.
        nextPassAt_ = now + *seconds;
    }
    // Paused wins over a missing countdown. The kept time is still updated above during a pause,
    // so the line can show it as soon as the pause ends.
    const std::time_t shown = paused ? Paused : !seconds ? NoPass : nextPassAt_;
    if (shown == shownNextPass_) {
        return;
    }
    shownNextPass_ = shown;
    WriteNextPass(now);
}

void StatusLines::ForgetNextPass() {
    // Only the kept time goes; the label is not rewritten here. Afterwards even a time one second
    // off is taken as it comes.
    nextPassAt_ = 0;
}

void StatusLines::ShowLastPass(const PassTally& tally) {
    lastPassTally_ = tally;
    // Stamped once here, not in WriteLastPass, so a change of language keeps the time the pass
    // ended.
    lastPassTime_ = TimeStamp();
    WriteLastPass();
}

void StatusLines::ShowNote(const QString& text) {
    noteText_ = text;
    WriteNote();
}

void StatusLines::ShowTasksDiffer(bool differ) {
    tasksDiffer_ = differ;
    WriteNote();
}

QString StatusLines::NextPassText() const {
    return nextPass_->text();
}

QString StatusLines::LastPassText() const {
    return lastPass_->text();
}

void StatusLines::WriteNextPass(std::time_t now) {
    nextPass_->setText(shownNextPass_ == Paused ? Message(TimerPaused)
                       : shownNextPass_ == NoPass
                           ? Message(NoNextPass)
                           : Message(NextPass) + u' ' + ClockTime(nextPassAt_, now));
    emit PassLinesChanged();
}

void StatusLines::WriteLastPass() {
    lastPass_->setToolTip(Message(OpenHistory));
    if (!lastPassTally_) {
        lastPass_->setText(Message(NoPassYet));
    } else {
        const std::string language = language_();
        const auto count = [&language](const CountText& text, int number) {
            return CountMessage(language, text, number);
        };
        // One arg call with three texts fills %1, %2 and %3 together, so a percent sign inside a
        // count is not taken for a place to fill.
        const QString counts = Message(LastPass).arg(count(PassMoved, lastPassTally_->moved),
                                                     count(PassWaiting, lastPassTally_->waiting),
                                                     count(PassProblems, lastPassTally_->problems));
        lastPass_->setText(QString::fromStdString(lastPassTime_) + QStringLiteral(": ") + counts);
    }
    emit PassLinesChanged();
}

void StatusLines::WriteNote() {
    // A failure hides the hint about differing tasks but does not clear it: once ShowNote gets
    // empty text, the hint comes back.
    note_->setText(!noteText_.isEmpty() ? noteText_
                   : tasksDiffer_       ? Message(TasksChanged)
                                        : QString());
    note_->setVisible(!note_->text().isEmpty());
}

QString StatusLines::Message(MessageText message) const {
    return QString::fromStdString(GetMessageText(language_(), message.key, message.fallback));
}

bool StatusLines::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lastPass_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit HistoryWanted();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavrel
