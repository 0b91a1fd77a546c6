/*
 * Exercises the scratch table templssp, where goods lines wait before they enter a receipt or a
 * return. The tests insert stock, goods and ledger rows with plain SQL, call the goods functions
 * and compare stored rows as text joined by '|'. A picked line can be edited or deleted, then
 * copied into rkinfo or thinfo under a document number plus a key naming the workstation. The
 * return limits tie together stock in sprkinfo, picked lines in templssp and pending lines in
 * thinfo. Money is stored in ten-thousandths, so "2" reads back as 20000.
 */
#include "core/goods/scratchpick.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace scratchpick_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

const QString Host = QStringLiteral("TILL-1");
const QString ReturnNo = QStringLiteral("TH202403050002");
// Has to stay below Host and ReturnNo, because constants in one file are initialised in the order
// they are written. The key is the number followed by the host, here TH202403050002TILL-1.
const QString Key = PendingKey(ReturnNo, Host);

// Takes unit price, quantity, discount, discounted unit price and line total, in that order. Each
// text must be an amount that parse accepts, as the result is dereferenced without a check. The
// total is taken as given and not compared with quantity times price.
LineValues values(const char *p, qint64 q, const char *z, const char *d, const char *t)
{
    LineValues v;
    v.price = *Currency::parse(QString::fromLatin1(p));
    v.quantity = q;
    v.discount = *Currency::parse(QString::fromLatin1(z));
    v.discounted = *Currency::parse(QString::fromLatin1(d));
    v.total = *Currency::parse(QString::fromLatin1(t));
    return v;
}

// Barcode, specification and unit are the same for all goods made here, so lines differ only by
// number and, if given, name.
LineGoods lineGoods(const QString &spid, const QString &spmc = QStringLiteral("可乐"))
{
    return {spid, spmc, QStringLiteral("690123"), QStringLiteral("500ml"), QStringLiteral("瓶")};
}

// The message of a refused line; empty when the line was taken.
QString refusedText(const std::optional<LineRefusal> &refusal)
{
    return refusal ? refusal->text : QString();
}

class Scratch : public DbTest
{
protected:
    // Fills only the received stock in sprkinfo. Tests that also need a goods record must insert
    // into kcxx themselves.
    void stock(const QString &spid, qint64 rksl)
    {
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, rksl) values (?, ?, ?)"),
                 {spid, QStringLiteral("可乐"), rksl});
    }
    // Writes a return line straight into thinfo without a date, operator or supplier, which leaves
    // it pending under the given key. The total follows the quantity: 5 pieces at 20000 give
    // 100000. The row id is returned so that a test can edit this line later.
    qint64 pendingReturn(const QString &spid, qint64 sl, const QString &key = Key)
    {
        QSqlQuery q = runQuery(db(),
                               QStringLiteral("insert into thinfo (thid, thid_bak, spid, spmc, dj, sl, zk, zhdj, zje) "
                                              "values (?, ?, ?, '可乐', 20000, ?, 10000, 20000, ?)"),
                               {ReturnNo, key, spid, sl, sl * 20000});
        return q.lastInsertId().toLongLong();
    }
    // The total stays "2" whatever the quantity is. The copy tests make use of this: a line of 5
    // pieces must arrive with 20000, which shows that totals are carried over and not worked out
    // again.
    qint64 picked(const QString &spid, qint64 sl)
    {
        return AddPickedLine(db(), lineGoods(spid), values("2", sl, "1", "2", "2"));
    }
    // Ordering by ID gives the lines in the order they were picked, so a comparison also notices
    // lines that changed places.
    QStringList scratchRows() const
    {
        return rowsOf(db(), QStringLiteral("select spid, jhj, sl, zk, zhdj, zje from templssp order by ID"));
    }
    // The trigger text must create a temp trigger called inject, since dropInjected removes it by
    // that name.
    void inject(const QString &trigger) { execSql(db(), trigger); }
    // Has to run before the next inject, because a second trigger of the same name cannot be
    // created.
    void dropInjected() { execSql(db(), QStringLiteral("drop trigger temp.inject")); }
};

} // namespace

