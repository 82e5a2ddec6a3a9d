/*
 * Keeps its own filtered, reversed copy of the events, which a Qt view then reads cell by cell.
 * Show rebuilds that copy inside a model reset, so row numbers index shown_ directly and later
 * changes to the caller's vector do not reach the view. SetTexts swaps only the wording and
 * announces it without a reset, so the rows stay as they are.
 */
#include "HistoryModel.h"

#include <QBrush>

namespace tavrel {

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

HistoryModel::HistoryModel(QObject* parent)
    : QAbstractTableModel(parent),
      outcomeText_([](Outcome outcome) { return ToQString(std::string(OutcomeWord(outcome))); }) {}

void HistoryModel::Show(const std::vector<HistoryEvent>& events, bool problemsOnly) {
    beginResetModel();
    shown_.clear();
    // Walking backwards puts the last recorded event in row 0: from A, B, C with only B no
    // problem, the problems-only rows are C, A.
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        if (!problemsOnly || IsProblem(event->outcome)) {
            shown_.push_back(*event);
        }
    }
    endResetModel();
}

void HistoryModel::SetTexts(QStringList columnTitles, std::function<QString(Outcome)> outcomeText) {
    columnTitles_ = std::move(columnTitles);
    outcomeText_ = std::move(outcomeText);
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Without rows the last index would be row -1, which is invalid, so only the header is
    // announced.
    if (!shown_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent gets 0, as Qt expects of a table.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const HistoryEvent& event = shown_[static_cast<std::size_t>(index.row())];
    if (role == Qt::ForegroundRole && index.column() == OutcomeColumn && IsProblem(event.outcome)) {
        return QBrush(Qt::red);
    }
    if (role == Qt::ToolTipRole && index.column() == TaskColumn) {
        return ToQString(event.from + "  \u2192  " + event.to);
    }
    // Tooltips pass through here too, so the columns other than the task show their own text as
    // the tooltip.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case Time:
            return ToQString(event.time);
        case TaskColumn:
            // The file type is filled in last, so a percent sign in it is not taken for a
            // placeholder.
            return QStringLiteral("%1  %2").arg(event.slot).arg(ToQString(event.fileType));
        case File:
            return ToQString(event.file);
        case OutcomeColumn:
            return outcomeText_(event.outcome);
        case Reason:
            return ToQString(event.reason);
        default:
            return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnTitles_.size()) {
        // Until SetTexts has supplied titles, the base class answers with column numbers.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return columnTitles_[section];
}

}  // namespace tavrel
