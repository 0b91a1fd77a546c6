#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace zv {

// Date presets of the log viewer, in the order of its list.
enum class LogPreset { Today, Yesterday, DayBeforeYesterday, LastWeek, LastMonth, ThisMonth, PreviousMonth, ThisYear, AllTime };

const QStringList &logPresetNames();
struct DateRange {
    QDate from;
    QDate to;
};
DateRange logPresetRange(LogPreset preset, const QDate &today);

// Rows of the log between two dates (inclusive, by `sj_date`), newest first;
// a non-empty search text keeps rows of that exact operator or whose event text contains it.
QSqlQuery queryOperationLog(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &search);

// Empties the log; no log row is written for it.
void clearOperationLog(const QSqlDatabase &db);
// Keeps only the rows dated today - days .. today; returns the range kept.
DateRange keepLastLogDays(const QSqlDatabase &db, int days, const QDate &today);

} // namespace zv
