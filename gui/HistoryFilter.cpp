/*
 * Filters and sorts a HistoryModel's rows for a view. Each setter stores its criterion and
 * invalidates the row filter, so the proxy asks filterAcceptsRow again. That method and lessThan
 * get source rows, not shown ones, and look them up directly in events_, which must therefore
 * outlive this use.
 */
#include "HistoryFilter.h"

namespace tavrel {

namespace {

// -1, 0 or 1, as a < b, a == b or a > b.
template <typename Value>
int Compare(const Value& a, const Value& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

HistoryFilter::HistoryFilter(HistoryModel& events, QObject* parent)
    : QSortFilterProxyModel(parent), events_(events) {
    setSourceModel(&events);
    setDynamicSortFilter(true);
}

void HistoryFilter::SetProblemsOnly(bool problemsOnly) {
    problemsOnly_ = problemsOnly;
    invalidateRowsFilter();
}

void HistoryFilter::SetText(const QString& text) {
    // Typing only spaces leaves text_ empty, which turns the text filter off.
    text_ = text.trimmed();
    invalidateRowsFilter();
}

bool HistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (problemsOnly_ && events_.StandingAt(sourceRow) != HistoryModel::Standing::Problem) {
        return false;
    }
    if (text_.isEmpty()) {
        return true;
    }
    const HistoryEvent& event = events_.EventAt(sourceRow);
    // The reason is searched both as shown and as recorded, so either wording finds the event.
    for (const QString& field :
         {events_.FileText(sourceRow), events_.TaskText(sourceRow),
          QString::fromStdString(event.from), QString::fromStdString(event.to),
          events_.OutcomeText(sourceRow), events_.ReasonText(sourceRow),
          QString::fromStdString(event.reason)}) {
        if (field.contains(text_, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool HistoryFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row();
    const int b = right.row();
    const HistoryEvent& first = events_.EventAt(a);
    const HistoryEvent& second = events_.EventAt(b);
    int order = 0;
    switch (left.column()) {
        case HistoryModel::Time:
            order = Compare(first.time, second.time);
            break;
        case HistoryModel::TaskColumn:
            order = Compare(first.slot, second.slot);
            // The file type decides only within one slot: slots 1 and 2 give -1 and it is not
            // compared.
            order = order != 0 ? order : Compare(first.fileType, second.fileType);
            break;
        case HistoryModel::File:
            order = QString::fromStdString(first.file)
                        .localeAwareCompare(QString::fromStdString(second.file));
            break;
        case HistoryModel::OutcomeColumn:
            order = events_.OutcomeText(a).localeAwareCompare(events_.OutcomeText(b));
            break;
        case HistoryModel::Reason:
            order = events_.ReasonText(a).localeAwareCompare(events_.ReasonText(b));
            break;
        default:
            break;
    }
    // Source rows break ties: of rows 3 and 7 with equal times, 3 comes first ascending, 7
    // descending.
    return order != 0 ? order < 0 : a < b;
}

}  // namespace tavrel
