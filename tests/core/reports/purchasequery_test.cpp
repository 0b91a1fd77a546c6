/*
 * Checks the purchase lists, their search and the printed view of a single document against a
 * small set of ledger rows. SetUp writes receipt and return lines to the ledger and their headers
 * to rkd and thd; the statements under test then read them back. The detail list gives one row per
 * ledger line and the summary one per product, while the document view joins a header with its
 * lines. The expected figures follow from the rows in SetUp, so a change there reaches every test.
 */
#include "core/reports/purchasequery.h"
#include "core/util/clock.h"
#include "queriesfixture.h"

namespace purchasequery_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

// Names and suppliers contain a quote, a percent sign and an underscore on purpose, so that
// searches show whether they are taken literally.
class PurchaseQuery : public zv::test::QueriesTest
{
protected:
    void SetUp() override
    {
        QueriesTest::SetUp();
        // Printed documents carry this time as Meo_PrintTime.
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        // The shop name set here is expected as Meo_Name on each document.
        runQuery(db(), QStringLiteral("update baseset set gs_name=?"), {QStringLiteral("好再来超市")});
        // RK1: two lines; TH1 returns part of it; RK2 a receipt of total 0; RK3 has no header row.
        addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-02-10"), QStringLiteral("甲供货商"),
                  QStringLiteral("S1"), QStringLiteral("大米"), 10, "5.5", QStringLiteral("10kg"),
                  QStringLiteral("690001"));
        addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-02-10"), QStringLiteral("甲供货商"),
                  QStringLiteral("S2"), QStringLiteral("面粉'特"), 4, "3", QStringLiteral("5kg"),
                  QStringLiteral("690002"));
        // A return is a ledger line with negative quantity: -10 at 5.5 makes -55.00, stored as
        // -550000.
        addLedger(QStringLiteral("tk"), QStringLiteral("TH1"), QStringLiteral("2024-02-12"), QStringLiteral("甲供货商"),
                  QStringLiteral("S1"), QStringLiteral("大米"), -10, "5.5", QStringLiteral("10kg"),
                  QStringLiteral("690001"));
        addLedger(QStringLiteral("rk"), QStringLiteral("RK2"), QStringLiteral("2024-02-13"), QStringLiteral("乙_商行"),
                  QStringLiteral("S3"), QStringLiteral("赠品100%"), 2, "0");
        addLedger(QStringLiteral("rk"), QStringLiteral("RK3"), QStringLiteral("2024-02-14"), QStringLiteral("乙_商行"),
                  QStringLiteral("S2"), QStringLiteral("面粉'特"), 1, "3", QStringLiteral("5kg"),
                  QStringLiteral("690002"));
        // Amounts are in ten-thousandths. 670000 is the total of the two RK1 lines, 55.00 + 12.00,
        // split into 500000 and 170000.
        runQuery(db(),
                 QStringLiteral("insert into rkd (rkid, ghs, fkfs, bz, czy, yfje, yf, wfje) values ('RK1', '甲供货商', "
                                "'现金', '首批', '系统管理员', 670000, 500000, 170000)"));
        runQuery(db(),
                 QStringLiteral("insert into rkd (rkid, ghs, fkfs, bz, czy, yfje, yf, wfje) values ('RK2', '乙_商行', "
                                "'挂账', '', '系统管理员', 0, 0, 0)"));
        // The header of a return holds positive amounts, although its ledger line is negative.
        runQuery(db(),
                 QStringLiteral("insert into thd (thid, ghs, tkfs, bz, czy, ytje, yt, wtje) values ('TH1', '甲供货商', "
                                "'现金', '受潮', '系统管理员', 550000, 200000, 350000)"));
        // Another kind of ledger row is never listed.
        runQuery(db(),
                 QStringLiteral("insert into spzhd (bj, djh, spid, sl, zje) values ('xx', 'X1', 'S1', 1, 10000)"));
    }
    // One number per row found, so a document with two lines appears twice.
    QStringList djh(const criteria::SqlText &s) { return column(s.sql, s.binds, QStringLiteral("djh")); }
};

} // namespace

