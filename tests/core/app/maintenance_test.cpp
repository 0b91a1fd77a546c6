/*
 * Exercises ClearSelectedData and CompactDatabases against database files seeded for each test,
 * judging them by what the tables hold afterwards. The clearing tests put rows just before, at and
 * just after the ends of March 2024, run the clearing, then compare the remaining keys from
 * keysOf() and whole-table listings from snapshot(). The compaction tests first fill and thin out
 * two tables, then check file size, contents and a still working connection. Both groups also
 * force a failure part way and expect the data as it was before. The fixed clock is shared state:
 * the clearing fixture sets it outside the tested ranges, and one test moves it into the range on
 * purpose.
 */
#include "core/app/maintenance.h"
#include "core/app/schema_tables.h"
#include "core/reports/purchasesums.h"
#include "core/reports/summaries.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace maintenance_test
{

using namespace zv;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// Joins the main and the pending table names, so that snapshot() covers both groups and a change
// in either shows up in a comparison.
QStringList allTables()
{
    QStringList t = schema::mainTableNames();
    t << schema::pendingTableNames();
    return t;
}

// Reads each table completely into a list of rows in rowid order. Two snapshots are therefore
// equal only if the tables hold the same rows in the same order, and a newly appended row normally
// comes last, which NoBoxTickedStillWritesTheLogRow relies on.
QMap<QString, QStringList> snapshot(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out;
    for (const QString &t : allTables())
        out[t] = rowsOf(db, QStringLiteral("select * from %1 order by rowid").arg(t));
    return out;
}

// The column that names each seeded row in the expectations below.
const QMap<QString, QString> &keyColumns()
{
    // Line tables need a composite key because one document can have several lines. The coalesce()
    // is for lines still being entered: their document number is NULL, and in SQL NULL || ':' ||
    // spid is NULL, so without the fallback to the _bak column they would have no readable key.
    static const QMap<QString, QString> keys{
        {QStringLiteral("jifen"), QStringLiteral("jfid")},
        {QStringLiteral("hyjfinfo"), QStringLiteral("jfid")},
        {QStringLiteral("xfxx"), QStringLiteral("xfid")},
        {QStringLiteral("xfsp"), QStringLiteral("xfid || ':' || spid")},
        {QStringLiteral("chongzhi"), QStringLiteral("czid")},
        {QStringLiteral("szjl"), QStringLiteral("szid")},
        {QStringLiteral("rkd"), QStringLiteral("rkid")},
        {QStringLiteral("rkinfo"), QStringLiteral("coalesce(rkid, rkid_bak) || ':' || spid")},
        {QStringLiteral("thd"), QStringLiteral("thid")},
        {QStringLiteral("thinfo"), QStringLiteral("coalesce(thid, thid_bak) || ':' || spid")},
        {QStringLiteral("spzhd"), QStringLiteral("djh || ':' || spid")},
        {QStringLiteral("rzinfo"), QStringLiteral("rzsx")},
        {QStringLiteral("dhsp"), QStringLiteral("spid")},
        {QStringLiteral("hyxx"), QStringLiteral("hykh")},
        {QStringLiteral("ghsyfkinfo"), QStringLiteral("fkid")},
        {QStringLiteral("ghsytkinfo"), QStringLiteral("tkid")},
        {QStringLiteral("ghsyfyt"), QStringLiteral("ghs")},
        {QStringLiteral("ghsxx"), QStringLiteral("ghsmc")},
        {QStringLiteral("kcxx"), QStringLiteral("bh")},
        {QStringLiteral("sprkinfo"), QStringLiteral("spid")},
        {QStringLiteral("hyfz"), QStringLiteral("fz_name")},
        {QStringLiteral("sjtx"), QStringLiteral("txnr")},
        {QStringLiteral("hyjb"), QStringLiteral("hyjb")},
        {QStringLiteral("splb"), QStringLiteral("lb_name")},
    };
    return keys;
}

// Lists the keys left in a table in sorted order, keeping duplicates, so a row present twice also
// fails a comparison. The table must have an entry in keyColumns(); otherwise the column comes
// back empty and the select is not valid SQL.
QStringList keysOf(const QSqlDatabase &db, const QString &table)
{
    QStringList keys;
    QSqlQuery q = runQuery(db, QStringLiteral("select %1 from %2").arg(keyColumns().value(table), table));
    while (q.next())
        keys << q.value(0).toString();
    keys.sort();
    return keys;
}

// Takes its list by value so that constants and literals can be passed. Expectations go through it
// because keysOf() sorts by plain string order, which need not be the order in which a test names
// its rows.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Range of every dated box in the tests: the whole of March 2024.
const QDate From(2024, 3, 1);
const QDate To(2024, 3, 31);
// Moments and dates on both sides of each end of that range.
const QString BeforeMoment = QStringLiteral("2024-02-29 23:59:59");
// The moments are fixed-width text, so string order is time order. BeforeMoment and FirstMoment
// lie one second apart, as do LastMoment and AfterMoment, which makes a bound that is off by one
// second, or that drops the last day's hours, visible.
const QString FirstMoment = QStringLiteral("2024-03-01 00:00:00");
const QString MidMoment = QStringLiteral("2024-03-15 12:30:00");
const QString LastMoment = QStringLiteral("2024-03-31 23:59:59");
const QString AfterMoment = QStringLiteral("2024-04-01 00:00:00");
const QString BeforeDate = QStringLiteral("2024-02-29");
const QString FirstDate = QStringLiteral("2024-03-01");
const QString LastDate = QStringLiteral("2024-03-31");
const QString AfterDate = QStringLiteral("2024-04-01");
// The text by which the tests recognise the row ClearSelectedData writes to rzinfo. The seeded log
// rows start with "log " instead, so the two cannot be confused.
const QString LogSentence = QStringLiteral("操作了数据初始化");

} // namespace

