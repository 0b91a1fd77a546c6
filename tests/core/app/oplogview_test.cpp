/*
 * Checks the operation log view: the date ranges behind the presets, the filtered query on rzinfo,
 * the deletion of old rows, and the two-step reading by key. The preset test is pure date
 * arithmetic and passes today's date in, so it doesn't depend on the clock. The others insert rows
 * with chosen moments through a helper and compare the texts or keys that come back. The key
 * statement and the full query must agree in content and order, because one supplies the ids for
 * rows that are then read in a second statement.
 */
#include "core/app/oplogview.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "dbfixture.h"

namespace oplogview_test
{

using namespace zv;
using zv::test::DbTest;

TEST(LogPresets, RangesByToday)
{
    struct Case {
        LogPreset preset;
        QDate today;
        QDate from;
        QDate to;
    };
    const QDate d(2024, 3, 15);
    // The rolling presets count days: LastMonth goes back 30 days, from 15 March over 29 February
    // to 14 February. PreviousMonth is a whole calendar month, so its length varies (28, 29, 30 or
    // 31 days here) and January steps into the year before. ThisMonth stops at today, while
    // ThisYear runs on to 31 December. On 1 March 2024, two days back is 28 February because of
    // the leap day.
    const Case cases[] = {
        {LogPreset::Today, d, d, d},
        {LogPreset::Yesterday, d, QDate(2024, 3, 14), QDate(2024, 3, 14)},
        {LogPreset::DayBeforeYesterday, QDate(2024, 3, 1), QDate(2024, 2, 28), QDate(2024, 2, 28)},
        {LogPreset::LastWeek, d, QDate(2024, 3, 8), d},
        {LogPreset::LastMonth, d, QDate(2024, 2, 14), d},
        {LogPreset::ThisMonth, d, QDate(2024, 3, 1), d},
        {LogPreset::PreviousMonth, d, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {LogPreset::PreviousMonth, QDate(2023, 3, 31), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {LogPreset::PreviousMonth, QDate(2025, 1, 10), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {LogPreset::PreviousMonth, QDate(2024, 5, 31), QDate(2024, 4, 1), QDate(2024, 4, 30)},
        {LogPreset::ThisYear, d, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {LogPreset::AllTime, d, QDate(2000, 1, 1), QDate(2099, 12, 31)},
    };
    for (const Case &c : cases) {
        // The enum value serves as the index into the preset names, so both must keep the same
        // order.
        SCOPED_TRACE(logPresetNames().at(static_cast<int>(c.preset)).toStdString() + " " +
                     c.today.toString(Qt::ISODate).toStdString());
        const DateRange r = logPresetRange(c.preset, c.today);
        EXPECT_EQ(r.from, c.from);
        EXPECT_EQ(r.to, c.to);
    }
}

namespace
{
class LogView : public DbTest
{
protected:
    // The moment must start with the date as yyyy-MM-dd: its first ten characters become sj_date,
    // which keeps the two columns consistent.
    void add(const QString &moment, const QString &czy, const QString &text)
    {
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                 {moment, moment.left(10), czy, text});
    }
    // Returns the text column of the rows in the order the query gives them, so callers can check
    // filter and sorting together.
    QStringList texts(const QDate &from, const QDate &to, const QString &search)
    {
        QStringList out;
        QSqlQuery q = queryOperationLog(db(), from, to, search);
        while (q.next())
            out << q.value(QStringLiteral("rzsx")).toString();
        return out;
    }
};
} // namespace

TEST_F(LogView, RangeIncludesBothEndsNewestFirst)
{
    add(QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("甲"), QStringLiteral("a"));
    // The last second of the end day must still be found. Comparing the full moment with the bare
    // text "2024-03-02" would lose this row, because the longer text sorts after it.
    add(QStringLiteral("2024-03-02 23:59:59"), QStringLiteral("甲"), QStringLiteral("b"));
    add(QStringLiteral("2024-03-03 00:00:00"), QStringLiteral("甲"), QStringLiteral("c"));
    add(QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("甲"), QStringLiteral("z"));
    EXPECT_EQ(texts(QDate(2024, 3, 1), QDate(2024, 3, 2), QString()),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(LogView, SearchMatchesOperatorOrTextWithHostileCharacters)
{
    const QDate day(2024, 3, 1);
    add(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("张三"), QStringLiteral("登陆系统"));
    add(QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("李四"), QStringLiteral("删除会员张三的资料"));
    add(QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("O'Hara"), QStringLiteral("100% 完成"));
    add(QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("王五"), QStringLiteral("a_b"));
    add(QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("王五"), QStringLiteral("axb"));
    // The search text is trimmed, then matched against the operator in the first row and against
    // the log text in the second.
    EXPECT_EQ(texts(day, day, QStringLiteral(" 张三 ")).size(), 2);
    EXPECT_EQ(texts(day, day, QStringLiteral("O'Hara")), QStringList{QStringLiteral("100% 完成")});
    // The wildcards are taken literally: % finds one row instead of five, and _ finds a_b but not
    // axb.
    EXPECT_EQ(texts(day, day, QStringLiteral("%")), QStringList{QStringLiteral("100% 完成")});
    EXPECT_EQ(texts(day, day, QStringLiteral("_")), QStringList{QStringLiteral("a_b")});
    EXPECT_EQ(texts(day, day, QString()).size(), 5);
    // The whole text is searched for as it stands; if it became part of the condition, all five
    // rows would come back.
    EXPECT_EQ(texts(day, day, QStringLiteral("' or '1'='1")).size(), 0);
}

TEST_F(LogView, KeepLastDaysDeletesByDateOverTheWholeTable)
{
    const QDate today(2024, 3, 10);
    // Makes 41 rows, one per day from today back to day 40, each with its distance in days as the
    // text.
    for (int back = 0; back <= 40; ++back) {
        const QDate d = today.addDays(-back);
        add(dateText(d) + QStringLiteral(" 12:00:00"), QStringLiteral("甲"), QString::number(back));
    }
    struct Case {
        int days;
        int kept;
    };
    // Today is kept in addition to the given number of days, so 30 days leave 31 rows and 0 days
    // leave one. The numbers must fall from case to case, because each deletion works on what the
    // one before left: 41, 31, 8, 3, 1.
    for (const Case &c : {Case{30, 31}, Case{7, 8}, Case{2, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.days);
        const DateRange r = keepLastLogDays(db(), c.days, today);
        EXPECT_EQ(r.from, today.addDays(-c.days));
        EXPECT_EQ(count(QStringLiteral("rzinfo")), c.kept);
    }
    // The text "0" shows that the surviving row is today's.
    EXPECT_EQ(value(QStringLiteral("select rzsx from rzinfo")).toString(), QStringLiteral("0"));
    clearOperationLog(db());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(LogView, KeyStatementListsTheSameRowsAndRowsAreReadBackByKey)
{
    add(QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("张三"), QStringLiteral("登陆系统"));
    add(QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("李四"), QStringLiteral("删除会员张三的资料"));
    add(QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("O'Hara"), QStringLiteral("100% 完成"));
    add(QStringLiteral("2024-02-29 11:00:00"), QStringLiteral("张三"), QStringLiteral("a_b"));
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 2);
    // The searches cover no filter, a match in either column, a wildcard and a lone apostrophe.
    // The row of 29 February lies outside the range and must be missing from both lists.
    for (const QString &search : {QString(), QStringLiteral("张三"), QStringLiteral("%"), QStringLiteral("'")}) {
        SCOPED_TRACE(search.toStdString());
        QList<qint64> full;
        QSqlQuery q = queryOperationLog(db(), from, to, search);
        while (q.next())
            full << q.value(QStringLiteral("id")).toLongLong();

        const criteria::SqlText keys = operationLogKeys(from, to, search);
        QSqlQuery k = prepareQuery(db(), keys.sql);
        // The placeholders are positional, so the values must be bound in the order in which the
        // statement's builder listed them.
        for (const QVariant &v : keys.binds)
            k.addBindValue(v);
        execQuery(k);
        QList<qint64> listed;
        while (k.next())
            listed << k.value(0).toLongLong();
        EXPECT_EQ(listed, full);
    }

    // Key first, then the columns the list shows.
    QSqlQuery r = prepareQuery(db(), operationLogRowsByKey().arg(QStringLiteral("?,?")));
    r.addBindValue(3);
    r.addBindValue(1);
    execQuery(r);
    QStringList rows;
    while (r.next())
        rows << r.value(0).toString() + QLatin1Char(' ') + r.value(QStringLiteral("czy")).toString() +
                    QLatin1Char(' ') + r.value(QStringLiteral("rzsj")).toString();
    // Sorted here, so the check doesn't depend on the order in which the rows are returned for a
    // list of keys.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"1 张三 2024-03-01 08:00:00", "3 O'Hara 2024-03-02 10:00:00"}));
}

} // namespace oplogview_test
