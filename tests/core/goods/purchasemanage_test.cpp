/*
 * Tests the deletion of stored receipts and returns, and the statements that list and search them.
 * Documents are booked straight into the test database, stock and cost are altered where a case
 * needs it, and after the deletion the tables are compared with a snapshot taken earlier. A
 * deletion answers with an empty optional on success, with a refusal for a receipt number nobody
 * has, and with a DbError when a write fails. The cost rule is checked alone first, then through
 * whole deletions, which apply it line by line.
 */
#include "core/goods/purchasemanage.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "dbfixture.h"
#include "storeddocs.h"

namespace purchasemanage_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::rowsOf;

namespace
{

// Fixture with two suppliers and a fixed clock. Goods are left to the tests, since each needs its
// own stock and cost.
class StoredDocuments : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The expected log row carries exactly this time.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        addSupplier(db(), QStringLiteral("甲"));
        addSupplier(db(), QStringLiteral("乙"));
    }
    // Reads one column of a goods record as text. A column name cannot be bound as a parameter, so
    // it is put into the statement; callers pass literals.
    QString goods(const QString &bh, const char *field) const
    {
        return value(QStringLiteral("select %1 from kcxx where bh=?").arg(QString::fromLatin1(field)), {bh}).toString();
    }
    // The second stock count, kept in a table of its own. It outlives the goods record, which some
    // cases delete.
    qint64 rksl(const QString &bh) const
    {
        return value(QStringLiteral("select rksl from sprkinfo where spid=?"), {bh}).toLongLong();
    }
    // Sets a goods item's stock and cost as sales and corrections may have left them.
    void stockAndCost(const QString &bh, qint64 q, Currency c)
    {
        // Both counts get the same value, so a later difference between them comes from the
        // deletion under test.
        runQuery(db(), QStringLiteral("update kcxx set kcsl=?, cbj=? where bh=?"), {q, c.toDb(), bh});
        runQuery(db(), QStringLiteral("update sprkinfo set rksl=? where spid=?"), {q, bh});
    }
    // Describes a document for booking; returns use it too, with their own number and kind.
    // Without further arguments it is on account with nothing paid. The date is left as
    // DocumentSpec has it, so tests that search by date set it themselves.
    DocumentSpec receipt(const QString &number, const QString &ghs, QList<LineSpec> lines,
                         const QString &kind = QStringLiteral("挂帐"), Currency paid = {})
    {
        DocumentSpec d;
        d.number = number;
        d.ghs = ghs;
        d.kind = kind;
        d.paid = paid;
        d.lines = std::move(lines);
        return d;
    }
};

} // namespace

// The cost a deletion leaves, against the rule worked out by hand on exact
// fractions: (q × c − zje) ÷ (q − sl) in ten-thousandths, one rounding, an
// exact half to the even digit.
TEST(CostAfterReceiptLineRemoved, RuleOnExactFractions)
{
    // Stock and cost as found, then the quantity and amount of the line taken back. Amounts are
    // texts, so the fractions are stated exactly as decimals. In the fourth row (7 x 3.3333 - 10)
    // / 3 = 13.3331 / 3 = 4.44437, written 4.4444. When the stock does not exceed the line there
    // is nothing left to divide by, and the cost becomes 0.
    struct Case {
        const char *what;
        qint64 q;
        const char *c;
        qint64 sl;
        const char *zje;
        const char *expected;
    } cases[] = {
        {"the receipt of 10 at 5.00 into 10 at 3.00 taken back", 20, "4", 10, "50", "3"},
        {"30000 - 1 over 2: a half, up to the even 15000", 3, "1", 1, "0.0001", "1.5"},
        {"30000 - 3 over 2: a half, down to the even 14998", 3, "1", 1, "0.0003", "1.4998"},
        {"133331 over 3 rounds up", 7, "3.3333", 4, "10", "4.4444"},
        {"stock equal to the line", 10, "4", 10, "40", "0"},
        {"stock below the line", 4, "4", 10, "40", "0"},
        {"negative stock", -2, "4", 3, "12", "0"},
        {"a result of exactly 0 is kept", 10, "1", 5, "10", "0"},
        {"a negative result leaves the cost", 10, "1", 5, "100", "1"},
    };
    // A result of 0 and a negative result part ways here: 10 x 1 - 10 leaves 0, which is kept as
    // the new cost, while 10 x 1 - 100 is below 0 and the old cost of 1 stays.
    for (const Case &k : cases)
        EXPECT_EQ(CostAfterReceiptLineRemoved(k.q, money(k.c), k.sl, money(k.zje)).toShortest(),
                  QString::fromLatin1(k.expected))
            << k.what;
}

