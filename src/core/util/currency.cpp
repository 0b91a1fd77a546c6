#include "core/util/currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zv
{

AmountOutOfRange::AmountOutOfRange()
    : UserError(QStringLiteral("金额或数量超出了程序能够处理的范围（最大 922337203685477.5807），本次操作没有保存。"))
{
}

qint64 divideHalfEven(__int128 n, __int128 d)
{
    if (d == 0)
        throw std::domain_error("division by zero");
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        // make the remainder non-negative: floor division
        q -= 1;
        r += d;
    }
    const __int128 twice = r * 2;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += 1;
    if (q > Currency::MaxRaw || q < -Currency::MaxRaw)
        throw AmountOutOfRange();
    return static_cast<qint64>(q);
}

std::optional<Currency> Currency::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        whole = whole * 10 + (text[i].unicode() - '0');
        if (++wholeDigits > 15)
            return std::nullopt;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            if (fracDigits < 18) {
                frac = frac * 10 + (text[i].unicode() - '0');
                ++fracDigits;
            }
        }
    }
    if (i != text.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    __int128 pow10 = 1;
    for (int k = 0; k < fracDigits; ++k)
        pow10 *= 10;
    // value = whole + frac / pow10, in ten-thousandths
    const __int128 numerator = whole * pow10 * Scale + frac * Scale;
    // Rounded like divideHalfEven, the bound checked here: a text beyond the
    // 64-bit value is no amount, not an arithmetic fault.
    __int128 q = numerator / pow10;
    const __int128 twice = (numerator % pow10) * 2;
    if (twice > pow10 || (twice == pow10 && q % 2 != 0))
        q += 1;
    if (q > MaxRaw)
        return std::nullopt;
    const qint64 raw = static_cast<qint64>(q);
    return fromRaw(negative ? -raw : raw);
}

Currency Currency::fromDouble(double value)
{
    const double scaled = value * Scale;
    double r = std::nearbyint(scaled); // default rounding mode: to nearest, ties to even
    // 2^63 is exactly representable; every double below it converts.
    if (!std::isfinite(r) || r >= 9223372036854775808.0 || r <= -9223372036854775808.0)
        throw AmountOutOfRange();
    // Values like 0.125 are exact in binary; values like 1.005 are not and round by their true value.
    return fromRaw(static_cast<qint64>(r));
}

Currency Currency::fromDb(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return fromRaw(value.toLongLong());
}

qint64 Currency::unitsAwayFromZero(qint64 unit) const
{
    // Division truncates toward zero, so the remainder carries the sign of
    // the value and a half of it moves the count one further from zero. No
    // sum is formed that could pass the 64-bit range.
    const qint64 whole = m_raw / unit;
    const qint64 rest = m_raw % unit;
    if (rest >= unit - rest)
        return whole + 1;
    if (-rest >= unit + rest)
        return whole - 1;
    return whole;
}

Currency Currency::roundedToCents() const
{
    // The largest value ends in 07 hundredths of a cent, so no value rounds past it.
    return fromRaw(unitsAwayFromZero(100) * 100);
}

namespace
{

// units (each 10^-decimals) as decimal text: the sign, the whole part and the decimals.
QString unitsText(qint64 units, int decimals, qint64 perWhole)
{
    const qint64 a = units < 0 ? -units : units;
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(a / perWhole)
        .arg(a % perWhole, decimals, 10, QLatin1Char('0'));
}

} // namespace

QString Currency::toFixed2() const
{
    return unitsText(unitsAwayFromZero(100), 2, 100);
}

QString Currency::toFixed3() const
{
    return unitsText(unitsAwayFromZero(10), 3, 1000);
}

QString Currency::toYuan() const
{
    return QStringLiteral("￥") + toFixed2();
}

QString Currency::toShortest() const
{
    const qint64 a = m_raw < 0 ? -m_raw : m_raw;
    QString s = QString::number(a / Scale);
    qint64 frac = a % Scale;
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return m_raw < 0 ? QStringLiteral("-") + s : s;
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divideHalfEven(static_cast<__int128>(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    return fromRaw(divideHalfEven(static_cast<__int128>(m_raw) * Scale, o.m_raw));
}

} // namespace zv