TEST_F(Scratch, ReturnableQuantityIsStockLessPickedLessPending)
{
    // The plain arithmetic form: 5 - 2 - 3 = 0 and 4 - 3 - 3 = -2. A negative result is passed on
    // and not raised to zero.
    EXPECT_EQ(ReturnableQuantity(5, 2, 3), 0);
    EXPECT_EQ(ReturnableQuantity(4, 3, 3), -2);

    stock(QStringLiteral("G1"), 12);
    stock(QStringLiteral("G2"), 40);
    EXPECT_EQ(ReturnableQuantity(db(), QStringLiteral("G1"), Key), 12);
    picked(QStringLiteral("G1"), 2);
    picked(QStringLiteral("G1"), 1);
    picked(QStringLiteral("G2"), 9); // another goods item
    pendingReturn(QStringLiteral("G1"), 4);
    // This row and the next share the goods item but not the key. If either were counted, the
    // result below would drop by 30.
    pendingReturn(QStringLiteral("G1"), 30, PendingKey(ReturnNo, QStringLiteral("TILL-2")));     // another workstation
    pendingReturn(QStringLiteral("G1"), 30, PendingKey(QStringLiteral("TH202403050001"), Host)); // another return
    EXPECT_EQ(ReturnableQuantity(db(), QStringLiteral("G1"), Key), 12 - 3 - 4);
    // Pending returns are now 4 + 6 = 10, so 12 - 3 - 10 = -1. The database form lets the result
    // go negative too.
    pendingReturn(QStringLiteral("G1"), 6);
    EXPECT_EQ(ReturnableQuantity(db(), QStringLiteral("G1"), Key), -1);
    // Goods without a stock record can return nothing.
    EXPECT_EQ(ReturnableQuantity(db(), QStringLiteral("G9"), Key), 0);
}

TEST_F(Scratch, CopyPickedLinesIntoAReceiptAndEmptiesTheScratchTable)
{
    picked(QStringLiteral("G1"), 2);
    AddPickedLine(db(), lineGoods(QStringLiteral("G2"), QStringLiteral("雪碧")),
                  values("3.5", 4, "0.9", "3.15", "12.6"));
    picked(QStringLiteral("G1"), 5); // the same goods item twice stays two lines
    const QString number = QStringLiteral("RK202403050001");
    // The return value is the number of lines copied, counting both G1 lines.
    EXPECT_EQ(CopyPickedLines(db(), PickedLineTarget::Receipt, number, Host), 3);
    // The three empty cells at the end are rkrq, czy and ghs: the copied lines are still pending,
    // and only the number and the key tie them to a document.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje, "
                                          "rkrq, czy, ghs from rkinfo order by id")),
              (QStringList{
                  "RK202403050001|RK202403050001TILL-1|G1|可乐|690123|500ml|瓶|20000|2|10000|20000|20000|||",
                  "RK202403050001|RK202403050001TILL-1|G2|雪碧|690123|500ml|瓶|35000|4|9000|31500|126000|||",
                  "RK202403050001|RK202403050001TILL-1|G1|可乐|690123|500ml|瓶|20000|5|10000|20000|20000|||",
              }));
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    // The first copy emptied the scratch table, so repeating it with the same number finds nothing
    // to copy and adds no second set of rows.
    EXPECT_EQ(CopyPickedLines(db(), PickedLineTarget::Receipt, number, Host), 0);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 3);
}

TEST_F(Scratch, CopyPickedLinesIntoAReturnPutsThePriceIntoDj)
{
    picked(QStringLiteral("G1"), 2);
    EXPECT_EQ(CopyPickedLines(db(), PickedLineTarget::Return, ReturnNo, Host), 1);
    // The picked price is held as jhj in templssp but lands in dj here, and thinfo gets its own
    // number and key columns.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select thid, thid_bak, spid, dj, sl, zk, zhdj, zje from thinfo")),
              QStringList{"TH202403050002|TH202403050002TILL-1|G1|20000|2|10000|20000|20000"});
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    // The target alone decides the table, so a return must leave the receipt lines untouched.
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);
}

