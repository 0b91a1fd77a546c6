#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

// Expiry dates against moments, shared by every test of a rule that shows or
// refuses expired cards (the expiry test itself, the red rows of the lists).
namespace zv::test
{

struct ExpiryCase {
    const char *label;
    QString dqrq;
    QDateTime now;
    bool expired;
};

inline std::vector<ExpiryCase> expiryCases()
{
    const QDateTime noon(QDate(2024, 3, 10), QTime(12, 0, 0));
    const QDateTime midnight(QDate(2024, 3, 11), QTime(0, 0, 0));
    return {
        {"yesterday", QStringLiteral("2024-03-09"), noon, true},
        {"today", QStringLiteral("2024-03-10"), noon, true},
        {"tomorrow", QStringLiteral("2024-03-11"), noon, false},
        {"last second before the day", QStringLiteral("2024-03-11"), midnight.addSecs(-1), false},
        {"the day's first moment", QStringLiteral("2024-03-11"), midnight, false},
        {"the day's second second", QStringLiteral("2024-03-11"), midnight.addSecs(1), true},
        {"empty", QString(), noon, false},
        {"text", QStringLiteral("abc"), noon, false},
        {"impossible date", QStringLiteral("2023-02-30"), noon, false},
        {"slashed date", QStringLiteral("2024/03/09"), noon, false},
        {"month without zero", QStringLiteral("2024-3-09"), noon, false},
        {"blank around", QStringLiteral(" 2024-03-09"), noon, false},
        {"with a time", QStringLiteral("2024-03-09 00:00:00"), noon, false},
        {"leap day", QStringLiteral("2024-02-29"), noon, true},
        {"far future", QStringLiteral("2099-12-31"), noon, false},
    };
}

} // namespace zv::test