// ---- data initialisation ----

class DataClear : public DbTest
{
protected:
    // The base fixture must come first because seed() writes through db(). Tests get a populated
    // database and need only choose a request.
    void SetUp() override
    {
        DbTest::SetUp();
        // Outside every range, so that only the log box can touch its row.
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(10, 0, 0)));
        seed();
    }

    void exec(const QString &sql, std::initializer_list<QVariant> values = {}) { runQuery(db(), sql, values); }

    // Fills the tables so that each box has something to delete and, where it keeps rows,
    // something to keep. Dated tables get rows inside and outside March 2024. The expectations in
    // the tests name these keys literally, so a row added or renamed here must be followed there.
    void seed()
    {
        const QStringList moments{BeforeMoment, FirstMoment, MidMoment, LastMoment, AfterMoment};
        // In these four tables the moment itself is the key and no other date is stored, so the
        // range has to be applied to the key column. Of the five rows, the three from FirstMoment
        // to LastMoment fall inside March.
        for (const QString &m : moments) {
            exec(QStringLiteral("insert into jifen (jfid, hykh, spid, sl, zjf) values (?, '1001', 'G1', 1, 10)"), {m});
            exec(QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh) values (?, '消费', 10, '1001')"), {m});
            exec(QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje) values (?, '1001', 1000000, 1000000)"),
                 {m});
            exec(QStringLiteral("insert into szjl (szid, szxm, szlx, srje) values (?, '会员卡工本费', '收入', 100000)"),
                 {m});
        }
        // Bills: before, at both ends, after; each with two lines.
        const QList<QPair<QString, QString>> bills{{QStringLiteral("XF-B"), BeforeMoment},
                                                   {QStringLiteral("XF-F"), FirstMoment},
                                                   {QStringLiteral("XF-L"), LastMoment},
                                                   {QStringLiteral("XF-A"), AfterMoment}};
        // Unlike the rows above, a bill's number says nothing about its date; the date is in xfrq,
        // repeated on each line. Clearing March must take XF-F and XF-L with their four lines and
        // leave XF-B and XF-A with theirs.
        for (const auto &[id, moment] : bills) {
            exec(QStringLiteral("insert into xfxx (xfid, hykh, xfje, xfrq) values (?, '1001', 100000, ?)"),
                 {id, moment});
            for (const char *g : {"G1", "G2"})
                exec(QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, sl) values (?, ?, '1001', ?, 1)"),
                     {id, moment, QString::fromLatin1(g)});
        }
        // Purchase receipts and returns with their lines and ledger rows.
        const QList<QPair<QString, QString>> docs{{QStringLiteral("B"), BeforeDate},
                                                  {QStringLiteral("F"), FirstDate},
                                                  {QStringLiteral("L"), LastDate},
                                                  {QStringLiteral("A"), AfterDate}};
        // These documents are dated by day, without a time. Each tag yields a receipt and a
        // return, with one line and one ledger row apiece, so spzhd gets eight rows. Receipts
        // ('rk') and returns ('tk') share that ledger and the same dates, which shows whether
        // clearing one kind leaves the other's entries alone.
        for (const auto &[tag, date] : docs) {
            const QString rk = QStringLiteral("RK-") + tag;
            const QString th = QStringLiteral("TH-") + tag;
            exec(QStringLiteral("insert into rkd (rkid, ghs, rkrq) values (?, '甲供货商', ?)"), {rk, date});
            exec(QStringLiteral("insert into rkinfo (rkid, rkrq, spid, sl) values (?, ?, 'G1', 5)"), {rk, date});
            exec(QStringLiteral(
                     "insert into spzhd (bj, djh, djlx, kdrq, spid, sl) values ('rk', ?, '入库', ?, 'G1', 5)"),
                 {rk, date});
            exec(QStringLiteral("insert into thd (thid, ghs, thrq) values (?, '甲供货商', ?)"), {th, date});
            exec(QStringLiteral("insert into thinfo (thid, thrq, spid, sl) values (?, ?, 'G1', 1)"), {th, date});
            exec(QStringLiteral(
                     "insert into spzhd (bj, djh, djlx, kdrq, spid, sl) values ('tk', ?, '退货', ?, 'G1', -1)"),
                 {th, date});
        }
        // Lines still being entered carry no document number yet.
        exec(QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, sl) values (NULL, 'RK-P-PC1', 'G9', 1)"));
        // Neither this line nor the one before has a date either. A comparison with NULL is not
        // true in SQL, so a date range does not match them, and the expectations count on both
        // staying: RK-P-PC1:G9 and TH-P-PC1:G9.
        exec(QStringLiteral("insert into thinfo (thid, thid_bak, spid, sl) values (NULL, 'TH-P-PC1', 'G9', 1)"));
        // Log rows by day.
        for (const QString &d : {BeforeDate, FirstDate, LastDate, AfterDate})
            exec(QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, 'a', ?)"),
                 {d + QStringLiteral(" 08:00:00"), d, QStringLiteral("log ") + d});

        // Whole tables, with the seed rows the steps keep.
        exec(QStringLiteral("insert into dhsp (spid, spmc, dhjf) values ('D1', '雨伞', 100)"));
        // Three members for three outcomes: 1001 is an ordinary one and goes, 1002 stays because
        // of its name, and 1003 has no name and must go too. A bare "hyxm <> ..." condition would
        // miss 1003, since comparing NULL does not yield true.
        exec(QStringLiteral("insert into hyxx (hykh, hyxm) values ('1001', '张三')"));
        exec(QStringLiteral("insert into hyxx (hykh, hyxm) values ('1002', '无卡客户')"));
        exec(QStringLiteral("insert into hyxx (hykh, hyxm) values ('1003', NULL)"));
        exec(QStringLiteral("insert into ghsxx (id, ghsmc) values (1, '甲供货商')"));
        exec(QStringLiteral("insert into ghsyfyt (ghs, yfje) values ('甲供货商', 500000)"));
        exec(QStringLiteral("insert into ghsyfkinfo (fkid, ghs, fkje) values ('FK1', '甲供货商', 100000)"));
        exec(QStringLiteral("insert into ghsytkinfo (tkid, ghs, tkje) values ('TK1', '甲供货商', 10000)"));
        exec(QStringLiteral("insert into kcxx (bh, spmc, kcsl) values ('G1', '可乐', 20)"));
        exec(QStringLiteral("insert into sprkinfo (spid, spmc, rksl) values ('G1', '可乐', 20)"));
        // Hangs under pid 1, as the category 饮料 does below. The root group and root category that
        // must survive are not inserted here; they are expected to be in the database already.
        exec(QStringLiteral("insert into hyfz (id, fz_name, pid) values (2, '老顾客', 1)"));
        exec(QStringLiteral("insert into sjtx (hykh, txnr) values ('1001', '生日')"));
        exec(QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 9000)"));
        exec(QStringLiteral("insert into splb (id, pid, lb_name) values (2, 1, '饮料')"));
        // Scratch lines, which no box touches.
        exec(QStringLiteral("insert into templssp (spid, sl) values ('G1', 1)"));
        exec(QStringLiteral("insert into tempxfsp (spid, sl, xfid_bak) values ('G1', 1, 'XF-P-PC1')"));
    }

    // Replaces the data module by a fresh, seeded pair of files in a folder of its own.
    void freshSeededDatabase(int n)
    {
        // The old module is released before the new one is built, so the two do not exist side by
        // side. Since exec() asks db() anew for each statement, seed() then writes to the new
        // files. The number n must differ between calls of one test, or a folder already in use
        // would be opened again.
        m_dm.reset();
        m_dm = std::make_unique<TDM>(QDir(folder()).filePath(QStringLiteral("case%1").arg(n)));
        seed();
    }

    // Ticks a single box but gives March to each dated one, so a range on an unticked box must
    // have no effect. The loop casts 0 to DatedClearItemCount - 1 to ClearItem and thus needs the
    // dated boxes to come first in that enumeration.
    DataClearRequest only(ClearItem item) const
    {
        DataClearRequest r;
        r.tick(item);
        for (int i = 0; i < DatedClearItemCount; ++i)
            r.setRange(static_cast<ClearItem>(i), From, To);
        return r;
    }
};

