#pragma once
#include "core/util/currency.h"

#include <QString>

namespace zv
{

// The amount in Chinese capital numerals for printed documents, rounded to
// the fen: 12.05 gives "壹拾贰元零伍分", 0 (or anything that rounds to 0)
// gives "零元整". Integer parts run to thirteen digits (万亿) and on through
// 拾, 佰, 仟万亿 for larger values; a negative amount reads "负" + its size.
QString AmountInCapitals(Currency amount);

} // namespace zv
