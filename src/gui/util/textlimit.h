#pragma once
#include "core/util/textlimits.h"

#include <QLineEdit>

namespace zv
{

// Lets box take no more characters than its column holds.
inline void LimitToColumn(QLineEdit *box, const QString &column)
{
    box->setMaxLength(TextColumnLength(column));
}

} // namespace zv