// Runs each box on a fresh database and checks both directions: the tables it clears hold exactly
// the listed keys, and the others are unchanged. Log and sum tables are checked separately because
// a run may rightly change them.
TEST_F(DataClear, EachBoxAloneDeletesExactlyItsRows)
{
    struct Case {
        ClearItem item;
        // Rows left afterwards in the tables the box clears; every other table is unchanged.
        QMap<QString, QStringList> left;
    };
    const QStringList outsideMoments{BeforeMoment, AfterMoment};
    // An empty list means the table must end up empty. For spzhd the receipts case keeps TH-F and
    // TH-L and the returns case keeps RK-F and RK-L, although all four are dated in March: the
    // kind of document decides along with the date.
    const Case cases[] = {
        {ClearItem::PointsRedemption, {{QStringLiteral("jifen"), outsideMoments}}},
        {ClearItem::PointsChanges, {{QStringLiteral("hyjfinfo"), outsideMoments}}},
        {ClearItem::Consumption,
         {{QStringLiteral("xfxx"), {QStringLiteral("XF-A"), QStringLiteral("XF-B")}},
          {QStringLiteral("xfsp"),
           {QStringLiteral("XF-A:G1"), QStringLiteral("XF-A:G2"), QStringLiteral("XF-B:G1"),
            QStringLiteral("XF-B:G2")}}}},
        {ClearItem::Recharges, {{QStringLiteral("chongzhi"), outsideMoments}}},
        {ClearItem::IncomeExpense, {{QStringLiteral("szjl"), outsideMoments}}},
        {ClearItem::PurchaseReceipts,
         {{QStringLiteral("rkd"), {QStringLiteral("RK-A"), QStringLiteral("RK-B")}},
          {QStringLiteral("rkinfo"),
           {QStringLiteral("RK-A:G1"), QStringLiteral("RK-B:G1"), QStringLiteral("RK-P-PC1:G9")}},
          {QStringLiteral("spzhd"),
           {QStringLiteral("RK-A:G1"), QStringLiteral("RK-B:G1"), QStringLiteral("TH-A:G1"), QStringLiteral("TH-B:G1"),
            QStringLiteral("TH-F:G1"), QStringLiteral("TH-L:G1")}}}},
        {ClearItem::PurchaseReturns,
         {{QStringLiteral("thd"), {QStringLiteral("TH-A"), QStringLiteral("TH-B")}},
          {QStringLiteral("thinfo"),
           {QStringLiteral("TH-A:G1"), QStringLiteral("TH-B:G1"), QStringLiteral("TH-P-PC1:G9")}},
          {QStringLiteral("spzhd"),
           {QStringLiteral("RK-A:G1"), QStringLiteral("RK-B:G1"), QStringLiteral("RK-F:G1"), QStringLiteral("RK-L:G1"),
            QStringLiteral("TH-A:G1"), QStringLiteral("TH-B:G1")}}}},
        {ClearItem::SystemLog,
         {{QStringLiteral("rzinfo"),
           {QStringLiteral("log 2024-02-29"), QStringLiteral("log 2024-04-01"), LogSentence}}}},
        {ClearItem::Gifts, {{QStringLiteral("dhsp"), {}}}},
        {ClearItem::Members, {{QStringLiteral("hyxx"), {texts::WalkInCard, QStringLiteral("1002")}}}},
        {ClearItem::Suppliers,
         {{QStringLiteral("ghsyfkinfo"), {}},
          {QStringLiteral("ghsytkinfo"), {}},
          {QStringLiteral("ghsyfyt"), {}},
          {QStringLiteral("ghsxx"), {}}}},
        {ClearItem::Goods, {{QStringLiteral("kcxx"), {}}, {QStringLiteral("sprkinfo"), {}}}},
        {ClearItem::MemberGroups, {{QStringLiteral("hyfz"), {texts::RootMemberGroup}}}},
        {ClearItem::Reminders, {{QStringLiteral("sjtx"), {}}}},
        {ClearItem::MemberLevels, {{QStringLiteral("hyjb"), {texts::WalkInName}}}},
        {ClearItem::GoodsCategories, {{QStringLiteral("splb"), {texts::RootCategory}}}},
    };
    // Fails when a box is added to ClearItem without a case here, so that a new box cannot go
    // untested.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(ClearItemCount));

    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        // Without a new database the deletions of earlier cases would add up, and tables would
        // already be empty when their own box came round.
        freshSeededDatabase(++n);
        const QMap<QString, QStringList> before = snapshot(db());
        ClearSelectedData(db(), only(c.item), operatorName());

        for (auto it = c.left.cbegin(); it != c.left.cend(); ++it)
            EXPECT_EQ(keysOf(db(), it.key()), sorted(it.value())) << it.key().toStdString();
        const QMap<QString, QStringList> after = snapshot(db());
        for (const QString &t : allTables()) {
            // The log gains a row on each run, so it cannot equal its earlier listing; it is
            // compared by keys below.
            if (c.left.contains(t) || t == QLatin1String("rzinfo"))
                continue;
            // The sums kept per key follow their rows; they must still equal them.
            if (reports::summaryTableNames().contains(t) || t == reports::PurchaseSumsTable())
                continue;
            EXPECT_EQ(after.value(t), before.value(t)) << t.toStdString();
        }
        // Stands in for the comparison skipped above: the kept sums must agree with the rows that
        // remain, whichever box was cleared.
        EXPECT_EQ(reports::SummaryMismatches(db()), QStringList());
        EXPECT_TRUE(reports::PurchaseSumsMatch(db()));
        if (!c.left.contains(QStringLiteral("rzinfo"))) {
            // The four seeded log rows remain although March is set as the log's range too,
            // because that box is not ticked. Just the run's own row is added.
            EXPECT_EQ(keysOf(db(), QStringLiteral("rzinfo")),
                      sorted({QStringLiteral("log 2024-02-29"), QStringLiteral("log 2024-03-01"),
                              QStringLiteral("log 2024-03-31"), QStringLiteral("log 2024-04-01"), LogSentence}));
        }
    }
}