// Deleting a receipt line by line on the stock and cost found at the time,
// as the table says; the ledger and the second stock count follow every line.
TEST_F(StoredDocuments, ReceiptDeletionReversesStockAndCostPerLine)
{
    // The state found at deletion, the lines of the receipt, and the stock and cost expected
    // afterwards. Stock is set independently of the receipt, so it may be smaller than what was
    // received.
    struct Case {
        const char *what;
        qint64 q; // stock when the receipt is deleted
        const char *c;
        // The order matters, because each line works on the rounded cost the line before it left.
        // From 30 at 5, the first line gives (150 - 40) / 26 = 4.2308, and the second (26 x 4.2308
        // - 90) / 20 = 1.00004, written 1.
        QList<QPair<qint64, const char *>> lines; // sl, zje of the goods' lines in line order
        // With the goods record gone, kcsl and cbj of the row are not compared.
        bool goodsGone;
        qint64 kcsl;
        const char *cbj;
    } cases[] = {
        {"full stock still there", 20, "4", {{10, "50"}}, false, 10, "3"},
        {"partly sold: rounded to 0.0001", 7, "3.3333", {{4, "10"}}, false, 3, "4.4444"},
        {"a half goes to the even digit", 3, "1", {{1, "0.0001"}}, false, 2, "1.5"},
        {"stock equal to the line", 10, "4", {{10, "40"}}, false, 0, "0"},
        {"stock below the line", 4, "4", {{10, "40"}}, false, -6, "0"},
        {"negative result keeps the cost", 10, "1", {{5, "100"}}, false, 5, "1"},
        {"two lines of one goods, in line order", 30, "5", {{4, "40"}, {6, "90"}}, false, 20, "1"},
        {"goods record gone", 20, "4", {{10, "50"}}, true, 0, ""},
    };
    // The cases share one database, so the counter gives each its own goods and receipt number.
    int n = 0;
    for (const Case &k : cases) {
        const QString bh = QStringLiteral("G%1").arg(++n);
        // Padding to two digits keeps the number at the usual length: the first case gets
        // RK202403050001.
        const QString rkid = QStringLiteral("RK2024030500%1").arg(n, 2, 10, QLatin1Char('0'));
        // Stock and cost given here do not matter; they are overwritten after the booking.
        addGoods(db(), bh, QStringLiteral("商品%1").arg(n), 1, money("1"));
        QList<LineSpec> lines;
        qint64 received = 0;
        for (const auto &[sl, zje] : k.lines) {
            // The unit price is derived from the amount, 10 / 4 = 2.5 for instance, because the
            // cases state amounts, which are what the cost rule uses.
            lines.append({bh, sl, money(zje) / Currency::fromInt(sl), money(zje)});
            received += sl;
        }
        bookReceipt(db(), receipt(rkid, QStringLiteral("甲"), lines));
        // Has to follow the booking, which changes stock and cost itself.
        stockAndCost(bh, k.q, money(k.c));
        if (k.goodsGone)
            runQuery(db(), QStringLiteral("delete from kcxx where bh=?"), {bh});

        // An empty optional means deleted, so EXPECT_FALSE expects no refusal.
        EXPECT_FALSE(DeletePurchaseReceipt(db(), rkid, operatorName())) << k.what;

        // Checked before the branch on goodsGone: the second count falls even when the goods
        // record no longer exists, here from 20 to 10.
        EXPECT_EQ(rksl(bh), k.q - received) << k.what;
        EXPECT_EQ(value(QStringLiteral("select count(*) from spzhd where djh=?"), {rkid}).toInt(), 0) << k.what;
        // The deletion must not bring the goods record back, and there is no stock or cost left to
        // read.
        if (k.goodsGone) {
            EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where bh=?"), {bh}).toInt(), 0) << k.what;
            continue;
        }
        // Stock may go below zero: 4 less a line of 10 is -6, and the deletion is still accepted.
        EXPECT_EQ(goods(bh, "kcsl").toLongLong(), k.kcsl) << k.what;
        EXPECT_EQ(Currency::fromDb(goods(bh, "cbj")).toShortest(), QString::fromLatin1(k.cbj)) << k.what;
    }
}

