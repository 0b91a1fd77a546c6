/*
 * Builds and runs the SQL that shows and prunes the operation log table rzinfo. Presets turn into
 * date ranges with both ends included, and logFilter turns a range and a search text into the
 * shared tail of the row and key statements. Statements are handed out with their bind values, or
 * executed directly by queryOperationLog. Two further functions delete rows, either all of them or
 * those outside a span of recent days.
 */
#include "core/app/oplogview.h"

#include "core/util/clock.h"
#include "core/util/sql.h"

namespace zv
{

const QStringList &logPresetNames()
{
    static const QStringList names{
        QStringLiteral("今天"),     QStringLiteral("昨天"),     QStringLiteral("前天"),
        QStringLiteral("最近一周"), QStringLiteral("最近一月"), QStringLiteral("本月"),
        QStringLiteral("上月"),     QStringLiteral("今年"),     QStringLiteral("所有时间"),
    };
    return names;
}

// The date is passed in, so a range depends only on its arguments. Both ends count: on 15 March,
// LastWeek gives 8 to 15 March, eight dates.
DateRange logPresetRange(LogPreset preset, const QDate &today)
{
    switch (preset) {
    case LogPreset::Today:
        return {today, today};
    case LogPreset::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case LogPreset::DayBeforeYesterday:
        return {today.addDays(-2), today.addDays(-2)};
    case LogPreset::LastWeek:
        return {today.addDays(-7), today};
    case LogPreset::LastMonth:
        return {today.addDays(-30), today};
    case LogPreset::ThisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case LogPreset::PreviousMonth: {
        // Stepping back from the first of the month avoids day clamping: 31 March 2024 becomes 1
        // March, then 1 February, and daysInMonth() ends the range on the 29th.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, QDate(first.year(), first.month(), first.daysInMonth())};
    }
    case LogPreset::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case LogPreset::AllTime:
        return {QDate(2000, 1, 1), QDate(2099, 12, 31)};
    }
    return {today, today};
}

namespace
{

// Shared by operationLogStatement and operationLogRowsByKey, so both return the same columns at
// the same positions.
const QString Columns = QStringLiteral("id, rzsj, sj_date, czy, rzsx");

// Ranges longer than this cover most of a log that is kept for years.
constexpr qint64 WideRangeDays = 400;

// The where part and order shared by the row and key statements.
criteria::SqlText logFilter(const QDate &from, const QDate &to, const QString &search)
{
    // Over a wide range the newest rows come first by reading the table from
    // its end; through the date index every row of the range would be sorted
    // before the first could be shown ("+" keeps the index out).
    const QString dates = from.daysTo(to) > WideRangeDays ? QStringLiteral("+sj_date between ? and ?")
                                                          : QStringLiteral("sj_date between ? and ?");
    const QString s = search.trimmed();
    if (s.isEmpty())
        return {QStringLiteral(" from rzinfo where ") + dates + QStringLiteral(" order by id desc"),
                {dateText(from), dateText(to)}};
    // The operator must match the whole search text, while rzsx need only contain it. The
    // parentheses keep the "or" from letting in rows outside the dates, and the binds follow the
    // placeholder order.
    return {QStringLiteral(" from rzinfo where ") + dates +
                QStringLiteral(" and (czy=? or rzsx like ? escape '\\') order by id desc"),
            {dateText(from), dateText(to), s, criteria::containing(s)}};
}

} // namespace

criteria::SqlText operationLogStatement(const QDate &from, const QDate &to, const QString &search)
{
    criteria::SqlText st = logFilter(from, to, search);
    st.sql.prepend(QStringLiteral("select ") + Columns);
    return st;
}

// Uses the same filter and order as operationLogStatement, so on unchanged data the n-th key
// belongs to the n-th row.
criteria::SqlText operationLogKeys(const QDate &from, const QDate &to, const QString &search)
{
    criteria::SqlText st = logFilter(from, to, search);
    st.sql.prepend(QStringLiteral("select id"));
    return st;
}

// The %1 is left for the caller to fill with the ids. Without an "order by", the rows come in no
// promised order.
QString operationLogRowsByKey()
{
    return QStringLiteral("select ") + Columns + QStringLiteral(" from rzinfo where id in (%1)");
}

QSqlQuery queryOperationLog(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &search)
{
    const criteria::SqlText st = operationLogStatement(from, to, search);
    QSqlQuery q = prepareQuery(db, st.sql);
    for (const QVariant &v : st.binds)
        q.addBindValue(v);
    execQuery(q);
    return q;
}

void clearOperationLog(const QSqlDatabase &db)
{
    execSql(db, QStringLiteral("delete from rzinfo"));
}

DateRange keepLastLogDays(const QSqlDatabase &db, int days, const QDate &today)
{
    // With days = 7 on 15 March, 8 to 15 March stay; with 0, only today. Rows dated after today go
    // too, while a null sj_date fails the "not between" test and stays.
    const DateRange kept{today.addDays(-days), today};
    runQuery(db, QStringLiteral("delete from rzinfo where sj_date not between ? and ?"),
             {dateText(kept.from), dateText(kept.to)});
    return kept;
}

} // namespace zv
