#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include "HistoryModel.h"

namespace tavrel {

// The History window's view of its events: sorted by the column the user clicked (newest
// first at the start), narrowed to the problems that still stand, and to the events whose
// file, task, outcome or reason holds the text typed into the filter box.
class HistoryFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit HistoryFilter(HistoryModel& events, QObject* parent = nullptr);

    void SetProblemsOnly(bool problemsOnly);
    void SetText(const QString& text);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Compares the events themselves, never their shown texts, but for the outcome and the
    // reason; equal ones stay in the order they were recorded.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    const HistoryModel& events_;
    bool problemsOnly_ = false;
    QString text_;
};

}  // namespace tavrel
