/*
 * Checks the stock alert list, the stock statistics and the two changes a user can make to a goods
 * record: its stock limits and its cost. List tests run the built statement with its bound values
 * and compare one column with the expected goods. Change tests compare the stored rows and the log
 * row, then make each write fail in turn and compare a snapshot of all purchasing tables to see
 * that nothing was kept. Both change functions return false on success and true when the change
 * was turned down, while database errors are thrown.
 */
#include "core/goods/stock.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "dbfixture.h"
#include "storeddocs.h"

namespace stock_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::rowsOf;

namespace
{

class Stock : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Log rows carry the current time, so the clock is fixed after the base set-up to make
        // their text predictable.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name) values (2, 1, '饮料'), (3, 1, '零食')"));
    }
    // Writes only the goods record in kcxx. That is enough for alerts and limits, but the
    // statistics need received stock as well and use addGoods instead.
    void item(const QString &bh, const QString &name, qint64 kcsl, qint64 kcsx, qint64 kcxx, qint64 lbid,
              const QString &spgg = QStringLiteral("500ml"), const QString &pyjm = QString())
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, kcsl, kcsx, kcxx) values "
                                "(?, ?, ?, ?, ?, ?, '瓶', ?, ?, ?)"),
                 {bh, name, pyjm, QStringLiteral("69") + bh, lbid, spgg, kcsl, kcsx, kcxx});
    }
    // Returns one column of the result in the order of the statement, so the tests check sorting
    // along with content.
    QStringList listed(const criteria::SqlText &st, const char *field = "bh") const
    {
        QSqlQuery q = prepareQuery(db(), st.sql);
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(QString::fromLatin1(field)).toString();
        return out;
    }
};

} // namespace

// Listed when the stock has reached or passed either limit, both ends
// included, and only with a category that exists.
TEST_F(Stock, AlertConditionIsInclusive)
{
    struct Case {
        const char *bh;
        qint64 kcsl, kcsx, kcxx, lbid;
        bool listed;
    } cases[] = {
        {"A", 10, 10, 2, 2, true},   {"B", 3, 10, 2, 2, false}, {"C", 2, 10, 2, 2, true}, {"D", 11, 10, 2, 3, true},
        {"E", -1, 10, 0, 2, true},   {"F", 5, 0, 0, 2, true},   {"G", 0, 0, 0, 2, true},  {"H", 10, 10, 2, -1, false},
        {"I", 10, 10, 2, 99, false}, {"J", 5, 2, 10, 1, true},
    };
    QStringList expected;
    for (const Case &k : cases) {
        item(QString::fromLatin1(k.bh), QString::fromLatin1(k.bh), k.kcsl, k.kcsx, k.kcxx, k.lbid);
        if (k.listed)
            expected << QString::fromLatin1(k.bh);
    }
    EXPECT_EQ(listed(StockAlertStatement()), expected);
    // One name for each listed item. J hangs directly on category 1, the root, which therefore
    // counts as existing.
    EXPECT_EQ(listed(StockAlertStatement(), "lb_name"),
              (QStringList{"饮料", "饮料", "零食", "饮料", "饮料", "饮料", "所有类别"}));
}

