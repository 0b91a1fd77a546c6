/*
 * Checks the figures of a shift, the lists behind them and the ticket printed from them. An
 * operator filter and a period go into ShiftFigures, FigureTexts::of rounds the result for display
 * and adds two derived figures, and ShiftTicketContent with PrintReceiptText turns those into
 * printed bytes. The figures are compared both with sums made here in C++ from the fixture's rows
 * and with literal texts. Other tests cover the bounds of a period, the query plans and the order
 * of the operators.
 */
#include "core/reports/statistics.h"

#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"
#include "statsfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace statistics_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

// The shift lies inside one calendar day, so a row at 07:00 belongs to the day but not to the
// shift, and the two periods give different figures.
const QDateTime ShiftStart(QDate(2024, 3, 10), QTime(8, 0, 0));
const QDateTime ShiftEnd(QDate(2024, 3, 10), QTime(20, 0, 0));

// Comparing text is enough because the stamps have a fixed width and run from year to second, so
// text order is time order. Both ends belong to the period, as in the statements under test.
bool within(const QString &stamp, const Period &p)
{
    return stamp >= p.from && stamp <= p.to;
}

struct Rows {
    int count = 0;
    Currency sum; // of the named money column
};

class Statistics : public zv::test::StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        addDay();
    }

    // The figures summed here from the hand-made rows, apart from any statement.
    StatFigures expected(const OperatorFilter &czy, const Period &p) const
    {
        // hjxf is added up from xj and czk of each bill, not from a total stored with it. An empty
        // operator filter lets the rows of every operator in.
        StatFigures f;
        for (const Bill &b : bills())
            if (within(b.xfrq, p) && (!czy || b.czy == *czy)) {
                f.xjxf += amount(b.xj);
                f.czkxf += amount(b.czk);
                f.hjxf += amount(b.xj) + amount(b.czk);
            }
        // Recharges carry their time in czid, and the entries below in szid, so these ids are
        // compared with the period like the stamp of a bill.
        for (const Recharge &r : recharges())
            if (within(r.czid, p) && (!czy || r.czy == *czy))
                f.hycz += amount(r.czje);
        for (const Entry &e : entries())
            if (within(e.szid, p) && (!czy || e.czy == *czy)) {
                f.qtsr += amount(e.srje);
                f.qtzc += amount(e.zcje);
            }
        return f;
    }

    // Chosen columns of a list's rows, as "a|b" texts; outer holds %1 where the list goes.
    QStringList texts(const criteria::SqlText &list, const QString &outer) const
    {
        // The list goes in as a subquery and brings its own binds, so outer must not hold
        // placeholders. A NULL cell would read as an empty text, which is why callers wrap such
        // columns in coalesce.
        QSqlQuery q = prepareQuery(db(), outer.arg(list.sql));
        for (const QVariant &v : list.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Rows of a list and the sum of one of its money columns.
    Rows read(const criteria::SqlText &list, const QString &column) const
    {
        QSqlQuery q = prepareQuery(db(), list.sql);
        for (const QVariant &v : list.binds)
            q.addBindValue(v);
        execQuery(q);
        Rows r;
        while (q.next()) {
            ++r.count;
            // Adds in Currency rather than in floating point, so the result can be compared
            // exactly with a figure.
            r.sum += Currency::fromDb(q.value(column));
        }
        return r;
    }
};

// Compares the six figures one by one, so a failure names the one that differs. The two derived
// figures are not here because they exist only as shown texts.
void expectSame(const StatFigures &got, const StatFigures &want)
{
    EXPECT_EQ(got.xjxf, want.xjxf);
    EXPECT_EQ(got.czkxf, want.czkxf);
    EXPECT_EQ(got.hjxf, want.hjxf);
    EXPECT_EQ(got.hycz, want.hycz);
    EXPECT_EQ(got.qtsr, want.qtsr);
    EXPECT_EQ(got.qtzc, want.qtzc);
}

} // namespace

