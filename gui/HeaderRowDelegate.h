#pragma once

#include <QStyledItemDelegate>

namespace tavrel {

// Draws the cells that carry `HeaderRole` as the grid's own header draws its sections, so
// that a header kept as an ordinary first row looks the same as the fixed one, selected or
// not.
class HeaderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int HeaderRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tavrel