TEST_F(PurchaseQuery, ListsNetReturnsAgainstReceipts)
{
    EXPECT_EQ(djh(PurchaseDetailStatement()), (QStringList{"RK1", "RK1", "TH1", "RK2", "RK3"}));
    // The return cancels the first line of RK1: 55.00 + 12.00 - 55.00 + 0 + 3.00 leaves 15.00, or
    // 150000.
    EXPECT_EQ(
        value(QStringLiteral("select sum(zje) from (") + PurchaseDetailStatement().sql + QLatin1Char(')')).toLongLong(),
        550000 + 120000 - 550000 + 0 + 30000);
    const criteria::SqlText summary = PurchaseSummaryStatement();
    // S1 nets to zero, 10 - 10, and is still listed. S2 adds up over two receipts: 4 + 1 pieces
    // and 12.00 + 3.00.
    EXPECT_EQ(
        rows(QStringLiteral("select spid, spmc, sl, zje from (") + summary.sql + QStringLiteral(") order by spid"),
             summary.binds),
        (QStringList{"S1|大米|0|0", "S2|面粉'特|5|150000", "S3|赠品100%|2|0"}));
}

TEST_F(PurchaseQuery, SearchBoxesAllMustMatch)
{
    struct Case {
        const char *name;
        // Boxes a case does not name keep their defaults; fuzzy is on by default, as the search
        // for part of a number shows.
        PurchaseSearch search;
        QStringList detail;
        QStringList summary; // spid of the summary rows, by spid
    };
    const QDate d10(2024, 2, 10), d12(2024, 2, 12), d13(2024, 2, 13);
    // The summary is narrowed by the dates and the product boxes, but not by supplier, document
    // type or document number: searching for 采购退货 still gives all three products. Both end dates
    // are included, and a reversed range finds nothing instead of being swapped.
    const Case cases[] = {
        {"nothing filled", {}, {"RK1", "RK1", "TH1", "RK2", "RK3"}, {"S1", "S2", "S3"}},
        {"dates alone, both ends", {.datesOn = true, .from = d10, .to = d12}, {"RK1", "RK1", "TH1"}, {"S1", "S2"}},
        {"end before start", {.datesOn = true, .from = d13, .to = d10}, {}, {}},
        {"number part", {.spid = "S"}, {"RK1", "RK1", "TH1", "RK2", "RK3"}, {"S1", "S2", "S3"}},
        {"number exact", {.fuzzy = false, .spid = "S"}, {}, {}},
        {"name with a quote", {.fuzzy = false, .spmc = "面粉'特"}, {"RK1", "RK3"}, {"S2"}},
        {"name with %", {.spmc = "100%"}, {"RK2"}, {"S3"}},
        {"barcode and specification", {.sptm = "6900", .spgg = "10kg"}, {"RK1", "TH1"}, {"S1"}},
        {"supplier with _", {.ghs = "_"}, {"RK2", "RK3"}, {"S1", "S2", "S3"}},
        {"return lines", {.djlx = "采购退货"}, {"TH1"}, {"S1", "S2", "S3"}},
        {"document part", {.djh = "RK"}, {"RK1", "RK1", "RK2", "RK3"}, {"S1", "S2", "S3"}},
        {"document exact", {.fuzzy = false, .djh = "RK1"}, {"RK1", "RK1"}, {"S1", "S2", "S3"}},
        {"document and dates", {.datesOn = true, .from = d12, .to = d13, .djh = "RK"}, {"RK2"}, {"S1", "S3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(djh(PurchaseDetailSearch(c.search)), c.detail);
        const criteria::SqlText s = PurchaseSummarySearch(c.search);
        QStringList spids = column(s.sql, s.binds, QStringLiteral("spid"));
        // Sorted here because only the set of products matters; the detail rows above are compared
        // in the order the search returns them.
        spids.sort();
        EXPECT_EQ(spids, c.summary);
    }
}

TEST_F(PurchaseQuery, DocumentViewPrintsTheWholeDocument)
{
    struct Case {
        const char *djh;
        bool isReturn, header;
        // Name of each print object and the text it must show.
        QMap<QString, QString> objects;
        int lines;
    };
    // Receipts and returns use different object names, some differing only in case, such as
    // Meo_ghs and Meo_Ghs. The sums come from the lines and not from the header: RK1 has 10 + 4 =
    // 14 pieces, and RK3 prints 3.00 with no header at all.
    const Case cases[] = {
        {"RK1",
         false,
         true,
         {{"Meo_Name", "好再来超市"},
          {"Meo_ghs", "甲供货商"},
          {"Meo_Rkdh", "RK1"},
          {"Meo_Hj", "陆拾柒元整"},
          {"Meo_Bz", "首批"},
          {"Meo_fkfs", "现金"},
          {"Meo_czy", "系统管理员"},
          {"Meo_yfje", "67.00"},
          {"Meo_yf", "50.00"},
          {"Meo_wfje", "17.00"},
          {"Meo_sumsl", "14"},
          {"Meo_sumzje", "67.00"},
          {"Meo_PrintTime", "2024-03-01 08:00:00"}},
         2},
        // A return states the refund as a positive amount; its lines stay negative.
        {"TH1",
         true,
         true,
         {{"Meo_Name", "好再来超市"},
          {"Meo_Ghs", "甲供货商"},
          {"Meo_Thdh", "TH1"},
          {"Meo_Hj", "伍拾伍元整"},
          {"Meo_Bz", "受潮"},
          {"Meo_tkfs", "现金"},
          {"Meo_czy", "系统管理员"},
          {"Meo_ytje", "55.00"},
          {"Meo_yt", "20.00"},
          {"Meo_wtje", "35.00"},
          {"Meo_sumsl", "-10"},
          {"Meo_sumzje", "-55.00"},
          {"Meo_PrintTime", "2024-03-01 08:00:00"}},
         1},
        {"RK2",
         false,
         true,
         {{"Meo_Name", "好再来超市"},
          {"Meo_ghs", "乙_商行"},
          {"Meo_Rkdh", "RK2"},
          {"Meo_Hj", "零元整"},
          {"Meo_Bz", ""},
          {"Meo_fkfs", "挂账"},
          {"Meo_czy", "系统管理员"},
          {"Meo_yfje", "0.00"},
          {"Meo_yf", "0.00"},
          {"Meo_wfje", "0.00"},
          {"Meo_sumsl", "2"},
          {"Meo_sumzje", "0.00"},
          {"Meo_PrintTime", "2024-03-01 08:00:00"}},
         1},
        // No header row: its texts empty, its figures zero; lines and capitals still print.
        {"RK3",
         false,
         false,
         {{"Meo_Name", "好再来超市"},
          {"Meo_ghs", ""},
          {"Meo_Rkdh", ""},
          {"Meo_Hj", "叁元整"},
          {"Meo_Bz", ""},
          {"Meo_fkfs", ""},
          {"Meo_czy", ""},
          {"Meo_yfje", "0.00"},
          {"Meo_yf", "0.00"},
          {"Meo_wfje", "0.00"},
          {"Meo_sumsl", "1"},
          {"Meo_sumzje", "3.00"},
          {"Meo_PrintTime", "2024-03-01 08:00:00"}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.djh);
        const PurchaseDocument d = LoadPurchaseDocument(db(), QString::fromLatin1(c.djh));
        // RK3 counts as a receipt although it has no header, so the kind does not depend on
        // finding one.
        EXPECT_EQ(d.isReturn, c.isReturn);
        EXPECT_EQ(d.headerFound, c.header);
        // Compares the whole map, so an object too many fails as well as one that is absent.
        EXPECT_EQ(d.form.objects, c.objects);
        EXPECT_EQ(d.form.lines.size(), c.lines);
    }
    const PurchaseDocument back = LoadPurchaseDocument(db(), QStringLiteral("TH1"));
    // Quantities print as plain numbers and money with two decimals. The sign stays on quantity
    // and amount, while the unit price is positive.
    EXPECT_EQ(back.form.lines.value(0).value("sl"), QStringLiteral("-10"));
    EXPECT_EQ(back.form.lines.value(0).value("zje"), QStringLiteral("-55.00"));
    EXPECT_EQ(back.form.lines.value(0).value("dj"), QStringLiteral("5.50"));
    // The second line of RK1, so this also checks that lines keep their ledger order.
    const PurchaseDocument rk = LoadPurchaseDocument(db(), QStringLiteral("RK1"));
    EXPECT_EQ(rk.form.lines.value(1).value("spmc"), QStringLiteral("面粉'特"));
    // A receipt line gives its unit price as jhj, where the return line above uses dj.
    EXPECT_EQ(rk.form.lines.value(1).value("jhj"), QStringLiteral("3.00"));
    EXPECT_EQ(rk.form.lines.value(1).value("zk"), QStringLiteral("1"));
}

} // namespace purchasequery_test