// A failure at any write copies nothing and keeps every picked line; trying
// again once it is gone copies each line exactly once.
TEST_F(Scratch, AFailedCopyCopiesNothingAndARetryCopiesOnce)
{
    struct Injection {
        const char *where;
        QString trigger;
    };
    // One failure for each stage of the copy. The second trigger lets one row in and stops the
    // next, and the third fires when the rows are already in rkinfo. In SQLite raise(abort) undoes
    // just the statement that failed, so work done by earlier statements has to be taken back by a
    // rollback of the whole copy.
    const Injection injections[] = {
        {"first line", QStringLiteral("create temp trigger inject before insert on main.rkinfo begin "
                                      "select raise(abort, 'injected'); end")},
        {"second line", QStringLiteral("create temp trigger inject before insert on main.rkinfo "
                                       "when (select count(*) from main.rkinfo) >= 1 begin "
                                       "select raise(abort, 'injected'); end")},
        {"emptying the scratch table", QStringLiteral("create temp trigger inject before delete on main.templssp "
                                                      "begin select raise(abort, 'injected'); end")},
    };
    for (const Injection &i : injections) {
        SCOPED_TRACE(i.where);
        // The successful retry of the previous round left two rows here. They would upset the
        // counts below and make the second trigger stop the very first line.
        runQuery(db(), QStringLiteral("delete from rkinfo"));
        ClearPickedLines(db());
        picked(QStringLiteral("G1"), 2);
        picked(QStringLiteral("G2"), 3);
        const QStringList before = scratchRows();
        inject(i.trigger);
        // The database error must reach the caller as DbError; a copy that swallowed it and
        // returned a count would fail here.
        EXPECT_THROW(CopyPickedLines(db(), PickedLineTarget::Receipt, QStringLiteral("RK202403050001"), Host), DbError);
        EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);
        EXPECT_EQ(scratchRows(), before);
        // The retry has to run without the trigger. It then yields exactly two rows, which would
        // not hold if the failed attempt had left one behind.
        dropInjected();
        EXPECT_EQ(CopyPickedLines(db(), PickedLineTarget::Receipt, QStringLiteral("RK202403050001"), Host), 2);
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, sl from rkinfo order by id")),
                  (QStringList{"G1|2", "G2|3"}));
        EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    }
}

TEST_F(Scratch, PickedAndPendingLinesChange)
{
    const qint64 id = picked(QStringLiteral("G1"), 2);
    ChangePickedLine(db(), id, values("2", 6, "0.5", "1", "6"));
    // The new values replace the old ones in the same row: 6 pieces at 10000 make 60000, and the
    // goods columns keep what was picked.
    EXPECT_EQ(scratchRows(), QStringList{"G1|20000|6|5000|10000|60000"});
    const PurchaseLine line = PickedLine(db(), id);
    EXPECT_EQ(line.goods, lineGoods(QStringLiteral("G1")));
    EXPECT_EQ(line.values, values("2", 6, "0.5", "1", "6"));
    DeletePickedLine(db(), id);
    // Once the row is gone, both changing and reading it are reported as a UserError, not as an
    // empty line or a silent success.
    EXPECT_THROW(ChangePickedLine(db(), id, values("2", 1, "1", "2", "2")), UserError);
    EXPECT_THROW(PickedLine(db(), id), UserError);

    // A pending receipt line changes; a saved one never does.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, jhj, sl, zk, zhdj, zje) values "
                                  "('RK202403050001', 'RK202403050001TILL-1', 'G1', 10000, 1, 10000, 10000, 10000)"));
    // Unlike the row above, this one has rkrq, czy and ghs filled in, which marks it as saved.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, rkrq, czy, ghs, spid, jhj, sl, zk, zhdj, zje) "
                                  "values ('RK202403040001', 'RK202403040001TILL-1', '2024-03-04', '张', '甲', 'G1', "
                                  "10000, 1, 10000, 10000, 10000)"));
    // 1 and 2 are the row ids in order of insertion, which relies on rkinfo being empty when the
    // test starts.
    ChangePendingReceiptLine(db(), 1, values("3", 2, "0.5", "1.5", "3"));
    EXPECT_THROW(ChangePendingReceiptLine(db(), 2, values("3", 2, "0.5", "1.5", "3")), UserError);
    // The first row shows the new values and the second still has its old ones, so the refused
    // change wrote nothing.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jhj, sl, zk, zhdj, zje from rkinfo order by id")),
              (QStringList{"30000|2|5000|15000|30000", "10000|1|10000|10000|10000"}));
}

TEST_F(Scratch, ReturnEditLimitByMode)
{
    stock(QStringLiteral("G1"), 12);
    pendingReturn(QStringLiteral("G1"), 5);
    pendingReturn(QStringLiteral("G1"), 6);
    // In this mode the limit is the full stock of 12, because the pending lines are counted when
    // the edit is saved. In the picked mode they are taken off at once: 12 - 5 - 6 = 1. Goods
    // without stock get 0.
    EXPECT_EQ(ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditSaved, QStringLiteral("G1"), Key), 12);
    EXPECT_EQ(ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditPicked, QStringLiteral("G1"), Key), 1);
    EXPECT_EQ(ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditSaved, QStringLiteral("G9"), Key), 0);
}

