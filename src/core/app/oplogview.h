#pragma once
#include "core/util/criteria.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace zv
{

// Date presets of the log viewer, in the order of its list.
enum class LogPreset {
    Today,
    Yesterday,
    DayBeforeYesterday,
    LastWeek,
    LastMonth,
    ThisMonth,
    PreviousMonth,
    ThisYear,
    AllTime
};

const QStringList &logPresetNames();
struct DateRange {
    QDate from;
    QDate to;
};
DateRange logPresetRange(LogPreset preset, const QDate &today);

// Rows of the log between two dates (inclusive, by `sj_date`), newest first;
// a non-empty search text keeps rows of that exact operator or whose event text contains it.
// The typed text is only ever bound, and % and _ in it match themselves.
criteria::SqlText operationLogStatement(const QDate &from, const QDate &to, const QString &search);
// The same rows as keys only ("select id ... order by id desc"), and the statement
// that reads rows by their keys ("... where id in (%1)", key first), for a list of
// the log that reads its rows as they are shown.
criteria::SqlText operationLogKeys(const QDate &from, const QDate &to, const QString &search);
QString operationLogRowsByKey();
QSqlQuery queryOperationLog(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &search);

// Empties the log; no log row is written for it.
void clearOperationLog(const QSqlDatabase &db);
// Keeps only the rows dated today - days .. today; returns the range kept.
DateRange keepLastLogDays(const QSqlDatabase &db, int days, const QDate &today);

} // namespace zv