TEST_F(Stock, AlertSearch)
{
    // 001 and 003 alert because they are at or below 2, and 002 because 12 is above 10.
    item(QStringLiteral("001"), QStringLiteral("可乐"), 0, 10, 2, 2, QStringLiteral("500ml"), QStringLiteral("KL"));
    item(QStringLiteral("002"), QStringLiteral("可乐大瓶"), 12, 10, 2, 2, QStringLiteral("2L"), QStringLiteral("KLDP"));
    item(QStringLiteral("003"), QStringLiteral("50%果汁"), 1, 10, 2, 3, QStringLiteral("1L"), QStringLiteral("GZ"));
    item(QStringLiteral("004"), QStringLiteral("可乐"), 5, 10, 2, 2); // not alerting
    const QStringList all = {"001", "002", "003"};
    // The search fields are, in order: fuzzy or exact, number, name, initials, barcode,
    // specification, unit, category. The exact name is trimmed and finds 001 but not 可乐大瓶; 004 has
    // the same name but stays out because a search only narrows the alert list. A quote is bound
    // as a value, so it finds nothing and does not break the statement.
    struct Case {
        const char *what;
        StockAlertSearch search;
        QStringList expected;
    } cases[] = {
        {"nothing typed", {}, all},
        {"only blanks", {true, QStringLiteral("  "), QStringLiteral(" ")}, all},
        {"fuzzy name", {true, {}, QStringLiteral("可乐")}, {"001", "002"}},
        {"exact name", {false, {}, QStringLiteral(" 可乐 ")}, {"001"}},
        {"percent is a character", {true, {}, QStringLiteral("%")}, {"003"}},
        {"initials", {true, {}, {}, QStringLiteral("kl")}, {"001", "002"}},
        {"barcode and unit", {true, {}, {}, {}, QStringLiteral("69002"), {}, QStringLiteral("瓶")}, {"002"}},
        {"specification exact", {false, {}, {}, {}, {}, QStringLiteral("1L")}, {"003"}},
        {"category", {true, {}, {}, {}, {}, {}, {}, QStringLiteral("零食")}, {"003"}},
        {"category nobody has restricts nothing", {true, {}, {}, {}, {}, {}, {}, QStringLiteral("无此类")}, all},
        {"category with a name", {true, {}, QStringLiteral("可乐"), {}, {}, {}, {}, QStringLiteral("零食")}, {}},
        {"a quote", {true, QStringLiteral("'")}, {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(listed(StockAlertStatement(db(), k.search)), k.expected) << k.what;
}

TEST_F(Stock, LimitsChangeWithItsLogRow)
{
    item(QStringLiteral("001"), QStringLiteral("可乐"), 0, 10, 2, 2);
    item(QStringLiteral("002"), QStringLiteral("雪碧"), 0, 10, 2, 2);
    // The upper limit comes before the lower one: 50 goes to kcsx and 0 to kcxx.
    EXPECT_FALSE(ChangeStockLimits(db(), QStringLiteral("001"), 50, 0, operatorName()));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsx, kcxx from kcxx order by ID")),
              (QStringList{"001|50|0", "002|10|2"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo")),
              QStringList{QStringLiteral("2024-03-05 10:00:00|%1|修改了商品库存警戒值").arg(operatorName())});

    const auto before = snapshot(db());
    // True means that no goods record has this number; the snapshot below confirms that no log row
    // was written either.
    EXPECT_TRUE(ChangeStockLimits(db(), QStringLiteral("009"), 1, 1, operatorName()));
    // The two writes of one change. When the log row fails, the limits already written must be
    // taken back too.
    const QPair<const char *, const char *> writes[] = {{"update", "kcxx"}, {"insert", "rzinfo"}};
    for (const auto &[event, table] : writes) {
        // Lives for one round only. Its destructor drops the trigger, which has a fixed name, so
        // two of these cannot exist at the same time.
        InjectedFailure failure(db(), QString::fromLatin1(event), QString::fromLatin1(table));
        EXPECT_THROW(ChangeStockLimits(db(), QStringLiteral("002"), 1, 1, operatorName()), DbError) << table;
    }
    EXPECT_EQ(snapshot(db()), before);
}

// The statistics list every received goods item of a category with the value
// of its stock, rksl × cbj.
TEST_F(Stock, StatisticsAndFilters)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 3, money("12.5"), 2);
    addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 2, money("0.3333"), 3);
    // Has stock but no category, so the statistics leave it out.
    addGoods(db(), QStringLiteral("003"), QStringLiteral("无类别"), 4, money("1"), -1);
    addGoods(db(), QStringLiteral("004"), QStringLiteral("卖完了"), 1, money("2"), 2);
    // Brings the stock down to 0. The item stays listed with a value of 0, as it was received
    // once.
    sell(db(), QStringLiteral("004"), 1);
    // With a quantity of 0 addGoods writes no sprkinfo row, so this item counts as not received
    // and is missing below.
    addGoods(db(), QStringLiteral("005"), QStringLiteral("没进过"), 0, money("2"), 2);

    // The value is quantity times cost in ten-thousandths: 3 × 125000 = 375000 and 2 × 3333 =
    // 6666.
    EXPECT_EQ(rowsOf(db(), StockStatisticsStatement().sql),
              (QStringList{"001|可乐|69001|500ml|瓶|3|125000|375000|饮料", "002|雪碧|69002|500ml|瓶|2|3333|6666|零食",
                           "004|卖完了|69004|500ml|瓶|0|20000|0|饮料"}));
    // The filter fields are number, name, specification, category and whether to show only stock
    // above 0. An unknown category does not restrict the list.
    struct Case {
        const char *what;
        StockFilter filter;
        QStringList expected;
    } cases[] = {
        {"no filter", {}, {"001", "002", "004"}},
        {"above 0", {{}, {}, {}, {}, true}, {"001", "002"}},
        {"number part", {QStringLiteral("00"), {}, {}, {}, false}, {"001", "002", "004"}},
        {"name part", {{}, QStringLiteral(" 碧 ")}, {"002"}},
        {"specification", {{}, {}, QStringLiteral("1L")}, {}},
        {"category", {{}, {}, {}, QStringLiteral("饮料")}, {"001", "004"}},
        {"a category nobody has lists all", {{}, {}, {}, QStringLiteral("无此类")}, {"001", "002", "004"}},
        {"underscore is a character", {QStringLiteral("_")}, {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(listed(StockStatisticsStatement(db(), k.filter), "spid"), k.expected) << k.what;
}

TEST_F(Stock, CostCorrectionChangesOnlyTheCost)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 3, money("12.5"), 2);
    addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 2, money("12.5"), 2);
    const QPair<const char *, const char *> writes[] = {{"update", "kcxx"}, {"insert", "rzinfo"}};
    const auto before = snapshot(db());
    // The log shows the old cost formatted with two decimals, but the new one exactly as typed,
    // hence 12.50 beside 13.
    EXPECT_FALSE(CorrectCost(db(), {QStringLiteral("001"), money("13"), QStringLiteral("13")}, operatorName()));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
              QStringList{QStringLiteral("修改商品《可乐》的库存成本价，原成本价：12.50元，现成本价：13元")});
    // 3 × 130000 = 390000 for the corrected item, while the other keeps 2 × 125000 = 250000.
    EXPECT_EQ(listed(StockStatisticsStatement(), "kccb"), (QStringList{"390000", "250000"}));
    // Puts back the cost and removes the log row by hand. If the snapshot then matches, the
    // correction touched nothing else in those tables.
    runQuery(db(), QStringLiteral("update kcxx set cbj=125000 where bh='001'"));
    runQuery(db(), QStringLiteral("delete from rzinfo"));
    EXPECT_EQ(snapshot(db()), before);

    EXPECT_TRUE(CorrectCost(db(), {QStringLiteral("009"), money("1"), {}}, operatorName()));
    // A negative cost is turned down in the same way as an unknown number.
    EXPECT_TRUE(CorrectCost(db(), {QStringLiteral("001"), money("-1"), {}}, operatorName()));
    for (const auto &[event, table] : writes) {
        InjectedFailure failure(db(), QString::fromLatin1(event), QString::fromLatin1(table));
        EXPECT_THROW(CorrectCost(db(), {QStringLiteral("001"), money("14"), {}}, operatorName()), DbError);
    }
    EXPECT_EQ(snapshot(db()), before);
}

} // namespace stock_test
