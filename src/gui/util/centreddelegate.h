#pragma once
#include <QStyledItemDelegate>

namespace zv
{

// Shows the values of the grid columns it is set on centred (dates, kinds,
// operators), where the grid would align them by their kind.
class CentredDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace zv