// S - O + Q <= limit, with S over the lines of the line's kind (this one
// included) and O the line's stored quantity.
TEST_F(Scratch, ReturnLineEditKeepsTheGoodsItemWithinItsStock)
{
    stock(QStringLiteral("G1"), 12);
    const qint64 five = pendingReturn(QStringLiteral("G1"), 5);
    pendingReturn(QStringLiteral("G1"), 6);
    // Belongs to another workstation and must stay out of the sum. With it S would be 61, and even
    // the last try below would be refused.
    pendingReturn(QStringLiteral("G1"), 50, PendingKey(ReturnNo, QStringLiteral("TILL-2")));
    const qint64 limit = ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditSaved, QStringLiteral("G1"), Key);

    struct Try {
        qint64 q;
        const char *refusal; // null: accepted
        const char *caption;
    };
    // The order matters. The accepted try comes last because it changes the stored quantity to 6,
    // while each refused one is checked against the original 5. A quantity of 13 also breaks the
    // sum rule, 11 - 5 + 13 = 19, yet must get the message about the single quantity, so that
    // check comes first.
    const Try tries[] = {
        {7, "本次退货数量与已退货数量之和不能大于库存数量！", "提醒"}, // 11 - 5 + 7 = 13
        {13, "退货数量不能大于库存数量！", "提示"},
        {0, "退货数量不能为0！", "提示"},
        {6, nullptr, nullptr}, // 11 - 5 + 6 = 12
    };
    for (const Try &t : tries) {
        SCOPED_TRACE(t.q);
        const LineValues v = values("2", t.q, "1", "2", "2");
        const std::optional<LineRefusal> refusal =
            SaveReturnLineEdit(db(), ReturnLineMode::ReturnLineEditSaved, five, QStringLiteral("G1"), Key, limit, v);
        if (!t.refusal) {
            // The streamed text is evaluated only when the expectation fails, that is when a
            // refusal exists, so an accepted line is not dereferenced.
            EXPECT_FALSE(refusal) << refusal->text.toStdString();
            continue;
        }
        if (refusal) {
            EXPECT_EQ(refusal->field, LineBox::Quantity);
            EXPECT_EQ(refusal->text, QString::fromUtf8(t.refusal));
            EXPECT_EQ(refusal->caption, QString::fromUtf8(t.caption));
            EXPECT_EQ(refusal->icon, RefusalIcon::Information);
        } else {
            ADD_FAILURE() << "accepted";
        }
        // A refusal must come before the write, so the stored quantity is still 5.
        EXPECT_EQ(value(QStringLiteral("select sl from thinfo where ID=?"), {five}).toLongLong(), 5);
    }
    // The edited line now holds 6 beside the other 6, exactly the limit. Selecting by Key leaves
    // out the 50 of the other workstation.
    EXPECT_EQ(value(QStringLiteral("select sum(sl) from thinfo where thid_bak=?"), {Key}).toLongLong(), 12);
}

TEST_F(Scratch, PickedReturnLineEditCountsThePickedLines)
{
    stock(QStringLiteral("G1"), 10);
    pendingReturn(QStringLiteral("G1"), 3);
    const qint64 a = picked(QStringLiteral("G1"), 2);
    picked(QStringLiteral("G1"), 4);
    picked(QStringLiteral("G2"), 40);
    const qint64 limit = ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditPicked, QStringLiteral("G1"), Key);
    // 10 in stock less 3 pending. The 6 pieces already picked are not taken off here, since the
    // sum rule counts them when the edit is saved; doing both would count them twice.
    EXPECT_EQ(limit, 7);
    // 6 - 2 + 4 = 8 > 7; 6 - 2 + 3 = 7.
    EXPECT_EQ(refusedText(SaveReturnLineEdit(db(), ReturnLineMode::ReturnLineEditPicked, a, QStringLiteral("G1"), Key,
                                             limit, values("2", 4, "1", "2", "8"))),
              linetexts::ReturnSumAboveStock);
    EXPECT_EQ(PickedLine(db(), a).values.quantity, 2);
    EXPECT_EQ(refusedText(SaveReturnLineEdit(db(), ReturnLineMode::ReturnLineEditPicked, a, QStringLiteral("G1"), Key,
                                             limit, values("2", 3, "1", "2", "6"))),
              QString());
    EXPECT_EQ(PickedLine(db(), a).values.quantity, 3);
}