// A receipt booked and deleted again leaves every table as it was, apart
// from the log row of the deletion; other documents, and lines still being
// entered under the same number elsewhere, are not touched.
TEST_F(StoredDocuments, ReceiptDeletionUndoesTheWholeSave)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3"));
    addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 4, money("2.5"));
    // A receipt and a return that stay in place, so the snapshot holds other documents of the same
    // supplier and goods which the deletion must leave alone.
    bookReceipt(db(), receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲"),
                              {{QStringLiteral("002"), 2, money("2.5"), money("5")}}, QStringLiteral("现付")));
    bookReturn(db(), receipt(QStringLiteral("TH202403050001"), QStringLiteral("甲"),
                             {{QStringLiteral("002"), 1, money("2.5"), money("2.5")}}));
    // Taken before the receipt under test is booked; this is the state its deletion has to
    // restore.
    const auto before = snapshot(db());

    // Partly paid, so the deletion has a payment, an open amount and an account balance to take
    // back. Its first line moves the cost of 001 to (10 x 3 + 10 x 5) / 20 = 4.
    bookReceipt(db(), receipt(QStringLiteral("RK202403050002"), QStringLiteral("甲"),
                              {{QStringLiteral("001"), 10, money("5"), money("50")},
                               {QStringLiteral("002"), 5, money("2.5"), money("12.5")}},
                              QStringLiteral("挂帐"), money("20")));
    // A later payment through the dialog, with the receipt's amounts moved.
    runQuery(db(), QStringLiteral("insert into ghsyfkinfo (fkid, fkrq, ghs, fkje, czy, rkid) values "
                                  "('FK202403050009', '2024-03-05', '甲', 100000, 'x', 'RK202403050002')"));
    // The payment row was inserted directly, so the receipt and the supplier's account are moved
    // by the same 10 by hand; otherwise the invariants checked below would not describe a
    // consistent state.
    runQuery(db(), QStringLiteral("update rkd set yf=yf+100000, wfje=wfje-100000 where rkid='RK202403050002'"));
    runQuery(db(), QStringLiteral("update ghsyfyt set yf=yf+100000, wfje=wfje-100000 where ghs='甲'"));
    expectInvariants(db(), "after the receipt");
    // The stored form of 4, in ten-thousandths.
    EXPECT_EQ(goods(QStringLiteral("001"), "cbj"), QStringLiteral("40000"));
    // Another workstation entering a receipt that drew the same number.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, sl, zje) values "
                                  "('RK202403050002', 'RK202403050002POS2', '001', '可乐', 7, 70000)"));
    const QStringList pending =
        rowsOf(db(), QStringLiteral("select * from rkinfo where rkid_bak='RK202403050002POS2'"));

    EXPECT_FALSE(DeletePurchaseReceipt(db(), QStringLiteral("RK202403050002"), operatorName()));

    // This row was entered after the snapshot, so it has to go before the tables can be compared.
    runQuery(db(), QStringLiteral("delete from rkinfo where rkid_bak='RK202403050002POS2'"));
    // The last purchase price and date stay as the deleted receipt left them.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select zjjj, zjjhrq from kcxx where bh='001'")),
              QStringList{QStringLiteral("50000|2024-03-01")});
    // Resets what the deletion leaves behind on purpose, so the goods table can match the
    // snapshot. 002 needs no reset: its earlier receipt had the same price and the same date.
    runQuery(db(), QStringLiteral("update kcxx set zjjj=0, zjjhrq='' where bh='001'"));
    auto after = snapshot(db());
    after.remove(QStringLiteral("rzinfo"));
    // Exactly one row: booking through the helper writes no log, so the deletion's entry stands
    // alone, with the fixed time and the operator.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo")),
              QStringList{QStringLiteral("2024-03-05 10:00:00|%1|删除采购入库单，删除的入库单号：RK202403050002")
                              .arg(operatorName())});
    auto expected = before;
    expected.remove(QStringLiteral("rzinfo"));
    // Compares table by table instead of the whole map, so a failure names the table and prints
    // both sets of rows.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << '\n'
                                                     << after.value(it.key()).join('\n').toStdString() << "\n---\n"
                                                     << it.value().join('\n').toStdString();
    EXPECT_EQ(pending.size(), 1);
    expectInvariants(db(), "after the deletion");
}

