#pragma once
#include "core/util/currency.h"

#include <QString>

#include <optional>

namespace zv::points
{

// A refused save or deletion as the window shows it: the text, the box's
// caption and icon, and the box the focus goes back to.
enum class RefusalIcon { Information, Warning, Error };

template <class Field> struct Refusal {
    QString text;
    QString caption;
    RefusalIcon icon = RefusalIcon::Information;
    Field field{};
};

inline const QString CaptionHint = QStringLiteral("提示");
inline const QString CaptionRemind = QStringLiteral("提醒");

// Largest value the money and number boxes of these windows take (ten
// thousand million): products and sums of such values still fit the stored
// columns, so a mistyped row of digits is refused instead of wrapping round.
inline constexpr Currency MaxMoneyInput = Currency::fromInt(10'000'000'000LL);

// A value box's text (already trimmed) as a number from 0 to MaxMoneyInput:
// money, or only digits when whole; none when the box would refuse it.
std::optional<Currency> BoxValue(const QString &text, bool whole);

} // namespace zv::points
