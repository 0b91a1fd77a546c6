#pragma once
#include "core/goods/purchaselines.h"

#include <string>

namespace zv::test
{

// P, Q, Z, D, T as a purchase line's boxes hold them.
inline goods::LineTexts boxes(const char *p, const char *q, const char *z, const char *d, const char *t)
{
    return {QString::fromUtf8(p), QString::fromUtf8(q), QString::fromUtf8(z), QString::fromUtf8(d),
            QString::fromUtf8(t)};
}

inline std::string show(const goods::LineTexts &t)
{
    return QStringLiteral("P=%1 Q=%2 Z=%3 D=%4 T=%5")
        .arg(t.price, t.quantity, t.discount, t.discounted, t.total)
        .toStdString();
}

} // namespace zv::test