// An empty request deletes nothing, yet the run itself is logged with the fixed clock's moment and
// day and the operator's name.
TEST_F(DataClear, NoBoxTickedStillWritesTheLogRow)
{
    const QMap<QString, QStringList> before = snapshot(db());
    ClearSelectedData(db(), DataClearRequest{}, operatorName());
    QMap<QString, QStringList> after = snapshot(db());
    QSqlQuery q = runQuery(db(), QStringLiteral("select rzsj, sj_date, czy from rzinfo where rzsx=?"), {LogSentence});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-06-01 10:00:00"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-06-01"));
    EXPECT_EQ(q.value(2).toString(), texts::Administrator);
    // Exactly one log row may be written per run.
    EXPECT_FALSE(q.next());
    // Takes the new log row off again, relying on the rowid order of snapshot(); what is left must
    // match the earlier state in each table.
    after[QStringLiteral("rzinfo")].removeLast();
    EXPECT_EQ(after, before);
}

TEST_F(DataClear, LogRowSurvivesItsOwnLogClearing)
{
    // Puts the run's own log row on the last day of the cleared range. If the row were written
    // before the log is cleared, it would be deleted with the others.
    Clock::setFixed(QDateTime(To, QTime(18, 0, 0)));
    ClearSelectedData(db(), only(ClearItem::SystemLog), operatorName());
    // Today's earlier row went with the range; the initialisation's own row is written after.
    EXPECT_EQ(keysOf(db(), QStringLiteral("rzinfo")),
              sorted({QStringLiteral("log 2024-02-29"), QStringLiteral("log 2024-04-01"), LogSentence}));
    EXPECT_EQ(value(QStringLiteral("select sj_date from rzinfo where rzsx=?"), {LogSentence}).toString(), LastDate);
}

