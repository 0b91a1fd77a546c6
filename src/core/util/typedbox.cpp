/*
 * Turns the text of number boxes into counts or amounts, giving no value for text that breaks a
 * box's rules.
 */
#include "core/util/typedbox.h"

namespace zv
{

namespace
{

bool asciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<qint64> WholeBox(const QString &text)
{
    const QString t = text.trimmed();
    // Nine digits reach 999999999 at most, so the conversion cannot overflow. Leading zeros count
    // too: "0000000001" is refused.
    if (t.size() > 9 || !asciiDigits(t))
        return std::nullopt;
    return t.toLongLong();
}

std::optional<Currency> MoneyBox(const QString &text, EmptyBox empty)
{
    const QString t = text.trimmed();
    if (t.isEmpty() && empty == EmptyBox::Zero)
        return Currency();
    const std::optional<Currency> v = Currency::parse(t);
    if (!v || *v < Currency())
        return std::nullopt;
    return v;
}

std::optional<Currency> BoxValue(const QString &text, bool whole)
{
    // The text is not trimmed here, so "12 " is refused when whole is set.
    if (whole && !asciiDigits(text))
        return std::nullopt;
    const std::optional<Currency> v = Currency::parse(text);
    if (!v || *v < Currency() || *v > MaxMoneyInput)
        return std::nullopt;
    return v;
}

} // namespace zv
