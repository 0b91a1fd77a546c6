/*
 * Checks that purchase saves are all or nothing and that stock, history, documents, payments and
 * accounts keep agreeing. Two tests abort one chosen write inside a save with a temporary trigger
 * and compare snapshots taken before and after; the lines must be in place before the snapshot,
 * and the trigger gone before the save is repeated. The third runs a chain of receipts, payments,
 * sales, returns, deletions and renames, and searches for rows that break a rule after each step,
 * so later steps depend on the numbers and stock left by earlier ones.
 */
#include "core/goods/goodsrecord.h"
#include "core/goods/purchasemanage.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/purchasereturn.h"
#include "core/goods/supplierpay.h"
#include "core/goods/suppliers.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "purchasefixture.h"

namespace purchaseledger_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::money;
using zv::test::Pc;
using zv::test::rowsOf;

namespace
{

class PurchaseLedger : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // One day after the receipt stored by hand in the first test, so the numbers drawn here do
        // not run into its RK202405190001.
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
        addSupplier(QStringLiteral("甲"));
        addSupplier(QStringLiteral("乙"));
    }
    void TearDown() override
    {
        // Removes a trigger left behind when a test ends between creating and dropping it; if
        // exists covers the usual case where it is already gone. It must run before the base class
        // tears down.
        execSql(db(), QStringLiteral("drop trigger if exists temp.inject"));
        PurchaseTest::TearDown();
    }

    // Without a paid amount, AtOnce pays the whole total and OnAccount pays nothing; an amount
    // with OnAccount is a part payment.
    PurchaseReceipt receipt(const QString &supplier, const QString &kind, std::optional<Currency> paid = std::nullopt)
    {
        const QDate day = Clock::today();
        // Filled by position, so the order must match the members of PurchaseReceipt.
        return {NextDocumentNumber(db(), series::Receipt, day),
                NextDocumentNumber(db(), series::Payment, day),
                day,
                supplier,
                kind,
                paid,
                QString(),
                Pc};
    }
    // The supplier may be empty, which makes a return that belongs to no account.
    PurchaseReturn ret(const QString &supplier, const QString &kind, std::optional<Currency> refund = std::nullopt)
    {
        const QDate day = Clock::today();
        return {NextDocumentNumber(db(), series::Return, day),
                NextDocumentNumber(db(), series::Refund, day),
                day,
                supplier,
                kind,
                refund,
                QString(),
                Pc};
    }
    // A sale at the counter as its statements write it.
    void sell(const QString &spid, qint64 sl)
    {
        runQuery(db(), QStringLiteral("update kcxx set kcsl=kcsl-? where bh=?"), {sl, spid});
        // A sale writes no spzhd row, so xfsl has to grow by what rksl loses. That keeps rksl
        // equal to the history sum minus xfsl: 15 received and 4 sold leave 11.
        runQuery(db(), QStringLiteral("update sprkinfo set rksl=rksl-?, xfsl=xfsl+? where spid=?"), {sl, sl, spid});
    }

    // Rows breaking a rule of the purchase tables; empty when all hold.
    QStringList broken() const
    {
        QStringList out;
        // Each statement selects the offending rows, so a result row is a failure, and the name in
        // front tells which rule it broke.
        auto rule = [&](const char *name, const char *sql) {
            for (const QString &row : rowsOf(db(), QString::fromUtf8(sql)))
                out << QString::fromLatin1(name) + QStringLiteral(": ") + row;
        };
        // The left join with coalesce counts goods that have no stock record as 0, so they are
        // checked as well.
        rule("two stock counts", "select k.bh, k.kcsl, s.rksl from kcxx k left join sprkinfo s on s.spid=k.bh "
                                 "where k.kcsl <> coalesce(s.rksl, 0) "
                                 "or coalesce(s.rksl, 0) <> (select coalesce(sum(sl), 0) from spzhd z where "
                                 "z.spid=k.bh) - coalesce(s.xfsl, 0)");
        rule("stock record without goods", "select spid from sprkinfo where spid not in (select bh from kcxx)");
        // A sum over no rows is null, and a comparison with null is not true, so without coalesce
        // a receipt lacking lines or payments would slip through. Lines still pending have no rkd
        // row and stay out of this check.
        rule("receipt amounts",
             "select rkid, yfje, yf, wfje from rkd where yf + wfje <> yfje "
             "or yfje <> (select coalesce(sum(zje), 0) from rkinfo i where i.rkid=rkd.rkid) "
             "or yf <> (select coalesce(sum(fkje), 0) from ghsyfkinfo f where f.rkid=rkd.rkid) "
             "or yfje <> (select coalesce(sum(zje), 0) from spzhd z where z.djh=rkd.rkid and z.bj='rk')");
        // Returns are booked in spzhd with negative amounts, hence the minus sign in the last
        // condition.
        rule("return amounts",
             "select thid, ytje, yt, wtje from thd where yt + wtje <> ytje "
             "or ytje <> (select coalesce(sum(zje), 0) from thinfo i where i.thid=thd.thid) "
             "or yt <> (select coalesce(sum(tkje), 0) from ghsytkinfo f where f.djid=thd.thid) "
             "or ytje <> -(select coalesce(sum(zje), 0) from spzhd z where z.djh=thd.thid and z.bj='tk')");
        // Compares the date and the supplier of each line with its header; the join leaves out
        // lines whose document is not stored yet.
        rule("lines of a stored document carry its date, operator and supplier",
             "select i.rkid from rkinfo i join rkd d on d.rkid=i.rkid where i.rkrq<>d.rkrq or i.ghs<>d.ghs "
             "union all select i.thid from thinfo i join thd d on d.thid=i.thid where i.thrq<>d.thrq or i.ghs<>d.ghs");
        // An account has to equal the sum of the documents stored now, so deleting a document must
        // also take its amounts off the account.
        rule("accounts", "select a.ghs from ghsyfyt a where "
                         "a.yfje <> (select coalesce(sum(yfje), 0) from rkd where rkd.ghs=a.ghs) "
                         "or a.yf <> (select coalesce(sum(yf), 0) from rkd where rkd.ghs=a.ghs) "
                         "or a.wfje <> (select coalesce(sum(wfje), 0) from rkd where rkd.ghs=a.ghs) "
                         "or a.ytje <> (select coalesce(sum(ytje), 0) from thd where thd.ghs=a.ghs) "
                         "or a.yt <> (select coalesce(sum(yt), 0) from thd where thd.ghs=a.ghs) "
                         "or a.wtje <> (select coalesce(sum(wtje), 0) from thd where thd.ghs=a.ghs)");
        // Returns with an empty supplier are exempt; receipts are not.
        rule("documents outside every account",
             "select ghs from rkd where ghs not in (select ghs from ghsyfyt) "
             "union all select ghs from thd where ghs<>'' and ghs not in (select ghs from ghsyfyt)");
        // Catches payments left behind when their receipt is deleted.
        rule("payments of no document", "select fkid from ghsyfkinfo where rkid not in (select rkid from rkd)");
        rule("refunds of no document", "select tkid from ghsytkinfo where djid not in (select thid from thd)");
        return out;
    }
};

