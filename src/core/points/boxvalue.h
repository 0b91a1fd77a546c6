#pragma once
#include "core/util/currency.h"

#include <QString>

#include <optional>

namespace zv::points
{

// Largest value the money and number boxes of these windows take (ten
// thousand million): products and sums of such values still fit the stored
// columns, so a mistyped row of digits is refused instead of wrapping round.
inline constexpr Currency MaxMoneyInput = Currency::fromInt(10'000'000'000LL);

// A value box's text (already trimmed) as a number from 0 to MaxMoneyInput:
// money, or only digits when whole; none when the box would refuse it.
std::optional<Currency> BoxValue(const QString &text, bool whole);

} // namespace zv::points
