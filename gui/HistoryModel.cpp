/*
 * Keeps the recorded events and, at the same index in a second list, what was worked out about
 * each one. Show and Append fill both lists and then pass the new events oldest first through
 * Follow, which may also change the standing of rows before them. The view reads the result
 * through data(), which takes colours from the standing and texts from the current language.
 * Reason texts are worked out when first asked for and kept until SetTexts or Show drops them.
 */
#include "HistoryModel.h"

#include <QBrush>
#include <QColor>

#include "ReasonKinds.h"

namespace tavrel {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Problems are sorted out first, so the switch sees only the other outcomes. One not named there
// counts as News, the standing Follow may later turn into MovedBack.
HistoryModel::Standing StandingOf(Outcome outcome) {
    if (IsProblem(outcome)) {
        return HistoryModel::Standing::Problem;
    }
    switch (outcome) {
        case Outcome::Waiting:
            return HistoryModel::Standing::Waiting;
        case Outcome::Resolved:
        case Outcome::Repeated:
            return HistoryModel::Standing::Resolved;
        default:
            return HistoryModel::Standing::News;
    }
}

// A wait is told apart from a problem, and what is over from what still stands.
std::optional<QColor> ColourOf(HistoryModel::Standing standing) {
    switch (standing) {
        case HistoryModel::Standing::Problem:
            return QColor(Qt::red);
        case HistoryModel::Standing::Waiting:
            return QColor(150, 100, 0);
        case HistoryModel::Standing::Resolved:
            return QColor(0, 128, 0);
        case HistoryModel::Standing::Ended:
            return QColor(Qt::gray);
        // News and MovedBack have no colour of their own: data() then returns an empty value and
        // the view draws its usual text colour.
        default:
            return std::nullopt;
    }
}

}  // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {
    // ReasonText uses this pointer unchecked, so it is set before any SetTexts; texts handed over
    // later need one too.
    texts_.reasons = std::make_shared<ReasonTexts>("English");
}

void HistoryModel::Show(std::vector<HistoryEvent> events) {
    beginResetModel();
    events_ = std::move(events);
    // Follow indexes both lists, so they must be equally long before it runs. Fresh rows also drop
    // the links and reason texts of the events shown before.
    rows_.assign(events_.size(), {});
    standing_.Clear();
    // Filled but not read here, as the reset makes views read every row again.
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Follow(i, changed);
    }
    endResetModel();
}

void HistoryModel::Append(const std::vector<HistoryEvent>& events) {
    if (events.empty()) {
        return;
    }
    const auto first = static_cast<int>(events_.size());
    // The last row is inclusive: with 10 events shown and 3 added, rows 10 to 12 are announced. An
    // empty list would give a last row before the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(events.size()) - 1);
    events_.insert(events_.end(), events.begin(), events.end());
    rows_.resize(events_.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = static_cast<std::size_t>(first); i < events_.size(); ++i) {
        Follow(i, changed);
    }
    endInsertRows();
    for (const std::size_t row : changed) {
        // Only rows shown before need a signal of their own; the view learns of the new ones
        // through the insertion.
        if (row < static_cast<std::size_t>(first)) {
            emit dataChanged(index(static_cast<int>(row), 0),
                             index(static_cast<int>(row), ColumnCount - 1));
        }
    }
}

// Events must come in once each and in order, as standing_ builds on those added before. If event
// 9 follows up problem 4, row 9 links to 4 and row 4 becomes Ended.
void HistoryModel::Follow(std::size_t index, std::vector<std::size_t>& changed) {
    const HistoryEvent& event = events_[index];
    Row& row = rows_[index];
    row.standing = StandingOf(event.outcome);
    const ProblemStanding::FollowUp followUp = standing_.Add(event, index);
    if (followUp.earlier) {
        row.earlier = followUp.earlier;
        Row& before = rows_[*followUp.earlier];
        // A row that is neither problem nor wait keeps its standing, though the link to it is kept
        // for ReasonText.
        if (before.standing == Standing::Problem || before.standing == Standing::Waiting) {
            before.standing = Standing::Ended;
            changed.push_back(*followUp.earlier);
        }
    }
    if (followUp.moved && events_[*followUp.moved].outcome == Outcome::Moved) {
        rows_[*followUp.moved].standing = Standing::MovedBack;
        changed.push_back(*followUp.moved);
    }
}