// The statement a temporary trigger aborts, and the kind of save it breaks.
struct Injection {
    // Pasted after "before" in the create trigger statement, so it must read as an event and a
    // table.
    const char *event; // e.g. "update on main.kcxx"
    // Conditions on B let the writes for A go through first, so there is earlier work for the save
    // to undo.
    const char *when;  // condition on the row, or empty
};

} // namespace

// Each round ends with a successful save, so stock, accounts and numbers grow from round to round,
// and each snapshot is compared only with the one of its own round.
TEST_F(PurchaseLedger, ReceiptFailingAtAnyWriteLeavesEveryTableAsBefore)
{
    // The inserts into sprkinfo and ghsyfyt are expected to be attempted even where the row
    // exists: A gets its stock record in the first repeat, and 乙 has an account from the start.
    const Injection writes[] = {
        {"update on main.kcxx", "new.bh='B'"},     // second line's stock and cost
        {"insert on main.sprkinfo", ""},           // a new stock record
        {"update on main.sprkinfo", ""},           // an existing one raised
        {"insert on main.spzhd", "new.spid='B'"},  // ledger
        {"update on main.rkinfo", "new.spid='B'"}, // the line made a saved line
        {"insert on main.rkd", ""},                // header
        {"insert on main.ghsyfkinfo", ""},         // payment made at once
        {"insert on main.ghsyfyt", ""},            // new account
        {"update on main.ghsyfyt", ""},            // existing account
        {"insert on main.rzinfo", ""},             // log row
    };
    // A starts without a stock record and B with one, so the first save has to handle both.
    addGoods(QStringLiteral("A"));
    addStockedGoods(QStringLiteral("B"), 4, money("2"));
    // 乙 starts with 1.00 owed, and the receipt inserted next is the document behind that balance.
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, yfje, wfje) values ('乙', 10000, 10000)"));
    runQuery(db(), QStringLiteral("insert into rkd (rkid, ghs, rkrq, fkfs, yfje, wfje) values ('RK202405190001', "
                                  "'乙', '2024-05-19', '挂帐', 10000, 10000)"));
    for (const QString &supplier : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        for (const Injection &w : writes) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(supplier, QLatin1String(w.event)).toStdString());
            // Paying 3 of 6 + 3 = 9 makes the save write a payment although the receipt stays on
            // account; otherwise the insert into ghsyfkinfo would not be reached.
            const PurchaseReceipt r = receipt(supplier, purchasetexts::OnAccount, money("3"));
            receiptLine(r.rkid, QStringLiteral("A"), money("2"), 3, money("6"));
            receiptLine(r.rkid, QStringLiteral("B"), money("3"), 1, money("3"));
            // Taken after the lines are inserted, so an equal snapshot later also means they are
            // still pending and unaltered.
            const QStringList before = snapshot();
            // raise(abort) undoes only the statement it stops and leaves the transaction open, so
            // the earlier writes disappear only if the save rolls them back. A temporary trigger
            // belongs to the connection and is no part of the main database.
            execSql(db(),
                    QStringLiteral("create temp trigger inject before %1 %2 begin select raise(abort, 'injected'); end")
                        .arg(QLatin1String(w.event),
                             *w.when ? QStringLiteral("for each row when ") + QLatin1String(w.when) : QString()));
            bool failed = false;
            try {
                SavePurchaseReceipt(db(), r, operatorName());
            } catch (const DbError &e) {
                // Only the injected error counts; a DbError with another text leaves failed false
                // and the check below reports it.
                failed = e.text().contains(QLatin1String("injected"));
            }
            // Must come before the repeated save, which it would abort as well, and before the
            // next round creates a trigger of the same name.
            execSql(db(), QStringLiteral("drop trigger temp.inject"));
            EXPECT_TRUE(failed);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(PendingReceiptLineCount(db(), r.rkid, Pc), 2);
            // Nothing of the failed attempt is left half open: the same receipt saves now.
            EXPECT_EQ(SavePurchaseReceipt(db(), r, operatorName()).lines, 2);
        }
    }
}