TEST_F(StoredDocuments, ReceiptDeletionOfASupplierWithoutAccountOrOfANumberNobodyHas)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3"));
    bookReceipt(db(), receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲"),
                              {{QStringLiteral("001"), 10, money("5"), money("50")}}));
    // Removes the account the booking made, so the deletion finds no balance to reduce. It has to
    // go through all the same, and must not create an account.
    runQuery(db(), QStringLiteral("delete from ghsyfyt"));
    EXPECT_FALSE(DeletePurchaseReceipt(db(), QStringLiteral("RK202403050001"), operatorName()));
    EXPECT_EQ(count(QStringLiteral("rkd")), 0);
    EXPECT_EQ(count(QStringLiteral("ghsyfyt")), 0);

    // Taken after the first deletion, so the comparison below concerns the refused call alone.
    const auto before = snapshot(db());
    const std::optional<Refusal<>> refused =
        DeletePurchaseReceipt(db(), QStringLiteral("RK209901010001"), operatorName());
    EXPECT_TRUE(refused) << "a number nobody has was deleted";
    // value_or supplies an empty refusal if none came, so the test reports a wrong text instead of
    // dereferencing nothing.
    EXPECT_EQ(refused.value_or(Refusal<>{}).text, QStringLiteral("入库单【RK209901010001】已经不存在！请刷新后再试。"));
    // A refused deletion writes nothing, not even a log row, which is why the log stays in this
    // comparison.
    EXPECT_EQ(snapshot(db()), before);
}

TEST_F(StoredDocuments, ReturnDeletionPutsStockBackAndLeavesTheCost)
{
    // The return lines are priced at 5 and 3, away from this cost of 3.3333, so a deletion that
    // recalculated the cost from them would show in the comparison.
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3.3333"));
    addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 10, money("2"));
    bookReturn(db(), receipt(QStringLiteral("TH202403050001"), QStringLiteral("甲"),
                             {{QStringLiteral("001"), 3, money("5"), money("15")}}, QStringLiteral("现付")));
    // Includes the first return, already booked, so the snapshot also proves that deleting the
    // second one leaves it alone.
    const auto before = snapshot(db());
    // Two goods, 14 in all with 5 already refunded, so stock, refunds and the open amount each
    // have something to take back.
    DocumentSpec partly = receipt(
        QStringLiteral("TH202403050002"), QStringLiteral("甲"),
        {{QStringLiteral("001"), 2, money("3"), money("6")}, {QStringLiteral("002"), 4, money("2"), money("8")}},
        QStringLiteral("挂帐"), money("5"));
    bookReturn(db(), partly);
    // Returns stand in the ledger with negative quantities: -2 and -4.
    EXPECT_EQ(value(QStringLiteral("select sum(sl) from spzhd where djh='TH202403050002'")).toInt(), -6);
    expectInvariants(db(), "after the return");

    EXPECT_FALSE(DeletePurchaseReturn(db(), QStringLiteral("TH202403050002"), operatorName()));
    auto after = snapshot(db());
    // Read from the database itself, since the log is removed from the copied snapshot next.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
              QStringList{QStringLiteral("删除采购退货单，删除的退货单号：TH202403050002")});
    after.remove(QStringLiteral("rzinfo"));
    auto expected = before;
    expected.remove(QStringLiteral("rzinfo"));
    // The goods table is part of this comparison, so it shows that the stock is back and the cost
    // unchanged.
    EXPECT_EQ(after, expected);
    expectInvariants(db(), "after the deletion");
}