TEST_F(Statistics, FiguresOfTheShiftEqualTheRowsSummedApart)
{
    struct Case {
        const char *name;
        OperatorFilter czy;
        Period period;
        FigureTexts shown;
    };
    // MomentPeriod takes exact moments, while DayPeriod below covers whole days.
    const Period shift = MomentPeriod(ShiftStart, ShiftEnd);
    const Period day = DayPeriod(QDate(2024, 3, 10), QDate(2024, 3, 10));
    // shouru is hjxf + hycz + qtsr - qtzc, and money is the same with xjxf in place of hjxf:
    // 205.25 + 420.00 + 35.50 - 40.25 = 620.50 and 95.51 + 420.00 + 35.50 - 40.25 = 510.76. hjxf
    // is rounded from its exact value, 95.505 + 109.745 = 205.25, so it can differ by a cent from
    // the shown parts, which add to 205.26.
    const QList<Case> cases = {
        // 95.505 and 109.745 show half away from zero; the derived figures add what is shown.
        {"one operator, the shift",
         Me,
         shift,
         {"95.51", "109.75", "205.25", "420.00", "35.50", "40.25", "620.50", "510.76"}},
        {"all operators, the shift",
         std::nullopt,
         shift,
         {"1094.51", "109.75", "1204.25", "920.00", "135.50", "40.25", "2219.50", "2109.76"}},
        {"one operator, the whole day",
         Me,
         day,
         {"16760.51", "109.75", "16870.25", "1420.00", "1034.50", "40.25", "19284.50", "19174.76"}},
        {"another operator",
         Other,
         shift,
         {"999.00", "0.00", "999.00", "500.00", "100.00", "0.00", "1599.00", "1599.00"}},
        {"an operator without rows",
         QStringLiteral("无此人"),
         shift,
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"end before start",
         Me,
         MomentPeriod(ShiftEnd, ShiftStart),
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StatFigures got = ShiftFigures(db(), c.czy, c.period);
        // Checks the unrounded figures first; the texts further down can then only fail through
        // rounding or the derived sums.
        expectSame(got, expected(c.czy, c.period));
        const FigureTexts t = FigureTexts::of(got);
        EXPECT_EQ(QStringList({t.xjxf, t.czkxf, t.hjxf, t.hycz, t.qtsr, t.qtzc, t.shouru, t.money}),
                  QStringList({c.shown.xjxf, c.shown.czkxf, c.shown.hjxf, c.shown.hycz, c.shown.qtsr, c.shown.qtzc,
                               c.shown.shouru, c.shown.money}));
    }
}

// Each figure is shown to the cent, an exact half away from zero, and the
// two derived figures add the figures as shown.
TEST(StatisticsFigures, ExactHalfCentsAreShownAwayFromZeroAndAddedAsShown)
{
    struct Case {
        const char *xjxf, *czkxf, *hjxf, *hycz, *qtsr, *qtzc;
        FigureTexts shown;
    };
    // 2.675 has no exact binary form and would round down to 2.67 as a double, so 2.68 shows
    // decimal arithmetic. In the first case money is 10.13 + 2.68 + 0.01 - 0.01 = 12.81. In the
    // last, 0.0049 shows as 0.00 and 0.0051 as 0.01, and -0.0049 shows as 0.00 without a minus
    // sign.
    const Case cases[] = {
        {"10.125",
         "0.005",
         "10.13",
         "2.675",
         "0.005",
         "0.005",
         {"10.13", "0.01", "10.13", "2.68", "0.01", "0.01", "12.81", "12.81"}},
        {"-10.125",
         "-0.005",
         "-10.13",
         "-2.675",
         "0",
         "1.005",
         {"-10.13", "-0.01", "-10.13", "-2.68", "0.00", "1.01", "-13.82", "-13.82"}},
        {"1000000000.005",
         "0",
         "1000000000.005",
         "0.0049",
         "0.0051",
         "-0.0049",
         {"1000000000.01", "0.00", "1000000000.01", "0.00", "0.01", "0.00", "1000000000.02", "1000000000.02"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xjxf);
        const auto v = [](const char *t) { return *Currency::parse(QString::fromLatin1(t)); };
        // The values are placed by position, so their order must follow the members of
        // StatFigures. hjxf is given on its own and need not equal the sum of the two before it.
        const StatFigures f{v(c.xjxf), v(c.czkxf), v(c.hjxf), v(c.hycz), v(c.qtsr), v(c.qtzc)};
        const FigureTexts t = FigureTexts::of(f);
        EXPECT_EQ(QStringList({t.xjxf, t.czkxf, t.hjxf, t.hycz, t.qtsr, t.qtzc, t.shouru, t.money}),
                  QStringList({c.shown.xjxf, c.shown.czkxf, c.shown.hjxf, c.shown.hycz, c.shown.qtsr, c.shown.qtzc,
                               c.shown.shouru, c.shown.money}));
    }
}

TEST_F(Statistics, ListsKeepRowsOfChangedCardsSoTheirFootersEqualTheFigures)
{
    const Period shift = MomentPeriod(ShiftStart, ShiftEnd);
    // Runs once with an operator and once with the empty filter, since a condition on the operator
    // could be missing from a list in just one of the two.
    for (const OperatorFilter &czy : {OperatorFilter(Me), OperatorFilter()}) {
        SCOPED_TRACE(czy.value_or(QStringLiteral("all")).toStdString());
        const StatFigures f = ShiftFigures(db(), czy, shift);

        const Rows recharges = read(RechargeList(czy, shift, ListOrder::Booking), QStringLiteral("czje"));
        EXPECT_EQ(recharges.sum, f.hycz);
        // Income is read in one order and the expense below in the other, so both orders of the
        // list are run; order must not change which rows are in it.
        const Rows entries = read(IncomeExpenseList(czy, shift, ListOrder::NewestFirst), QStringLiteral("srje"));
        EXPECT_EQ(entries.sum, f.qtsr);
        EXPECT_EQ(read(IncomeExpenseList(czy, shift, ListOrder::Booking), QStringLiteral("zcje")).sum, f.qtzc);

        // Bills are compared by number of rows. A join that dropped bills of unknown cards would
        // make the list shorter than this count.
        int billCount = 0;
        for (const Bill &b : bills())
            billCount += within(b.xfrq, shift) && (!czy || b.czy == *czy);
        EXPECT_EQ(read(BillList(czy, shift), QStringLiteral("xfje")).count, billCount);
    }

    // The bill of a card changed since shows its own card number, the member columns empty.
    EXPECT_EQ(texts(BillList(Me, shift),
                    QStringLiteral("select hykh, coalesce(hyxm, '<none>') from (%1) where xfid='XF202403100008'")),
              QStringList({QStringLiteral("7777|<none>")}));
    // The same for recharges: the row of card 8888 stays and shows its own number, with nothing in
    // hyklx.
    EXPECT_EQ(texts(RechargeList(Me, shift, ListOrder::Booking),
                    QStringLiteral("select hykh, coalesce(hyklx, '<none>') from (%1) where hykh='8888'")),
              QStringList({QStringLiteral("8888|<none>")}));
}

TEST_F(Statistics, PeriodBoundsIncludeBothEndsToTheSecond)
{
    struct Case {
        const char *stamp;
        bool inShift;
        bool inDay;
    };
    // Pairs of neighbouring seconds around each bound: 07:59:59 is outside the shift and 08:00:00
    // inside, 20:00:00 inside and 20:00:01 outside. Midnight does the same for the day.
    const QList<Case> cases = {
        {"2024-03-09 23:59:59", false, false}, {"2024-03-10 00:00:00", false, true},
        {"2024-03-10 07:59:59", false, true},  {"2024-03-10 08:00:00", true, true},
        {"2024-03-10 20:00:00", true, true},   {"2024-03-10 20:00:01", false, true},
        {"2024-03-10 23:59:59", false, true},  {"2024-03-11 00:00:00", false, false},
    };
    const Period shift = MomentPeriod(ShiftStart, ShiftEnd);
    const Period day = DayPeriod(QDate(2024, 3, 10), QDate(2024, 3, 10));
    EXPECT_EQ(day.from, QStringLiteral("2024-03-10 00:00:00"));
    EXPECT_EQ(day.to, QStringLiteral("2024-03-10 23:59:59"));
    // A name of its own keeps these entries apart from the rows of the fixture's day.
    const QString who = QStringLiteral("边界");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        // Removes the entry of the case before, so that each figure comes from one stamp alone.
        runQuery(db(), QStringLiteral("delete from szjl where czy=?"), {who});
        // With an amount of 1 the figure itself says whether the entry was counted: 1 when inside,
        // 0 when outside.
        add(Entry{QString::fromLatin1(c.stamp), QStringLiteral("杂项收入"), QStringLiteral("收入"), QStringLiteral("1"),
                  QString(), who});
        EXPECT_EQ(ShiftFigures(db(), who, shift).qtsr, Currency::fromInt(c.inShift ? 1 : 0));
        EXPECT_EQ(ShiftFigures(db(), who, day).qtsr, Currency::fromInt(c.inDay ? 1 : 0));
        // The list must draw the line at the same second as the figure, or a footer would stop
        // agreeing with it.
        EXPECT_EQ(read(IncomeExpenseList(who, day, ListOrder::Booking), QStringLiteral("srje")).count, c.inDay ? 1 : 0);
    }
}

TEST_F(Statistics, EmptyTablesGiveZeros)
{
    // In SQL a sum over no rows is NULL and not 0, so this checks that an empty table still ends
    // as "0.00" in each figure.
    for (const char *table : {"xfxx", "chongzhi", "szjl"})
        runQuery(db(), QStringLiteral("delete from ") + QString::fromLatin1(table));
    const FigureTexts t =
        FigureTexts::of(ShiftFigures(db(), std::nullopt, DayPeriod(QDate(2000, 1, 1), QDate(2100, 1, 1))));
    for (const QString &s : {t.xjxf, t.czkxf, t.hjxf, t.hycz, t.qtsr, t.qtzc, t.shouru, t.money})
        EXPECT_EQ(s, QStringLiteral("0.00"));
}

TEST_F(Statistics, GoodsLinesFollowTheirOwnStampAndTheirBillsOperator)
{
    // A line stamped on the 10th of a bill stamped on the 9th, and a line of another operator's bill.
    add(Bill{QStringLiteral("XF202403090001"), QStringLiteral("1001"), QStringLiteral("12"),
             QStringLiteral("2024-03-09 18:00:00"), Me, QStringLiteral("12"), QString()});
    // Belongs to the day of its own stamp, although its bill is dated the evening before.
    addLine(QStringLiteral("XF202403090001"), QStringLiteral("2024-03-10 09:00:00"), QStringLiteral("0001"),
            QStringLiteral("毛巾"), 2, QStringLiteral("12"));
    // A line has no operator passed to it; the filter has to find the operator through the bill.
    addLine(QStringLiteral("XF202403100007"), QStringLiteral("2024-03-10 14:00:00"), QStringLiteral("0002"),
            QStringLiteral("香皂"), 1, QStringLiteral("999"));
    addLine(QStringLiteral("XF202403100004"), QStringLiteral("2024-03-10 11:00:00"), QStringLiteral("0001"),
            QStringLiteral("毛巾"), -1, QStringLiteral("-30"));
    const Period day10 = DayPeriod(QDate(2024, 3, 10), QDate(2024, 3, 10));
    // The line of the other operator's bill is missing, and the line of 11:00 comes before that of
    // 09:00.
    EXPECT_EQ(texts(GoodsLineList(Me, day10), QStringLiteral("select spmc, sl, czy from (%1)")),
              QStringList({QStringLiteral("毛巾|-1|系统管理员"), QStringLiteral("毛巾|2|系统管理员")}));
    // Without a filter all three lines count: 12 + 999 - 30 = 981.
    EXPECT_EQ(read(GoodsLineList(std::nullopt, day10), QStringLiteral("hjje")).sum, Currency::fromInt(981));
    // The bill itself counts on its own day.
    EXPECT_EQ(ShiftFigures(db(), Me, DayPeriod(QDate(2024, 3, 9), QDate(2024, 3, 9))).xjxf, Currency::fromInt(12));
}

// A year of figures sums hundreds of thousands of rows: each sum is read from
// an index that holds the amounts, never from the rows themselves; and the
// goods lines of every operator are listed without a look-up of each bill.
TEST_F(Statistics, FiguresAndListKeysAreReadFromIndexesAlone)
{
    // Asks SQLite how it would run a statement and joins the steps into one text to search. The
    // binds are set as for a real run.
    auto plan = [&](const criteria::SqlText &text) {
        QSqlQuery q = prepareQuery(db(), QStringLiteral("explain query plan ") + text.sql);
        for (const QVariant &v : text.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList steps;
        while (q.next())
            steps << q.value(QStringLiteral("detail")).toString();
        return steps.join(QStringLiteral("; "));
    };
    const Period year = DayPeriod(QDate(2023, 3, 11), QDate(2024, 3, 10));
    for (const OperatorFilter &czy : {OperatorFilter(Me), OperatorFilter()}) {
        SCOPED_TRACE(czy.value_or(QStringLiteral("every operator")).toStdString());
        const ShiftFigureStatements s = ShiftFigureStatementsOf(czy, year);
        for (const criteria::SqlText *text : {&s.bills, &s.recharges}) {
            const QString steps = plan(*text);
            // COVERING INDEX in the plan means that all the needed columns are in the index and
            // the table isn't read. SCAN is excluded as well, because SQLite can also walk a
            // covering index from end to end, which would grow with the whole table instead of
            // with the period.
            EXPECT_TRUE(steps.contains(QStringLiteral("COVERING INDEX"))) << steps.toStdString();
            EXPECT_FALSE(steps.contains(QStringLiteral("SCAN"))) << steps.toStdString();
        }
    }
    const criteria::SqlText lines = GoodsLineList(std::nullopt, year);
    // Selects only id, so nothing asks for the bill's columns and the plan should not touch xfxx.
    // TEMP B-TREE would mean a separate sorting step; the order has to come from an index.
    const QString keys = plan({QStringLiteral("select id from (%1)").arg(lines.sql), lines.binds});
    EXPECT_FALSE(keys.contains(QStringLiteral("xfxx"))) << keys.toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("TEMP B-TREE"))) << keys.toStdString();
}