TEST_F(DataClear, RangeEndsAreWholeDays)
{
    // A one-day range takes that day's first and last second and nothing else.
    DataClearRequest r;
    r.tick(ClearItem::Recharges);
    // From and to are the same day, which must still cover it from 00:00:00 to 23:59:59. Only the
    // row at LastMoment, 2024-03-31 23:59:59, falls inside; AfterMoment is one second too late.
    r.setRange(ClearItem::Recharges, To, To);
    ClearSelectedData(db(), r, operatorName());
    EXPECT_EQ(keysOf(db(), QStringLiteral("chongzhi")), sorted({BeforeMoment, FirstMoment, MidMoment, AfterMoment}));

    // A range whose end lies before its start deletes nothing.
    r.setRange(ClearItem::Recharges, To, From);
    ClearSelectedData(db(), r, operatorName());
    // Five rows were seeded and the one-day run took one, so four must still be there.
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 4);
}

// A range of several months goes a month at a time, the bar moving after
// each: no row at the seams between months is left, none outside is taken.
TEST_F(DataClear, ARangeOfMonthsGoesWholeAndTheBarMovesByMonth)
{
    // Pieces from the 31st: Jan 31 to Feb 28, Feb 29 to Mar 28, Mar 29 to Apr 1.
    const QDate from(2024, 1, 31), to(2024, 4, 1);
    DataClearRequest r;
    for (ClearItem item : {ClearItem::Consumption, ClearItem::Recharges, ClearItem::PurchaseReceipts}) {
        r.tick(item);
        r.setRange(item, from, to);
    }
    QList<int> seen;
    ClearSelectedData(db(), r, operatorName(), [&](int p) { seen << p; });

    // The range covers each of the seeded dates, so the tables must be empty. Only the receipt
    // line without number or date remains in rkinfo.
    EXPECT_EQ(keysOf(db(), QStringLiteral("xfxx")), QStringList{});
    EXPECT_EQ(keysOf(db(), QStringLiteral("xfsp")), QStringList{});
    EXPECT_EQ(keysOf(db(), QStringLiteral("chongzhi")), QStringList{});
    EXPECT_EQ(keysOf(db(), QStringLiteral("rkd")), QStringList{});
    EXPECT_EQ(keysOf(db(), QStringLiteral("rkinfo")), QStringList{QStringLiteral("RK-P-PC1:G9")});
    EXPECT_EQ(reports::SummaryMismatches(db()), QStringList());
    // Three pieces of two, one and three statements, then the whole.
    EXPECT_EQ(seen.size(), 3 * 2 + 3 * 1 + 3 * 3 + 1);
    // Equal neighbours are allowed, as percentages are whole numbers; the bar just must not go
    // back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), 100);

    // Outside the range nothing goes.
    exec(QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-01-30 23:59:59', '1001', 1)"));
    // One second past the last day, as the row before is one second ahead of the first. Both are
    // inserted after the first run, which has emptied the table, so the second run must find
    // nothing to take.
    exec(QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-04-02 00:00:00', '1001', 1)"));
    ClearSelectedData(db(), r, operatorName());
    EXPECT_EQ(keysOf(db(), QStringLiteral("chongzhi")),
              sorted({QStringLiteral("2024-01-30 23:59:59"), QStringLiteral("2024-04-02 00:00:00")}));
}

// Makes one statement fail at a time, early, midway and late in the run, and expects the same
// database as before. This covers the deletions that had already succeeded and the log row as
// well.
TEST_F(DataClear, FailureAtAnyStepLeavesEveryRow)
{
    struct Case {
        const char *trigger; // where the injected failure fires
        QString message;     // the step's message; empty: a failure outside the steps
    };
    const Case cases[] = {
        {"BEFORE DELETE ON main.jifen", QStringLiteral("会员积分兑换数据清除失败！")},
        {"BEFORE DELETE ON main.xfxx", QStringLiteral("会员消费数据清除失败！")},
        {"BEFORE DELETE ON main.szjl", QStringLiteral("收支金额数据清除失败！")},
        {"BEFORE DELETE ON main.spzhd", QStringLiteral("采购入库数据清除失败！")},
        {"BEFORE DELETE ON main.thd", QStringLiteral("采购退货数据清除失败！")},
        {"BEFORE DELETE ON main.rzinfo", QStringLiteral("系统日志数据清除失败！")},
        {"BEFORE DELETE ON main.ghsytkinfo", QStringLiteral("供货商退款表（ghsytkinfo）数据清除失败！")},
        {"BEFORE DELETE ON main.ghsxx", QStringLiteral("供货商信息资料（ghsxx）数据清除失败！")},
        {"BEFORE DELETE ON main.sprkinfo", QStringLiteral("商品综合资料表（sprkinfo）数据清除失败！")},
        {"BEFORE DELETE ON main.splb", QStringLiteral("商品类别数据清除失败！")},
        {"BEFORE INSERT ON main.rzinfo", QString()},
    };
    DataClearRequest all = only(ClearItem::PointsRedemption);
    // Ticks the remaining boxes directly; the ranges are already set by only(). With everything
    // ticked, steps ahead of the failing one have really deleted rows that must come back.
    all.ticked.fill(true);

    const QMap<QString, QStringList> before = snapshot(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trigger);
        // A temporary trigger belongs to this connection and leaves the stored schema alone. It
        // fires per row, so the seed must give each of these tables a row to delete. RAISE(ABORT)
        // undoes just the failing statement and keeps the transaction open, so the earlier steps
        // are restored only if ClearSelectedData rolls back. As spzhd is cleared for receipts and
        // for returns, the message expected there also fixes that receipts come first.
        execSql(db(),
                QStringLiteral("CREATE TEMP TRIGGER injected %1 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                    .arg(QString::fromLatin1(c.trigger)));
        try {
            ClearSelectedData(db(), all, operatorName());
            ADD_FAILURE() << "no failure";
        } catch (const DataClearStepFailed &e) {
            // The step's own message names the box or table for the user, while detail() must
            // still carry the database's error text.
            EXPECT_EQ(e.text(), c.message);
            EXPECT_TRUE(e.detail().contains(QStringLiteral("injected failure")));
        } catch (const DbError &e) {
            // Reached for the failing insert of the log row, which belongs to no box and so has no
            // step message. A deletion that ends up here instead has lost its message and fails
            // the check.
            EXPECT_TRUE(c.message.isEmpty());
            EXPECT_TRUE(e.text().contains(QStringLiteral("injected failure")));
        }
        // Must go before the next case, which creates a trigger of the same name.
        execSql(db(), QStringLiteral("DROP TRIGGER temp.injected"));
        EXPECT_EQ(snapshot(db()), before);
    }
    // Nothing stays open: the next run goes through.
    ClearSelectedData(db(), all, operatorName());
    EXPECT_EQ(keysOf(db(), QStringLiteral("hyxx")), sorted({texts::WalkInCard, QStringLiteral("1002")}));
}

TEST_F(DataClear, ProgressRisesToTheWhole)
{
    DataClearRequest r = only(ClearItem::Gifts);
    r.tick(ClearItem::Reminders);
    QList<int> seen;
    ClearSelectedData(db(), r, operatorName(), [&](int p) { seen << p; });
    // Two single-statement boxes plus the closing step make three parts, rounded down: 100/3 is
    // 33, 200/3 is 66, and the end is exactly 100.
    EXPECT_EQ(seen, (QList<int>{33, 66, 100}));
}

// ---- compaction ----

class Compaction : public DbTest
{
protected:
    // Builds a database with much unused space: 3000 long rows in each of two tables, of which
    // about nine in ten are then deleted. SQLite keeps the freed pages in the file for reuse, so
    // there is something for compaction to give back.
    void SetUp() override
    {
        DbTest::SetUp();
        // One transaction for the 6000 inserts; committing them one by one would make the setup
        // far slower.
        Transaction tx(db());
        for (int i = 0; i < 3000; ++i) {
            // The running number makes each text different, so rows that were lost, swapped or
            // doubled by the compaction show up in the snapshot.
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                     {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-01-01"), QStringLiteral("a"),
                      QStringLiteral("行%1").arg(i) + QString(300, QLatin1Char('x'))});
            runQuery(db(), QStringLiteral("insert into templssp (spid, spmc, sl) values (?, ?, 1)"),
                     {QStringLiteral("G%1").arg(i), QString(200, QLatin1Char('y'))});
        }
        tx.commit();
        runQuery(db(), QStringLiteral("delete from rzinfo where id % 10 <> 0"));
        runQuery(db(), QStringLiteral("delete from templssp where ID % 10 <> 0"));
        // Moves the write-ahead log into the main file and empties the log. Otherwise part of the
        // data would still sit in the log and the size measured for the main file would be too
        // small.
        execSql(db(), QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    }

    // Checks that a compaction, finished or broken off, left the connection open, the rows as they
    // were, the file intact and the database writable. The row inserted as a write test is deleted
    // again, so the helper can be called repeatedly with the same snapshot.
    void expectWholeAndUsable(const QMap<QString, QStringList> &before)
    {
        ASSERT_TRUE(dm().isConnected());
        EXPECT_EQ(snapshot(db()), before);
        EXPECT_EQ(value(QStringLiteral("PRAGMA main.integrity_check")).toString(), QStringLiteral("ok"));
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('C1', '压缩后')"));
        runQuery(db(), QStringLiteral("delete from hyxx where hykh='C1'"));
    }
};

TEST_F(Compaction, ShrinksTheFileAndKeepsEveryRow)
{
    const qint64 mainBefore = QFileInfo(dm().mainPath()).size();
    const QMap<QString, QStringList> before = snapshot(db());
    CompactDatabases(dm());
    expectWholeAndUsable(before);
    // Half is a loose bound: with about nine tenths of the bulk rows gone, the file should shrink
    // far more, and the schema and fixed rows leave room for overhead.
    EXPECT_LT(QFileInfo(dm().mainPath()).size(), mainBefore / 2);
    // The compacted database must be back in write-ahead mode, whatever journal mode was used on
    // the way.
    EXPECT_EQ(value(QStringLiteral("PRAGMA main.journal_mode")).toString(), QStringLiteral("wal"));
}

TEST_F(Compaction, FailureAtAnyPointLeavesTheFilesWholeAndTheConnectionUsable)
{
    // Two runs: the first compacts, the second counts the checks of a run on that layout.
    CompactDatabases(dm());
    int checks = 0;
    // The callback is asked at each check whether to go on; returning true throughout lets the run
    // finish while counting the checks.
    CompactDatabases(dm(), [&] {
        ++checks;
        return true;
    });
    // Keeps the three stopping points below apart and inside the run: with 9 checks they would be
    // 1, 4 and 8.
    ASSERT_GT(checks, 8);

    const QMap<QString, QStringList> before = snapshot(db());
    // Early, in the middle and late in the compaction.
    for (int stopAt : {1, checks / 2, checks - 1}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        // The callback returns true until call number stopAt and false from then on, so stopAt = 1
        // refuses at the very first check. A refusal must surface as a DbError.
        EXPECT_THROW(CompactDatabases(dm(), [&] { return ++calls < stopAt; }), DbError);
        // Each later stop starts from the state the previous one left, so the same snapshot has to
        // hold after all three.
        expectWholeAndUsable(before);
    }
}

} // namespace maintenance_test
