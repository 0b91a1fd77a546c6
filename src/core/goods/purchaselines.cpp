#include "core/goods/purchaselines.h"

#include "core/util/texts.h"

namespace zv::goods
{
namespace
{

using Wide = __int128;

// n / d rounded to the nearest whole number, an exact half to the even one;
// kept wide so that a result too large for a line can be told, not wrapped.
Wide roundDiv(Wide n, Wide d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    const Wide twice = r * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        q += 1;
    return q;
}

bool fits(Wide raw)
{
    return raw >= 0 && raw <= LinePriceEditor::MaxAmount.raw();
}

const QString &messageOf(LineBox box)
{
    switch (box) {
    case LineBox::Quantity:
        return texts::NotValid;
    case LineBox::Discount:
        return linetexts::NotDiscount;
    case LineBox::Price:
    case LineBox::Discounted:
    case LineBox::Total:
        break;
    }
    return texts::NotMoney;
}

// The box's own message when it holds no acceptable value.
LineRefusal notAccepted(LineBox box)
{
    return LineRefusal(messageOf(box), texts::CaptionHint, RefusalIcon::Error, box);
}

bool digitsOnly(const QString &t, bool point)
{
    int points = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char('.') && point) {
            ++points;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return points <= 1;
}

// A money box's text: digits and one point, no sign, within what a line holds.
std::optional<Currency> moneyOf(const QString &t)
{
    if (t.isEmpty() || !digitsOnly(t, true))
        return std::nullopt;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if ((point < 0 ? t.size() : point) > 13) // beyond any line amount, and beyond what parsing holds exactly
        return std::nullopt;
    const std::optional<Currency> c = Currency::parse(t);
    if (!c || *c > LinePriceEditor::MaxAmount)
        return std::nullopt;
    return c;
}

// A quantity box's text: a whole number (leading zeros allowed).
std::optional<qint64> wholeOf(const QString &t)
{
    if (t.isEmpty() || !digitsOnly(t, false))
        return std::nullopt;
    QString digits = t;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    const qint64 n = digits.toLongLong();
    if (n > LinePriceEditor::MaxQuantity)
        return std::nullopt;
    return n;
}

// A box's text completed as its rule completes it when left: the default for
// an empty box, and for the quantity also for any text worth 0 ("0", "00").
QString completed(LineBox box, const QString &text)
{
    const QString t = text.trimmed();
    switch (box) {
    case LineBox::Price:
    case LineBox::Discounted:
    case LineBox::Total:
        return t.isEmpty() ? QStringLiteral("0") : text;
    case LineBox::Discount:
        return t.isEmpty() ? QStringLiteral("1") : text;
    case LineBox::Quantity: {
        const std::optional<qint64> q = wholeOf(t);
        return t.isEmpty() || (q && *q == 0) ? QStringLiteral("1") : text;
    }
    }
    return text;
}

struct Read {
    Currency p, z, d, t;
    qint64 q = 1;
};

// Every box's value as its rule completes it; the first unreadable box is named.
std::optional<LineBox> readAll(const LineTexts &boxes, Read &r)
{
    for (const LineBox b :
         {LineBox::Price, LineBox::Quantity, LineBox::Discount, LineBox::Discounted, LineBox::Total}) {
        const QString t = completed(b, boxes[b]).trimmed();
        if (b == LineBox::Quantity) {
            const std::optional<qint64> q = wholeOf(t);
            if (!q)
                return b;
            r.q = *q;
            continue;
        }
        const std::optional<Currency> c = moneyOf(t);
        if (!c)
            return b;
        switch (b) {
        case LineBox::Price:
            r.p = *c;
            break;
        case LineBox::Discount:
            r.z = *c;
            break;
        case LineBox::Discounted:
            r.d = *c;
            break;
        case LineBox::Total:
            r.t = *c;
            break;
        case LineBox::Quantity:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

QString &LineTexts::operator[](LineBox box)
{
    switch (box) {
    case LineBox::Price:
        return price;
    case LineBox::Quantity:
        return quantity;
    case LineBox::Discount:
        return discount;
    case LineBox::Discounted:
        return discounted;
    case LineBox::Total:
        break;
    }
    return total;
}

const QString &LineTexts::operator[](LineBox box) const
{
    return const_cast<LineTexts &>(*this)[box];
}

LineValues LineValues::preset(Currency price)
{
    LineValues v;
    v.price = price;
    v.discounted = price;
    v.total = price;
    return v;
}

LineTexts LineValues::texts() const
{
    return {price.toShortest(), QString::number(quantity), discount.toShortest(), discounted.toShortest(),
            total.toShortest()};
}

LineExit LinePriceEditor::leave(LineBox box, const LineTexts &boxes) const
{
    LineExit out{boxes, std::nullopt};
    auto refuse = [&](const LineRefusal &m) {
        out.texts = boxes;
        out.texts[box] = completed(box, boxes[box]);
        out.refusal = m;
        return out;
    };

    // The box left first: completed, then checked.
    out.texts[box] = completed(box, boxes[box]);
    const QString own = out.texts[box].trimmed();
    if (box == LineBox::Quantity ? !wholeOf(own) : !moneyOf(own))
        return refuse(notAccepted(box));

    // The other boxes hold what their own rules accepted; one that does not
    // cannot take part in a computation.
    Read r;
    if (const std::optional<LineBox> bad = readAll(out.texts, r)) {
        out.refusal = notAccepted(*bad);
        out.texts = boxes;
        return out;
    }

    if (box == LineBox::Quantity && m_limit && r.q > *m_limit)
        return refuse(LineRefusal(linetexts::ReturnAboveStock, texts::CaptionHint, RefusalIcon::Information, box));
    if (box == LineBox::Discount && r.z > Currency::fromInt(1)) {
        out.texts.discount = QStringLiteral("1");
        r.z = Currency::fromInt(1);
    }

    const Wide scale = Currency::Scale;
    const Wide pz = roundDiv(Wide(r.p.raw()) * r.z.raw(), scale);
    const Wide pzq = roundDiv(Wide(r.p.raw()) * r.z.raw() * r.q, scale);
    std::optional<Currency> d, z, t;
    switch (box) {
    case LineBox::Price:
    case LineBox::Discount:
        if (!fits(pz) || !fits(pzq))
            return refuse(notAccepted(box));
        d = Currency::fromRaw(static_cast<qint64>(pz));
        t = Currency::fromRaw(static_cast<qint64>(pzq));
        break;
    case LineBox::Quantity:
        if (!fits(pzq))
            return refuse(notAccepted(box));
        t = Currency::fromRaw(static_cast<qint64>(pzq));
        break;
    case LineBox::Discounted: {
        const Wide qd = Wide(r.d.raw()) * r.q;
        if (!fits(qd))
            return refuse(notAccepted(box));
        if (r.d > r.p || r.p.isZero())
            z = Currency::fromInt(1);
        else
            z = r.d / r.p;
        t = Currency::fromRaw(static_cast<qint64>(qd));
        break;
    }
    case LineBox::Total: {
        const Currency perUnit = Currency::fromRaw(static_cast<qint64>(roundDiv(r.t.raw(), r.q)));
        d = perUnit;
        if (Wide(r.p.raw()) * r.q > r.t.raw())
            z = r.p.isZero() ? Currency::fromInt(1) : perUnit / r.p;
        else
            z = Currency::fromInt(1);
        break;
    }
    }
    if (d)
        out.texts.discounted = d->toShortest();
    if (z)
        out.texts.discount = z->toShortest();
    if (t)
        out.texts.total = t->toShortest();
    return out;
}

OrRefusal<LineValues, LineBox> LinePriceEditor::read(const LineTexts &boxes) const
{
    Read r;
    if (const std::optional<LineBox> bad = readAll(boxes, r))
        return {notAccepted(*bad)};
    LineValues v;
    v.price = r.p;
    v.quantity = r.q;
    v.discount = r.z > Currency::fromInt(1) ? Currency::fromInt(1) : r.z;
    v.discounted = r.d;
    v.total = r.t;
    return {std::nullopt, v};
}

} // namespace zv::goods
