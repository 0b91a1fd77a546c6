#pragma once
#include "core/util/errors.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <limits>
#include <optional>

namespace zv
{

// Thrown by Currency arithmetic whose result the 64-bit value cannot hold;
// text() says so in words a cashier reads.
class AmountOutOfRange : public UserError
{
public:
    AmountOutOfRange();
};

// Fixed-point money, points and balances: four decimals, stored as whole
// ten-thousandths. A product or quotient is rounded once to four decimals,
// an exact half going to the even digit, as stored values always were; a
// value taken to the cent is rounded by roundedToCents() alone. Every
// operation whose result does not fit the 64-bit value throws
// AmountOutOfRange instead of wrapping.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // The largest value held, 922337203685477.5807; the smallest is its negative.
    static constexpr qint64 MaxRaw = std::numeric_limits<qint64>::max();
    static constexpr Currency fromInt(qint64 whole) { return fromRaw(mulChecked(whole, Scale)); }
    // Decimal text such as "12", "-3.5", "0.12345"; blanks around it are ignored.
    // Digits past the fourth decimal are rounded half to even. Returns nothing
    // for any other text, and for a value the 64-bit value cannot hold.
    static std::optional<Currency> parse(const QString &text);
    // Nearest four-decimal value of a double (half to even at the fourth
    // decimal); AmountOutOfRange for NaN, infinity and values out of range.
    static Currency fromDouble(double value);
    // Database value (INTEGER ten-thousandths); NULL reads as 0.
    static Currency fromDb(const QVariant &value);

    constexpr qint64 raw() const { return m_raw; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(m_raw); }
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }

    // The amount to the cent, an exact half going away from zero (10.125 is
    // 10.13, -0.005 is -0.01). Every due, refund and amount received that is
    // settled in cents, and every figure shown with two decimals, is this
    // value, so that a bill reads the same whichever way it is paid.
    Currency roundedToCents() const;
    // "0.00": roundedToCents() as text, for labels, tickets and boxes.
    QString toFixed2() const;
    // "0.000": three decimals, for points on printed forms, an exact half
    // going away from zero as with two decimals.
    QString toFixed3() const;
    // "￥###0.00": money in grids.
    QString toYuan() const;
    // Shortest decimal form: "12", "12.5", "0.0001".
    QString toShortest() const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Currency operator-() const { return fromRaw(subChecked(0, m_raw)); }
    constexpr Currency operator+(Currency o) const { return fromRaw(addChecked(m_raw, o.m_raw)); }
    constexpr Currency operator-(Currency o) const { return fromRaw(subChecked(m_raw, o.m_raw)); }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    Currency operator*(Currency o) const; // rounded half to even
    Currency operator/(Currency o) const; // rounded half to even; division by zero throws
    constexpr Currency operator*(qint64 n) const { return fromRaw(mulChecked(m_raw, n)); }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    // The value in whole units of unit ten-thousandths, an exact half going
    // away from zero. The count is returned rather than the value, which
    // may lie beyond the largest amount (the largest to three decimals).
    qint64 unitsAwayFromZero(qint64 unit) const;

    static constexpr qint64 addChecked(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r) || r < -MaxRaw)
            throw AmountOutOfRange();
        return r;
    }
    static constexpr qint64 subChecked(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r) || r < -MaxRaw)
            throw AmountOutOfRange();
        return r;
    }
    static constexpr qint64 mulChecked(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r) || r < -MaxRaw)
            throw AmountOutOfRange();
        return r;
    }

    qint64 m_raw = 0;
};

// Divides n by d (d > 0 or d < 0), rounding an exact half to the even
// quotient; AmountOutOfRange when the quotient does not fit 64 bits.
qint64 divideHalfEven(__int128 n, __int128 d);

} // namespace zv

Q_DECLARE_METATYPE(zv::Currency)