void HistoryModel::SetTexts(Texts texts) {
    texts_ = std::move(texts);
    for (Row& row : rows_) {
        // These texts are in the old language; they must go before the signals below make views
        // ask again.
        row.reason.reset();
    }
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!events_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

QString HistoryModel::TaskText(int row) const {
    const HistoryEvent& event = EventAt(row);
    // The file type goes in last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("%1  %2").arg(event.slot).arg(ToQString(event.fileType));
}

QString HistoryModel::OutcomeText(int row) const {
    const HistoryEvent& event = EventAt(row);
    const auto word = texts_.outcomes.find(event.outcome);
    const QString text = word != texts_.outcomes.end()
                             ? word->second
                             : ToQString(std::string(OutcomeWord(event.outcome)));
    switch (StandingAt(row)) {
        case Standing::Ended:
            // A wait that ended keeps its plain word; only a problem gets the "since ended"
            // wording. The copy is there because replace() changes the string it is called on.
            return IsProblem(event.outcome) ? QString(texts_.sinceEnded).replace("%1", text) : text;
        case Standing::MovedBack:
            return QString(texts_.sinceMovedBack).replace("%1", text);
        default:
            return text;
    }
}

// A file moved under a numbered name (the task keeps both files of one name) shows both.
QString HistoryModel::FileText(int row) const {
    const HistoryEvent& event = EventAt(row);
    return event.movedAs.empty() ? ToQString(event.file)
                                 : ToQString(event.file + "  \u2192  " + event.movedAs);
}

// The reference points into the row, so it holds only until the next Show, Append or SetTexts.
const QString& HistoryModel::ReasonText(int row) const {
    const Row& shown = rows_[static_cast<std::size_t>(row)];
    if (!shown.reason) {
        const HistoryEvent& event = EventAt(row);
        std::string text = texts_.reasons->Of(event);
        // The end of a problem says which problem ended: the last one of its file before.
        if (event.key.key == ResolvedKey && text != event.reason) {
            // Waits in between are stepped over: if row 8 follows wait 5, which follows problem 2,
            // the reason of row 2 is added after a colon.
            for (auto at = shown.earlier; at; at = rows_[*at].earlier) {
                if (IsProblem(events_[*at].outcome)) {
                    text += ": " + texts_.reasons->Of(events_[*at]);
                    break;
                }
            }
        }
        shown.reason = ToQString(text);
    }
    return *shown.reason;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(events_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    const HistoryEvent& event = EventAt(row);
    if (role == Qt::ForegroundRole && index.column() == OutcomeColumn) {
        const std::optional<QColor> colour = ColourOf(StandingAt(row));
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    if (role == Qt::ToolTipRole && index.column() == TaskColumn) {
        return ToQString(event.from + "  \u2192  " + event.to);
    }
    // The reason in full, and as recorded where the language says it shorter.
    if (role == Qt::ToolTipRole && index.column() == Reason) {
        const QString& shown = ReasonText(row);
        const QString recorded = ToQString(event.reason);
        return shown == recorded ? shown : shown + QStringLiteral("\n\n") + recorded;
    }
    // Tooltips of the remaining columns pass on to the switch and repeat the cell's text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case Time:
            return ToQString(event.time);
        case TaskColumn:
            return TaskText(row);
        case File:
            return FileText(row);
        case OutcomeColumn:
            return OutcomeText(row);
        case Reason:
            return ReasonText(row);
        default:
            return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers, and column titles before SetTexts gives any, come from the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= texts_.columnTitles.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return texts_.columnTitles[section];
}

// Runs the events through a model without a view, so the same rules decide here as in the window.
// Standings are read only after all events are in, since a later one can still end an earlier.
std::vector<HistoryEvent> StillStanding(std::vector<HistoryEvent> events) {
    HistoryModel model;
    model.Show(std::move(events));
    std::vector<HistoryEvent> standing;
    for (int row = 0; row < model.rowCount(); ++row) {
        const HistoryModel::Standing now = model.StandingAt(row);
        if (now == HistoryModel::Standing::Problem || now == HistoryModel::Standing::Waiting) {
            standing.push_back(model.EventAt(row));
        }
    }
    return standing;
}

}  // namespace tavrel
