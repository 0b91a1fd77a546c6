#include "core/util/textlimits.h"

#include <QSet>

namespace zv
{

int TextColumnLength(const QString &column)
{
    // Remarks, addresses, free texts and paths.
    static const QSet<QString> longColumns = {
        QStringLiteral("bz"),       QStringLiteral("mxbz"),      QStringLiteral("remark"),    QStringLiteral("qtxx"),
        QStringLiteral("txnr"),     QStringLiteral("lxdz"),      QStringLiteral("gs_dz"),     QStringLiteral("dz"),
        QStringLiteral("backpath"), QStringLiteral("printend1"), QStringLiteral("printend2"), QStringLiteral("yhsm"),
    };
    return longColumns.contains(column.toLower()) ? LongTextLength : ShortTextLength;
}

QString CutToColumn(const QString &typed, const QString &column)
{
    // QLineEdit::setMaxLength counts UTF-16 units, as QString::left does; a
    // character outside the basic plane is never split in two: it goes whole.
    qsizetype n = TextColumnLength(column);
    if (typed.size() <= n)
        return typed;
    if (n > 0 && typed.at(n - 1).isHighSurrogate() && typed.at(n).isLowSurrogate())
        --n;
    return typed.left(n);
}

} // namespace zv