// A return without supplier was refunded at once and is in no account; a
// return of goods whose record is gone gives back the second count only.
TEST_F(StoredDocuments, ReturnWithoutSupplierOrGoods)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3"));
    // Brings the stock of 001 to 11; the return of 4 then takes it to 7.
    bookReceipt(db(), receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲"),
                              {{QStringLiteral("001"), 1, money("3"), money("3")}}));
    // An account row of an empty name must not be touched by it.
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, ytje, yt) values ('', 990000, 990000)"));
    // The empty supplier name would match the account row just inserted if the deletion looked for
    // an account by name without checking for it.
    bookReturn(db(), receipt(QStringLiteral("TH202403050001"), QString(),
                             {{QStringLiteral("001"), 4, money("3"), money("12")}}, QStringLiteral("现付")));
    runQuery(db(), QStringLiteral("delete from kcxx where bh='001'"));
    // Taken after the booking, so the comparison covers the deletion alone, for the real account
    // and for the one without a name.
    const QStringList accounts = rowsOf(db(), QStringLiteral("select * from ghsyfyt order by id"));

    EXPECT_FALSE(DeletePurchaseReturn(db(), QStringLiteral("TH202403050001"), operatorName()));

    // The 4 returned pieces are back on the 7 left, although the goods record is gone.
    EXPECT_EQ(rksl(QStringLiteral("001")), 11);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from ghsyfyt order by id")), accounts);
    EXPECT_EQ(count(QStringLiteral("ghsytkinfo")), 0);
    EXPECT_EQ(count(QStringLiteral("thinfo")), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from spzhd where bj='tk'")).toInt(), 0);
}

// A failure at any write of either deletion leaves every table as before.
TEST_F(StoredDocuments, AFailureAtAnyWriteOfADeletionChangesNothing)
{
    // The receipt and the return are both partly settled, so each deletion has payment or refund
    // rows to remove and an account to update; a write that touched no rows could not be made to
    // fail.
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3"));
    bookReceipt(db(),
                receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲"),
                        {{QStringLiteral("001"), 10, money("5"), money("50")}}, QStringLiteral("挂帐"), money("10")));
    bookReturn(db(), receipt(QStringLiteral("TH202403050001"), QStringLiteral("甲"),
                             {{QStringLiteral("001"), 2, money("4"), money("8")}}, QStringLiteral("挂帐"), money("3")));
    const auto before = snapshot(db());
    // A statement kind and a table at which the write is made to fail. The first eight rows belong
    // to the receipt deletion, the other eight to the return deletion; a new write in either needs
    // a row here.
    struct Case {
        const char *event;
        const char *table;
        bool receipt;
    } cases[] = {
        {"delete", "spzhd", true},       {"update", "sprkinfo", true},   {"update", "kcxx", true},
        {"delete", "rkinfo", true},      {"delete", "ghsyfkinfo", true}, {"update", "ghsyfyt", true},
        {"insert", "rzinfo", true},      {"delete", "rkd", true},        {"delete", "spzhd", false},
        {"update", "sprkinfo", false},   {"update", "kcxx", false},      {"delete", "thinfo", false},
        {"delete", "ghsytkinfo", false}, {"update", "ghsyfyt", false},   {"insert", "rzinfo", false},
        {"delete", "thd", false},
    };
    for (const Case &k : cases) {
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(k.event), QString::fromLatin1(k.table));
        {
            // Lives in a block of its own, so the injected failure ends before the snapshot is
            // taken and before the next case sets up another.
            InjectedFailure failure(db(), QString::fromLatin1(k.event), QString::fromLatin1(k.table));
            // The error has to reach the caller as DbError; a deletion that swallowed it would
            // fail here even with the tables intact.
            if (k.receipt)
                EXPECT_THROW(DeletePurchaseReceipt(db(), QStringLiteral("RK202403050001"), operatorName()), DbError)
                    << what.toStdString();
            else
                EXPECT_THROW(DeletePurchaseReturn(db(), QStringLiteral("TH202403050001"), operatorName()), DbError)
                    << what.toStdString();
        }
        // All cases work on the same two documents, which is possible because each failed deletion
        // is undone completely. The log is compared as well.
        EXPECT_EQ(snapshot(db()), before) << what.toStdString();
    }
}

