/*
 * Answers requests for the current moment from one replaceable function shared by the whole
 * process, or from the system clock while that function is empty.
 */
#include "core/util/clock.h"

namespace zv
{
namespace
{
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    if (source())
        return source()();
    return QDateTime::currentDateTime();
}

QString Clock::nowText()
{
    return momentText(now());
}
QString Clock::todayText()
{
    return dateText(today());
}

void Clock::setFixed(const QDateTime &moment)
{
    source() = [moment] { return moment; };
}

void Clock::setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}
void Clock::reset()
{
    // An empty function makes now() fall through to the system clock.
    source() = nullptr;
}

} // namespace zv