TEST_F(Scratch, PickedReturnLineWithinWhatIsReturnable)
{
    // The returnable quantity is handed in by the caller, so this test needs no stock rows.
    const auto add = [&](const LineValues &v, qint64 returnable) {
        return refusedText(AddPickedReturnLine(db(), lineGoods(QStringLiteral("G1")), v, returnable).refusal);
    };
    EXPECT_EQ(add(values("2", 3, "1", "2", "6"), 2), linetexts::ReturnAboveStock);
    EXPECT_EQ(add(values("2", 0, "1", "2", "0"), 2), linetexts::ReturnZero);
    // With nothing returnable even a single piece is too many, and the message is the one about
    // stock, not the one about zero.
    EXPECT_EQ(add(values("2", 1, "1", "2", "2"), 0), linetexts::ReturnAboveStock);
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    // A quantity equal to what is returnable is accepted.
    EXPECT_EQ(add(values("2", 2, "1", "2", "4"), 2), QString());
    EXPECT_EQ(scratchRows(), QStringList{"G1|20000|2|10000|20000|40000"});
}

TEST_F(Scratch, PickerListsAndSearches)
{
    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                  "(3, 1, '零食', 'LS')"));
    // The barcode is "69" followed by the number, and the cost is the same for all rows.
    const auto goodsRow = [&](const char *bh, const char *name, const char *py, int lbid, const char *spgg, int kcsl) {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, kcsl, cbj) values "
                                "(?, ?, ?, ?, ?, ?, ?, 15000)"),
                 {QString::fromLatin1(bh), QString::fromUtf8(name), QString::fromLatin1(py),
                  QStringLiteral("69") + QString::fromLatin1(bh), lbid, QString::fromUtf8(spgg), kcsl});
    };
    goodsRow("A1", "可乐", "KL", 2, "500ml", 3);
    // The percent sign in this name and the underscore in B_1 below are there to show that
    // searches take them as plain characters. As wildcards they would match all three items.
    goodsRow("A2", "100%果汁", "GZ", 2, "1L", 0);
    goodsRow("B_1", "薯片", "SP", 3, "大包", 8);
    // Only A1 and A2 get a stock row, so B_1 can turn up in the receipt picker but not in the
    // return picker.
    stock(QStringLiteral("A1"), 3);
    stock(QStringLiteral("A2"), 0);

    // Runs a picker statement with its values bound in the order they are listed, and collects one
    // column of the result.
    const auto spids = [&](const criteria::SqlText &s, const char *column) {
        QSqlQuery bound = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.binds)
            bound.addBindValue(v);
        execQuery(bound);
        QStringList out;
        while (bound.next())
            out << bound.value(QString::fromLatin1(column)).toString();
        return out;
    };
    EXPECT_EQ(spids(ReceiptPickerAll(), "bh"), (QStringList{"A1", "A2", "B_1"}));
    PickerCriteria c;
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), (QStringList{"A1", "A2", "B_1"}));
    // Blanks alone count as nothing typed and do not restrict the list.
    c.spmc = QStringLiteral("  ");
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), (QStringList{"A1", "A2", "B_1"}));
    c.spmc = QStringLiteral("%");
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), QStringList{"A2"});
    c = {};
    c.spid = QStringLiteral("_");
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), QStringList{"B_1"});
    c = {};
    // Conditions are combined: A1 and A2 share the category, but only KL contains the k, which is
    // matched without regard to case.
    c.category = QStringLiteral("饮料");
    c.pyjm = QStringLiteral("k");
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), QStringList{"A1"});
    c = {};
    // A category name that does not exist gives an empty list here, not the full one.
    c.category = QStringLiteral("没有");
    EXPECT_TRUE(spids(ReceiptPickerSearch(db(), c), "bh").isEmpty());
    c = {};
    c.spgg = QStringLiteral("大");
    c.barcode = QStringLiteral("69B");
    EXPECT_EQ(spids(ReceiptPickerSearch(db(), c), "bh"), QStringList{"B_1"});

    EXPECT_EQ(spids(ReturnPickerAll(false), "spid"), (QStringList{"A1", "A2"}));
    // With true, goods whose stock is 0 are left out, which removes A2.
    EXPECT_EQ(spids(ReturnPickerAll(true), "spid"), QStringList{"A1"});
    c = {};
    c.category = QStringLiteral("饮料");
    EXPECT_EQ(spids(ReturnPickerSearch(db(), c), "spid"), (QStringList{"A1", "A2"}));
    c.pyjm = QStringLiteral("gz");
    EXPECT_EQ(spids(ReturnPickerSearch(db(), c), "cbj"), QStringList{"15000"});
}

