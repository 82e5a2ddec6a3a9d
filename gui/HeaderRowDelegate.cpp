/*
 * Paints cells flagged through HeaderRole with the table header's own style and leaves the others
 * to the base class. The delegate's parent must be the table whose header is imitated; with
 * another parent, flagged cells are painted as ordinary ones.
 */
#include "HeaderRowDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace tavrel {

void HeaderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* table = qobject_cast<const QTableView*>(parent());
    if (!index.data(HeaderRole).toBool() || table == nullptr) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QHeaderView& header = *table->horizontalHeader();
    QStyleOptionHeader section;
    // The state comes from the header widget, not from option, so a selected cell gets no
    // highlight.
    section.initFrom(&header);
    section.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    section.rect = option.rect;
    section.section = index.column();
    section.text = index.data(Qt::DisplayRole).toString();
    section.textAlignment = header.defaultAlignment();
    section.orientation = Qt::Horizontal;
    const int last = index.model()->columnCount() - 1;
    // With five columns, 0 is Beginning, 1 to 3 are Middle and 4 is End.
    section.position = index.column() == 0      ? QStyleOptionHeader::Beginning
                       : index.column() == last ? QStyleOptionHeader::End
                                                : QStyleOptionHeader::Middle;
    // The style may leave the painter clipped to the section, which would hide the cells
    // painted after it.
    painter->save();
    header.style()->drawControl(QStyle::CE_Header, &section, painter, &header);
    painter->restore();
}

}  // namespace tavrel