TEST_F(Statistics, OperatorsAreListedInTableOrder)
{
    EXPECT_EQ(OperatorNames(db()), QStringList({Me, Other}));
}

TEST_F(Statistics, ShiftTicketMatchesTheHandMadeText)
{
    // A plain file in the test's folder takes the place of the printer port, so the printed bytes
    // can be read back.
    const QString port = QDir(folder()).filePath(QStringLiteral("lpt1"));
    QFile touch(port);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    // Must be in place before printing, so that output for LPT1 goes to the file.
    setPortOverride(QStringLiteral("LPT1"), port);
    WriteBaseSet(db(), {{"dk", 0},
                        {"printtitle", QStringLiteral("欢迎光临")},
                        {"printend1", QStringLiteral("谢谢惠顾")},
                        {"printend2", QStringLiteral("欢迎再次光临")}});
    QFile expectedFile(QStringLiteral(ZV_TEST_DATA_DIR "/receipts/shift_ticket.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    // Read as bytes, because the comparison covers the encoding and any control bytes, not just
    // the visible text.
    const QByteArray expected = expectedFile.readAll();

    const StatFigures f = ShiftFigures(db(), Me, MomentPeriod(ShiftStart, ShiftEnd));
    // The time of printing is passed in as a fixed moment; taken from the clock, the ticket would
    // differ on each run.
    const ReceiptContent ticket = ShiftTicketContent(
        {ShiftStart, ShiftEnd, Me, FigureTexts::of(f), QDateTime(QDate(2024, 3, 10), QTime(20, 5, 30))});
    // The ticket takes the text path whatever the print type says.
    for (int printtype : {0, 1}) {
        SCOPED_TRACE(printtype);
        WriteBaseSet(db(), {{"printtype", printtype}});
        PrintReceiptText(db(), ticket);
        QFile written(port);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The whole file must equal one ticket in both passes, so the second print has to replace
        // the first and not follow it.
        EXPECT_EQ(written.readAll(), expected);
    }
    // Removes the redirection, so that tests run later in the same process don't print into this
    // file.
    clearPortOverrides();
}

} // namespace statistics_test
