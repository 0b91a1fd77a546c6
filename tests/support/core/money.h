#pragma once
#include "core/util/currency.h"

#include <QString>

namespace zv::test
{

// An amount written as text in a test, "12.5".
inline Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace zv::test