// The lists of a document: saved lines in line order only, and the total
// the printed document states.
TEST_F(StoredDocuments, SavedLinesAndTheirTotal)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 0, money("0"));
    addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 0, money("0"));
    // Booked with 002 before 001, so line order can be told from the order of the goods numbers.
    bookReceipt(db(), receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲"),
                              {{QStringLiteral("002"), 1, money("0.3333"), money("0.3333")},
                               {QStringLiteral("001"), 2, money("1.5"), money("3")}}));
    // A line still being entered: it carries the same document number but a different rkid_bak.
    // Counting it would add 9 to the total.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, sl, zje) values "
                                  "('RK202403050001', 'RK202403050001POS2', '001', 9, 90000)"));
    const criteria::SqlText lines = DocumentLinesStatement(StoredDocument::Receipt, QStringLiteral("RK202403050001"));
    // The document number is bound as the statement's parameter, not written into its text.
    QSqlQuery q = runQuery(db(), lines.sql, {lines.binds.value(0)});
    QStringList shown;
    while (q.next())
        shown << q.value(QStringLiteral("spid")).toString();
    EXPECT_EQ(shown, (QStringList{"002", "001"}));
    // 0.3333 + 3, without the 9 of the pending line.
    EXPECT_EQ(DocumentLinesTotal(db(), StoredDocument::Receipt, QStringLiteral("RK202403050001")).toShortest(),
              QStringLiteral("3.3333"));
}

