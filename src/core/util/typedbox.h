#pragma once
#include "core/util/currency.h"

#include <QString>
#include <optional>

// How the text typed in a number box is read. Every form reads its counts and
// amounts by these rules, so that one text means one value wherever it is typed.
namespace zv
{

// Largest value the bounded boxes take (ten thousand million): products and
// sums of such values still fit the stored columns, so a mistyped row of
// digits is refused instead of wrapping round.
inline constexpr Currency MaxMoneyInput = Currency::fromInt(10'000'000'000LL);

// A count box (a quantity, a number of uses): blanks around it ignored, then
// ASCII digits only, at most nine of them so that a count times any amount
// still fits; none for anything else, an empty box included.
std::optional<qint64> WholeBox(const QString &text);

// What an empty money box reads as: refused, or 0 where the form itself
// treats a box left empty as nothing paid.
enum class EmptyBox { Refused, Zero };

// A money box: blanks around it ignored, a money value of 0 or more.
std::optional<Currency> MoneyBox(const QString &text, EmptyBox empty = EmptyBox::Refused);

// A bounded value box's text (already trimmed) as a value from 0 to
// MaxMoneyInput: money, or only digits when whole; none when the box would
// refuse it.
std::optional<Currency> BoxValue(const QString &text, bool whole);

} // namespace zv
