/*
 * Turns the text of a value box into an amount within the allowed range, with a digits-only test
 * before parsing when a whole number is wanted.
 */
#include "core/points/boxvalue.h"

namespace zv::points
{
namespace
{

bool isWholeNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Compared with 0 to 9 directly, because QChar::isDigit would also take digits of other
    // scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<Currency> BoxValue(const QString &text, bool whole)
{
    if (whole && !isWholeNumber(text))
        return std::nullopt;
    const std::optional<Currency> v = Currency::parse(text);
    if (!v || *v < Currency() || *v > MaxMoneyInput)
        return std::nullopt;
    return v;
}

} // namespace zv::points