// The search statements of the managers and the finance lists.
TEST_F(StoredDocuments, DocumentSearches)
{
    addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 0, money("0"));
    // The percent sign in the name tells a search for that character from a wildcard that matches
    // everything.
    addGoods(db(), QStringLiteral("002"), QStringLiteral("50%果汁"), 0, money("0"));
    DocumentSpec a = receipt(QStringLiteral("RK202403010001"), QStringLiteral("甲"),
                             {{QStringLiteral("001"), 1, money("1"), money("1")}}, QStringLiteral("现付"));
    a.date = QStringLiteral("2024-03-01");
    a.bz = QStringLiteral("月初");
    bookReceipt(db(), a);
    // Two lines of the same goods, so a search through the lines would list the document twice if
    // it did not reduce the matches to one row per document.
    DocumentSpec b = receipt(
        QStringLiteral("RK202403040001"), QStringLiteral("乙"),
        {{QStringLiteral("002"), 1, money("1"), money("1")}, {QStringLiteral("002"), 2, money("1"), money("2")}});
    b.date = QStringLiteral("2024-03-04");
    bookReceipt(db(), b);
    // This supplier's name contains both other names, which separates a fuzzy match from an exact
    // one.
    DocumentSpec c = receipt(QStringLiteral("RK202403050001"), QStringLiteral("甲乙"),
                             {{QStringLiteral("001"), 1, money("1"), money("1")}});
    c.date = QStringLiteral("2024-03-05");
    bookReceipt(db(), c);

    const QList<criteria::Criterion> manager =
        DocumentSearchCriteria(StoredDocument::Receipt, DocumentSearchList::Manager);
    QStringList captions;
    for (const criteria::Criterion &k : manager)
        captions << k.caption;
    EXPECT_EQ(captions, (QStringList{"商品编号", "条形码", "商品名称", "商品规格", "入库单号", "供货商", "入库日期",
                                     "付款方式", "操作员", "备注"}));
    // Returns a pointer into the list passed in, so the list has to outlive its use. The cast on
    // the null result gives both returns the same type, which a lambda with a deduced return type
    // needs.
    auto byCaption = [&](const QList<criteria::Criterion> &list, const QString &caption) {
        for (const criteria::Criterion &k : list)
            if (k.caption == caption)
                return &k;
        return static_cast<const criteria::Criterion *>(nullptr);
    };
    // Runs one search on receipts as the lists do: choose a criterion by caption, build the
    // statement, bind its values in order and collect the numbers found.
    auto found = [&](DocumentSearchList list, const QString &caption, bool fuzzy, const QString &text, QDate from = {},
                     QDate to = {}) {
        // Kept in a local variable, because the search input holds a pointer to one of its
        // elements until the statement is built.
        const QList<criteria::Criterion> offered = DocumentSearchCriteria(StoredDocument::Receipt, list);
        criteria::SearchInput in;
        in.criterion = byCaption(offered, caption);
        in.fuzzy = fuzzy;
        in.text = text;
        in.from = from;
        in.to = to;
        const criteria::Search search = DocumentSearchStatement(StoredDocument::Receipt, list, in);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(search.refused()) << search.refusal->text.toStdString();
        const criteria::SqlText &st = search.value;
        QSqlQuery q = prepareQuery(db(), st.sql);
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        // The last six characters, day and running number, are enough to tell the receipts apart:
        // RK202403050001 gives 050001.
        while (q.next())
            out << q.value(QStringLiteral("rkid")).toString().right(6);
        return out;
    };
    const auto M = DocumentSearchList::Manager;
    // A fuzzy search for nothing finds all receipts, newest first, each once. The exact search for
    // an empty name finds none, since no goods has one.
    EXPECT_EQ(found(M, QStringLiteral("商品名称"), true, QString()), (QStringList{"050001", "040001", "010001"}));
    EXPECT_EQ(found(M, QStringLiteral("商品名称"), false, QString()), QStringList());
    // The percent sign is matched as a character, so only the receipt of 50%果汁 is found, and once
    // despite its two lines.
    EXPECT_EQ(found(M, QStringLiteral("商品名称"), true, QStringLiteral("%")), QStringList{"040001"});
    EXPECT_EQ(found(M, QStringLiteral("商品名称"), true, QStringLiteral("乐")), (QStringList{"050001", "010001"}));
    // Blanks around the text are ignored, even in an exact search.
    EXPECT_EQ(found(M, QStringLiteral("商品编号"), false, QStringLiteral(" 002 ")), QStringList{"040001"});
    EXPECT_EQ(found(M, QStringLiteral("供货商"), true, QStringLiteral("甲")), (QStringList{"050001", "010001"}));
    EXPECT_EQ(found(M, QStringLiteral("供货商"), false, QStringLiteral("甲")), QStringList{"010001"});
    // Unlike the name above, an empty remark does occur: the exact search finds the two receipts
    // without one.
    EXPECT_EQ(found(M, QStringLiteral("备注"), false, QString()), (QStringList{"050001", "040001"}));
    // A quote in the text is treated as data: it finds nothing and does not break the statement.
    EXPECT_EQ(found(M, QStringLiteral("备注"), true, QStringLiteral("'")), QStringList());
    // Both ends of the range count, so the receipts of the 1st and the 4th are found. The text
    // plays no part.
    EXPECT_EQ(found(M, QStringLiteral("入库日期"), true, QString(), QDate(2024, 3, 1), QDate(2024, 3, 4)),
              (QStringList{"040001", "010001"}));
    // The payment kind is matched as a whole even when fuzzy is set, so a part of the word finds
    // nothing.
    EXPECT_EQ(found(M, QStringLiteral("付款方式"), true, QStringLiteral("挂")), QStringList());
    EXPECT_EQ(found(M, QStringLiteral("付款方式"), true, QStringLiteral("挂帐")), (QStringList{"050001", "040001"}));
    // The finance list adds no order: the rows come as stored.
    EXPECT_EQ(found(DocumentSearchList::Finance, QStringLiteral("入库单号"), true, QStringLiteral("0001")),
              (QStringList{"010001", "040001", "050001"}));

    // No criterion is chosen here, which is refused with a message for the criterion field, not
    // thrown as an error.
    criteria::SearchInput none;
    const criteria::Search refused = DocumentSearchStatement(StoredDocument::Receipt, M, none);
    EXPECT_EQ(refused.refusal.value_or(criteria::CriteriaRefusal{}).text, criteria::NoCriterion);
    EXPECT_EQ(refused.refusal.value_or(criteria::CriteriaRefusal{}).field, criteria::Field::Criterion);
    // A criterion that the list does not offer is another matter than a missing one: building the
    // statement throws, so its column never reaches the database.
    criteria::Criterion foreign;
    foreign.column = QStringLiteral("1=1; drop table rkd");
    none.criterion = &foreign;
    EXPECT_THROW(DocumentSearchStatement(StoredDocument::Receipt, M, none), DbError);
}

} // namespace purchasemanage_test