TEST_F(PurchaseLedger, ReturnFailingAtAnyWriteLeavesEveryTableAsBefore)
{
    // Refunding at once makes the save reach ghsytkinfo, and the conditions on B again leave the
    // writes for A to be undone.
    const Injection writes[] = {
        {"update on main.sprkinfo", "new.spid='B'"},
        {"update on main.kcxx", "new.bh='B'"},
        {"insert on main.spzhd", "new.spid='B'"},
        {"update on main.thinfo", "new.spid='B'"},
        {"insert on main.thd", ""},
        {"insert on main.ghsytkinfo", ""},
        {"insert on main.ghsyfyt", ""},
        {"update on main.ghsyfyt", ""},
        {"insert on main.rzinfo", ""},
    };
    // Enough for all rounds: 9 writes for 2 suppliers, with one return saved in each, take 54 of A
    // and 18 of B.
    addStockedGoods(QStringLiteral("A"), 100, money("2"));
    addStockedGoods(QStringLiteral("B"), 100, money("3"));
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs) values ('乙')"));
    for (const QString &supplier : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        for (const Injection &w : writes) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(supplier, QLatin1String(w.event)).toStdString());
            const PurchaseReturn r = ret(supplier, purchasetexts::AtOnce);
            returnLine(r.thid, QStringLiteral("A"), money("2"), 3, money("6"));
            returnLine(r.thid, QStringLiteral("B"), money("3"), 1, money("3"));
            const QStringList before = snapshot();
            execSql(db(),
                    QStringLiteral("create temp trigger inject before %1 %2 begin select raise(abort, 'injected'); end")
                        .arg(QLatin1String(w.event),
                             *w.when ? QStringLiteral("for each row when ") + QLatin1String(w.when) : QString()));
            bool failed = false;
            try {
                SavePurchaseReturn(db(), r, operatorName());
            } catch (const DbError &e) {
                failed = e.text().contains(QLatin1String("injected"));
            }
            execSql(db(), QStringLiteral("drop trigger temp.inject"));
            // A new account is made only for a supplier without one.
            if (supplier == QStringLiteral("乙") || QLatin1String(w.event) != QLatin1String("update on main.ghsyfyt")) {
                // Checked in each round but one: for 甲 the update of ghsyfyt may or may not be
                // reached.
                EXPECT_TRUE(failed);
                EXPECT_EQ(snapshot(), before);
                EXPECT_EQ(PendingReturnLineCount(db(), r.thid, Pc), 2);
            }
            // If the trigger did not fire, the save above has gone through and its lines are no
            // longer pending, so there is nothing to save again.
            if (!failed)
                continue;
            EXPECT_EQ(SavePurchaseReturn(db(), r, operatorName()).lines, 2);
        }
    }
}