TEST_F(Scratch, CategoryTextIsCompletedWithoutTheRoot)
{
    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                  "(3, 1, '食品', 'SP'), (4, 3, '速食', 'SS')"));
    EXPECT_EQ(CompleteCategoryName(db(), QStringLiteral("s")), QStringLiteral("食品")); // not 所有类别 (SYLB)
    // Initials are compared from the start: "s" fits both SP and SS and takes the earlier row,
    // while "ss" fits only the later one.
    EXPECT_EQ(CompleteCategoryName(db(), QStringLiteral("ss")), QStringLiteral("速食"));
    EXPECT_EQ(CompleteCategoryName(db(), QStringLiteral("饮")), QStringLiteral("饮料"));
    // Only the root category begins with this text, and it is left out, so the input comes back
    // unchanged.
    EXPECT_EQ(CompleteCategoryName(db(), QStringLiteral("所有")), QStringLiteral("所有"));
    EXPECT_EQ(CompleteCategoryName(db(), QStringLiteral("x%")), QStringLiteral("x%"));
    EXPECT_EQ(PickerCategoryNames(db()), (QStringList{"饮料", "食品", "速食"}));
}

TEST_F(Scratch, PurchaseHistoryOfAGoodsItem)
{
    const auto ledger = [&](const char *bj, const char *djh, const char *ghs, const char *spid, int sl, int zje) {
        runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, ghs, spid, sl, zje) values (?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(bj), QString::fromLatin1(djh), QString::fromUtf8(ghs), QString::fromLatin1(spid),
                  sl, zje});
    };
    EXPECT_FALSE(HasPurchaseHistory(db(), QStringLiteral("G1")));
    ledger("rk", "RK1", "华联", "G1", 12, 240000);
    ledger("tk", "TH1", "", "G1", -5, -100000);
    ledger("rk", "RK2", "百货100%", "G1", 1, 20000);
    ledger("rk", "RK3", "华联", "G2", 7, 70000);
    ledger("xx", "XX1", "华联", "G1", 99, 1);
    EXPECT_TRUE(HasPurchaseHistory(db(), QStringLiteral("G1")));
    const auto sumOf = [&](const criteria::SqlText &s) {
        // Wraps the statement as a subquery, so row count and quantity are checked together, as
        // "rows|sum".
        QSqlQuery q = prepareQuery(db(), QStringLiteral("select count(*), sum(sl) from (%1)").arg(s.sql));
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        q.next();
        return QStringLiteral("%1|%2").arg(q.value(0).toString(), q.value(1).toString());
    };
    // 12 - 5 + 1 = 8 over three rows: returns count as negative, while the G2 row and the row
    // marked xx are left out.
    EXPECT_EQ(sumOf(PurchaseHistoryStatement(QStringLiteral("G1"))), QStringLiteral("3|8"));
    // The supplier text may be just a part of the name.
    EXPECT_EQ(sumOf(PurchaseHistoryStatement(QStringLiteral("G1"), QStringLiteral("华"))), QStringLiteral("1|12"));
    EXPECT_EQ(sumOf(PurchaseHistoryStatement(QStringLiteral("G1"), QStringLiteral("0%"))), QStringLiteral("1|1"));
}

TEST_F(Scratch, StockFiguresOfTheLineDialog)
{
    EXPECT_FALSE(StockFigures(db(), QStringLiteral("G1")).found);
    // kcxx is both the table and its column for the lower limit, here 12; kcsx is the upper limit.
    runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsx, kcxx, kcsl, zjjj, zjjhrq) values "
                                  "('G1', '可乐', 200, 12, 37, 125000, '2024-02-29')"));
    const GoodsStockFigures f = StockFigures(db(), QStringLiteral("G1"));
    EXPECT_TRUE(f.found);
    EXPECT_EQ(f.kcsx, 200);
    EXPECT_EQ(f.kcsl, 37);
    // 125000 ten-thousandths are 12.5 yuan, shown with two decimals.
    EXPECT_EQ(f.zjjj.toYuan(), QStringLiteral("￥12.50"));
    EXPECT_EQ(f.zjjhrq, QStringLiteral("2024-02-29"));
    EXPECT_EQ(LowerStockLimit(db(), QStringLiteral("G1")), 12);
    EXPECT_EQ(LowerStockLimit(db(), QStringLiteral("G9")), 0);
}

} // namespace scratchpick_test
