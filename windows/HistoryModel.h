#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "HistoryEvent.h"

namespace tavrel {

// The events the History window shows, newest first, in five columns: time, task, file,
// outcome and reason. A model rather than a grid of items, so that a full history of
// thousands of lines opens at once.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { Time, TaskColumn, File, OutcomeColumn, Reason, ColumnCount };

    explicit HistoryModel(QObject* parent = nullptr);

    // Shows `events` (oldest first, as they were recorded), only the problems among them
    // when `problemsOnly` is set.
    void Show(const std::vector<HistoryEvent>& events, bool problemsOnly);
    // The column titles, and the shown word of an outcome, in the language in force.
    void SetTexts(QStringList columnTitles, std::function<QString(Outcome)> outcomeText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<HistoryEvent> shown_;
    QStringList columnTitles_;
    std::function<QString(Outcome)> outcomeText_;
};

}  // namespace tavrel
