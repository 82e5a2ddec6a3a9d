#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HistoryEvent.h"
#include "ProblemStanding.h"
#include "ReasonTexts.h"

namespace tavrel {

// The events the History window shows, in five columns: time, task, file, outcome and
// reason, each row as it stands now that later events followed it: a problem stands (red)
// until a later event of its file or task follows it up, a wait is shown apart, and a file
// moved shows when it was moved back. A model rather than a grid of items, so that a full
// history of thousands of lines opens at once and grows by a pass without a reload; the
// window sorts and filters it (HistoryFilter).
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { Time, TaskColumn, File, OutcomeColumn, Reason, ColumnCount };
    enum class Standing {
        News,       // a move, one handed over
        Problem,    // a problem still standing
        Waiting,    // a wait still going on
        Ended,      // a problem or wait that a later event followed up
        Resolved,   // the end of a problem
        MovedBack,  // a file moved, and moved back since
    };

    // The texts in the language in force.
    struct Texts {
        QStringList columnTitles;
        std::map<Outcome, QString> outcomes;
        QString sinceEnded;      // "%1, since ended", %1 the outcome
        QString sinceMovedBack;  // "%1, since moved back"
        std::shared_ptr<const ReasonTexts> reasons;
    };

    explicit HistoryModel(QObject* parent = nullptr);

    // Shows `events`, oldest first as they were recorded.
    void Show(std::vector<HistoryEvent> events);
    // Adds events recorded since, which may follow up events shown.
    void Append(const std::vector<HistoryEvent>& events);
    void SetTexts(Texts texts);

    const std::vector<HistoryEvent>& Events() const { return events_; }
    const HistoryEvent& EventAt(int row) const { return events_[static_cast<std::size_t>(row)]; }
    Standing StandingAt(int row) const { return rows_[static_cast<std::size_t>(row)].standing; }
    QString TaskText(int row) const;
    QString FileText(int row) const;
    QString OutcomeText(int row) const;
    // Looked up once for a row, as sorting and filtering ask for it again and again.
    const QString& ReasonText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Row {
        Standing standing = Standing::News;
        std::optional<std::size_t> earlier;  // the event it follows up
        mutable std::optional<QString> reason;
    };
    // Takes event `index` in; the rows it follows up change.
    void Follow(std::size_t index, std::vector<std::size_t>& changed);

    std::vector<HistoryEvent> events_;
    std::vector<Row> rows_;
    ProblemStanding standing_;
    Texts texts_;
};

// The problems and waits among `events` (oldest first) that nothing followed up yet, in
// their order.
std::vector<HistoryEvent> StillStanding(std::vector<HistoryEvent> events);

}  // namespace tavrel
