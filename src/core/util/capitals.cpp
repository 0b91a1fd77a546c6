#include "core/util/capitals.h"

#include <algorithm>

namespace zv
{
namespace
{

const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Place units counted from the units digit; the last three extend the
// thirteen places of the printed forms so that no amount the currency type
// can hold is left without a unit.
const QString Units = QStringLiteral("元拾佰仟万拾佰仟亿拾佰仟万拾佰仟");

} // namespace

QString AmountInCapitals(Currency amount)
{
    const bool negative = amount < Currency();
    // Decide on the text as printed ("0.00"): an amount that rounds to 0.00
    // must not come out as a bare "整".
    const QString s = (negative ? -amount : amount).toFixed2();
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QString whole = s.left(point);
    const int fen = s.at(point + 2).digitValue();
    const int jiao = s.at(point + 1).digitValue();
    if (whole == QLatin1String("0") && fen == 0 && jiao == 0)
        return QStringLiteral("零元整");
    const bool below1 = whole == QLatin1String("0");

    QString integer;
    bool lastZero = below1; // the digit of the previous (lower) place was 0
    const qsizetype n = whole.size();
    for (qsizetype i = 1; i <= n; ++i) {
        const int d = whole.at(n - i).digitValue();
        const bool groupEnd = i == 1 || i == 5 || i == 9 || i == 13;
        QString piece;
        if (!(d == 0 && (lastZero || groupEnd)))
            piece += Digits.at(d);
        const QChar unit = Units.at(std::min<qsizetype>(i, Units.size()) - 1);
        if (d != 0 || i == 5 || i == 9 || i == 13 || (i == 1 && !lastZero))
            piece += unit;
        integer.prepend(piece);
        lastZero = d == 0;
    }
    // A hundred million with an empty ten-thousands group reads 亿, not 亿万.
    integer.replace(QStringLiteral("亿万"), QStringLiteral("亿"));

    QString fraction = fen == 0 ? QStringLiteral("整") : QString(Digits.at(fen)) + QStringLiteral("分");
    if (jiao != 0)
        fraction.prepend(QString(Digits.at(jiao)) + QStringLiteral("角"));
    else if (fen != 0 && !below1)
        fraction.prepend(Digits.at(0));
    return (negative ? QStringLiteral("负") : QString()) + integer + fraction;
}

} // namespace zv
