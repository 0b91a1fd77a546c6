#pragma once
#include <QDateTime>
#include <functional>

namespace zv
{

// The one source of "now" for the whole program; tests pin it to any moment.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // "yyyy-MM-dd HH:mm:ss" of now: the moment keys and log times.
    static QString nowText();
    static QString todayText();

    static void setFixed(const QDateTime &moment); // tests: time stands still at moment
    static void setSource(std::function<QDateTime()> source);
    static void reset(); // back to the system clock
};

inline QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
inline QString momentText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace zv
