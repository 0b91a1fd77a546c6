#pragma once
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QString>
#include <optional>

// The five linked boxes of a purchase receipt or return line: unit price,
// quantity, discount factor, discounted unit price and line total. Leaving a
// box completes and checks it, then recomputes the others; every product or
// quotient is rounded once to four decimals, an exact half to the even digit.
namespace zv::goods
{

enum class LineBox { Price, Quantity, Discount, Discounted, Total };

// The boxes' texts, as typed or as computed.
struct LineTexts {
    QString price;
    QString quantity;
    QString discount;
    QString discounted;
    QString total;

    QString &operator[](LineBox box);
    const QString &operator[](LineBox box) const;
    bool operator==(const LineTexts &) const = default;
};

// A box holding no acceptable value, or a line dialog refusing its
// quantity: the message, and the box whose text is refused.
using LineRefusal = Refusal<LineBox>;

// A line's values as they are written into a row.
struct LineValues {
    Currency price;                           // unit price P
    qint64 quantity = 1;                      // Q
    Currency discount = Currency::fromInt(1); // Z: 1 none, 0.9 ten per cent off
    Currency discounted;                      // D
    Currency total;                           // T

    // A new line at one price: P = D = T = price, Q = 1, Z = 1.
    static LineValues preset(Currency price);
    // Each value as its shortest decimal text.
    LineTexts texts() const;
    bool operator==(const LineValues &) const = default;
};

// What leaving a box gives: the boxes afterwards, or a refusal (the box keeps
// its text for correction, nothing else changes, the focus goes back to the
// box left, whichever box the refusal names).
struct LineExit {
    LineTexts texts;
    std::optional<LineRefusal> refusal;
    bool accepted() const { return !refusal; }
};

// The rules of the five boxes. Writing a computed value into a box is not
// leaving it: leave() only returns texts, it never runs another box's rule.
class LinePriceEditor
{
public:
    // quantityLimit: the return line editor refuses a quantity above the
    // stock it may still return; the other dialogs take any whole number.
    explicit LinePriceEditor(std::optional<qint64> quantityLimit = std::nullopt) : m_limit(quantityLimit) {}

    LineExit leave(LineBox box, const LineTexts &boxes) const;

    // The values to write, read from the boxes as their rules would complete
    // them; refused for the first box that holds no acceptable value.
    OrRefusal<LineValues, LineBox> read(const LineTexts &boxes) const;

    // Values a line never exceeds: a quantity is a whole number up to this,
    // and no amount of a line (typed or computed) goes beyond MaxAmount, so
    // that sums of many lines stay exact.
    static constexpr qint64 MaxQuantity = 2147483647;
    static constexpr Currency MaxAmount = Currency::fromInt(1000000000000LL);

private:
    std::optional<qint64> m_limit;
};

// Messages of the line boxes and line dialogs.
namespace linetexts
{
inline const QString NotDiscount = QStringLiteral("输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9");
inline const QString ReturnAboveStock = QStringLiteral("退货数量不能大于库存数量！");
inline const QString ReturnZero = QStringLiteral("退货数量不能为0！");
inline const QString ReturnEmpty = QStringLiteral("退货数量不能为空！");
inline const QString ReturnSumAboveStock = QStringLiteral("本次退货数量与已退货数量之和不能大于库存数量！");
} // namespace linetexts

} // namespace zv::goods