TEST_F(PurchaseLedger, RulesHoldAfterEveryStepOfAShopDay)
{
    // The rules are checked inside the step, so a failure names the first step that broke one.
    auto step = [&](const char *what, const std::function<void()> &work) {
        SCOPED_TRACE(what);
        work();
        EXPECT_EQ(broken(), QStringList()) << what;
    };
    // Goods start without stock because broken() compares stock with the history sum, and opening
    // stock would have no history row.
    addGoods(QStringLiteral("G1"));
    addGoods(QStringLiteral("G2"), 0, money("1"));
    addGoods(QStringLiteral("G3"));

    // Numbers come from the save results, since later steps pay, refund or delete these documents
    // by number.
    QString r2, r3, r4, th1, th2;
    step("receipt of 甲 paid at once", [&] {
        // No amount is given, so the whole 25 + 4 = 29 is paid.
        const PurchaseReceipt r = receipt(QStringLiteral("甲"), purchasetexts::AtOnce);
        receiptLine(r.rkid, QStringLiteral("G1"), money("2.5"), 10, money("25"));
        // 1.3333 x 3 is 3.9999, but the line total is 4; the rules add up line totals, not price
        // times quantity.
        receiptLine(r.rkid, QStringLiteral("G2"), money("1.3333"), 3, money("4"), money("1"));
        SavePurchaseReceipt(db(), r, operatorName());
    });
    step("receipt of 乙 on account", [&] {
        const PurchaseReceipt r = receipt(QStringLiteral("乙"), purchasetexts::OnAccount);
        // 3 x 0.9 = 2.7, times 5 is 13.5; with 54.39 on the next line the receipt comes to 67.89.
        receiptLine(r.rkid, QStringLiteral("G1"), money("3"), 5, money("13.5"), money("0.9"));
        receiptLine(r.rkid, QStringLiteral("G3"), money("7.77"), 7, money("54.39"));
        r2 = SavePurchaseReceipt(db(), r, operatorName()).rkid;
    });
    step("receipt of 甲 paid in part, a line added after the payment", [&] {
        // Of 20 + 1 = 21, this leaves 10.9999 open, which uses the last decimal place that is
        // stored.
        const PurchaseReceipt r = receipt(QStringLiteral("甲"), purchasetexts::OnAccount, money("10.0001"));
        receiptLine(r.rkid, QStringLiteral("G2"), money("5"), 4, money("20"));
        receiptLine(r.rkid, QStringLiteral("G3"), money("1"), 1, money("1"));
        r3 = SavePurchaseReceipt(db(), r, operatorName()).rkid;
    });
    step("receipt of 乙 paid in full through the dialog", [&] {
        const PurchaseReceipt r = receipt(QStringLiteral("乙"), purchasetexts::AtOnce, money("8"));
        receiptLine(r.rkid, QStringLiteral("G3"), money("4"), 2, money("8"));
        r4 = SavePurchaseReceipt(db(), r, operatorName()).rkid;
    });
    step("part of a receipt on account paid later", [&] {
        PaySupplier(db(), {r2, NextDocumentNumber(db(), series::Payment), money("10"), {}, {}}, operatorName());
    });
    step("the rest of a part paid receipt paid later", [&] {
        // Exactly the 10.9999 still open, so a rounding slip of one ten-thousandth would leave the
        // receipt unsettled.
        const SupplierSettlementResult paid = PaySupplier(
            db(), {r3, NextDocumentNumber(db(), series::Payment), money("10.9999"), {}, {}}, operatorName());
        EXPECT_TRUE(paid.settled);
    });
    step("sales at the counter", [&] {
        sell(QStringLiteral("G1"), 4);
        sell(QStringLiteral("G3"), 2);
    });
    step("return to 甲 owed", [&] {
        const PurchaseReturn r = ret(QStringLiteral("甲"), purchasetexts::OnAccount);
        returnLine(r.thid, QStringLiteral("G1"), money("2.7"), 2, money("5.4"));
        th1 = SavePurchaseReturn(db(), r, operatorName()).thid;
    });
    step("return without supplier refunded at once", [&] {
        // No supplier, so the rules expect no account to change, while stock and history still do.
        const PurchaseReturn r = ret(QString(), purchasetexts::AtOnce);
        returnLine(r.thid, QStringLiteral("G3"), money("5"), 1, money("5"));
        th2 = SavePurchaseReturn(db(), r, operatorName()).thid;
    });
    step("return to 乙 refunded in part", [&] {
        // 0.5 of 2 + 5 = 7 is received now and 6.5 stays owed.
        const PurchaseReturn r = ret(QStringLiteral("乙"), purchasetexts::OnAccount, money("0.5"));
        returnLine(r.thid, QStringLiteral("G2"), money("2"), 1, money("2"));
        returnLine(r.thid, QStringLiteral("G3"), money("5"), 1, money("5"));
        SavePurchaseReturn(db(), r, operatorName());
    });
    step("part of an owed refund received later", [&] {
        ReceiveRefund(db(), {th1, NextDocumentNumber(db(), series::Refund), money("2"), {}, {}}, operatorName());
    });
    // r4 was paid in full, so its payment row and its 8 on both sides of the account must go with
    // it, and G3 loses 2.
    step("a receipt deleted", [&] { DeletePurchaseReceipt(db(), r4, operatorName()); });
    step("a return without supplier deleted", [&] { DeletePurchaseReturn(db(), th2, operatorName()); });
    step("a goods item gets a new number", [&] {
        // Loads the whole form and changes only the number. Stock record and history must follow
        // to G9, or the rules on stock counts and on records without goods fail.
        GoodsForm f = LoadGoodsForm(db(), QStringLiteral("G1"));
        f.bh = QStringLiteral("G9");
        SaveGoods(db(), GoodsEditMode::Modify, QStringLiteral("G1"), f, operatorName());
    });
    step("a supplier renamed", [&] {
        // Documents and accounts refer to the supplier by name, so the rename has to reach them
        // too; otherwise the account rules fail.
        const qint64 id = value(QStringLiteral("select id from ghsxx where ghsmc='乙'")).toLongLong();
        ModifySupplier(db(), id, {QStringLiteral("乙二"), {}, {}, {}, {}, {}, {}});
    });
    step("receipt of the renamed supplier and goods", [&] {
        // An amount of zero is given here rather than none, and the 18 stays owed.
        const PurchaseReceipt r = receipt(QStringLiteral("乙二"), purchasetexts::OnAccount, money("0"));
        receiptLine(r.rkid, QStringLiteral("G9"), money("3"), 6, money("18"));
        SavePurchaseReceipt(db(), r, operatorName());
    });
    step("return of the renamed supplier and goods", [&] {
        const PurchaseReturn r = ret(QStringLiteral("乙二"), purchasetexts::AtOnce);
        // Takes all that is left of G9: 10 + 5 received, 4 sold, 2 returned and 6 received make
        // 15.
        returnLine(r.thid, QStringLiteral("G9"), money("3"), 15, money("45"));
        SavePurchaseReturn(db(), r, operatorName());
    });
    // G2 is 3 + 4 - 1 = 6. G3 is 7 + 1 + 2 received, less 2 sold, 1 returned and 2 from the
    // deleted receipt, which leaves 5; the return without supplier was deleted and cancels out.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsl from kcxx order by bh")),
              (QStringList{"G2|6", "G3|5", "G9|0"}));
    // 乙二 owes 67.89 + 18 = 85.89 with 10 paid, and its returns of 7 + 45 = 52 have 0.5 + 45 = 45.5
    // refunded. 甲 has 29 + 21 = 50 paid in full and 2 of 5.4 refunded.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, yfje, yf, wfje, ytje, yt, wtje from ghsyfyt order by ghs")),
              (QStringList{"乙二|858900|100000|758900|520000|455000|65000", "甲|500000|500000|0|54000|20000|34000"}));
}

} // namespace purchaseledger_test
