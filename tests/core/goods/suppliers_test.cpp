/*
 * Adds, changes and deletes suppliers in a test database and reads the tables back. Other tables
 * refer to a supplier by the text of its name, so a rename must rewrite that text in eight tables
 * as well as the supplier row, or nowhere. Tests typically add a supplier, give it linked rows
 * through history, run the operation and compare names or whole snapshots. Failures are forced by
 * temporary triggers that abort a statement on a chosen table.
 */
#include "core/goods/suppliers.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QMap>
#include <QSqlQuery>

namespace suppliers_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// The eight tables a rename reaches, beside the supplier row.
const QString NameMissing = QStringLiteral("请填写供货商名称信息！");
const QString NameTaken = QStringLiteral("供货商名称重复，请检查！");
const QString Gone = QStringLiteral("该供货商资料已经不存在！请刷新后再试。");
// history fills these eight tables with its own inserts, so a table added here needs one there
// too. Without it the rename test would find an empty list, and the failure test would wait for an
// update that touches no row.
const QStringList NamedTables = {QStringLiteral("ghsyfyt"), QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo"),
                                 QStringLiteral("rkd"),     QStringLiteral("rkinfo"),     QStringLiteral("spzhd"),
                                 QStringLiteral("thd"),     QStringLiteral("thinfo")};

class Suppliers : public DbTest
{
protected:
    OrRefusal<qint64, SupplierField> supplier(const QString &name, const QString &dh = QString())
    {
        SupplierFields f;
        f.ghsmc = name;
        f.pyjm = QStringLiteral("PY");
        f.lxr = QStringLiteral("张三");
        f.dh = dh;
        f.yhzh = QStringLiteral("6222");
        return AddSupplier(db(), f);
    }
    // One row in each of the eight tables under the name.
    void history(const QString &name, const QString &tag)
    {
        // The contact details equal those supplier() stores, except for the telephone, which stays
        // empty whatever the supplier has.
        runQuery(db(),
                 QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh, yfje) values (?, '张三', '', '6222', 1)"),
                 {name});
        // The tag keeps the documents of two suppliers apart and ties each payment to its receipt:
        // tag 1 gives FK1 for RK1.
        runQuery(db(), QStringLiteral("insert into ghsyfkinfo (fkid, ghs, fkje, rkid) values (?, ?, 1, ?)"),
                 {QStringLiteral("FK") + tag, name, QStringLiteral("RK") + tag});
        runQuery(db(), QStringLiteral("insert into ghsytkinfo (tkid, ghs, tkje, djid) values (?, ?, 1, ?)"),
                 {QStringLiteral("TK") + tag, name, QStringLiteral("TH") + tag});
        runQuery(db(), QStringLiteral("insert into rkd (rkid, ghs) values (?, ?)"), {QStringLiteral("RK") + tag, name});
        runQuery(db(), QStringLiteral("insert into rkinfo (rkid, ghs, spid) values (?, ?, '001')"),
                 {QStringLiteral("RK") + tag, name});
        runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, ghs, spid) values ('rk', ?, ?, '001')"),
                 {QStringLiteral("RK") + tag, name});
        runQuery(db(), QStringLiteral("insert into thd (thid, ghs) values (?, ?)"), {QStringLiteral("TH") + tag, name});
        runQuery(db(), QStringLiteral("insert into thinfo (thid, ghs, spid) values (?, ?, '001')"),
                 {QStringLiteral("TH") + tag, name});
    }
    // Rows come in insertion order, and changing the name leaves rowid alone, so a renamed
    // supplier keeps its place in the expected lists.
    QStringList namesIn(const QString &table) const
    {
        return rowsOf(db(), QStringLiteral("select ghs from %1 order by rowid").arg(table));
    }
    QMap<QString, QStringList> snapshot() const
    {
        QMap<QString, QStringList> out;
        for (const QString &t : NamedTables + QStringList{QStringLiteral("ghsxx")})
            out[t] = rowsOf(db(), QStringLiteral("select * from %1 order by rowid").arg(t));
        return out;
    }
    // The text of the refusal, or "" when the operation went through.
    static QString refusalOf(const std::optional<SupplierRefusal> &refusal)
    {
        return refusal ? refusal->text : QString();
    }
};

} // namespace

TEST_F(Suppliers, AddStoresTrimmedTextsAndRefusesTakenNames)
{
    SupplierFields f{QStringLiteral("  甲公司 "),  QStringLiteral(" JGS "), QStringLiteral(" 张三"),
                     QStringLiteral("123 "),       QStringLiteral(" 456"),  QStringLiteral("6222 "),
                     QStringLiteral(" 北京路1号 ")};
    const qint64 id = zv::test::passed(AddSupplier(db(), f));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select id, ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz from ghsxx")),
              QStringList{QStringLiteral("%1|甲公司|JGS|张三|123|456|6222|北京路1号").arg(id)});

    supplier(QStringLiteral("Acme"));
    // Trimmed, this is ACME, which clashes with Acme because the comparison ignores case.
    EXPECT_EQ(refusalOf(supplier(QStringLiteral(" ACME ")).refusal), NameTaken);
    EXPECT_EQ(refusalOf(supplier(QStringLiteral("  ")).refusal), NameMissing);
    EXPECT_EQ(count(QStringLiteral("ghsxx")), 2);
}

TEST_F(Suppliers, RenameReachesEachOfTheEightTables)
{
    // The quote would end an SQL literal if the name were pasted in. Under LIKE, _ would take the
    // X and % the Y of the second supplier's name, and both would be renamed.
    const qint64 id = zv::test::passed(supplier(QStringLiteral("O'Brien_1%")));
    supplier(QStringLiteral("O'BrienX1Y")); // would match the old name as a pattern
    history(QStringLiteral("O'Brien_1%"), QStringLiteral("1"));
    history(QStringLiteral("O'BrienX1Y"), QStringLiteral("2"));

    SupplierFields f{QStringLiteral("新'名_%"),
                     QStringLiteral("XM"),
                     QStringLiteral("李四"),
                     QStringLiteral("555"),
                     QString(),
                     QStringLiteral("9999"),
                     QString()};
    // An empty optional means success; a refusal would make it true.
    EXPECT_FALSE(ModifySupplier(db(), id, f));
    for (const QString &table : NamedTables)
        EXPECT_EQ(namesIn(table), (QStringList{QStringLiteral("新'名_%"), QStringLiteral("O'BrienX1Y")}))
            << table.toStdString();
    // The account row holds its own copy of contact person, telephone and bank account, so the
    // change must write them there along with the name.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, lxr, dh, yhzh from ghsyfyt order by id")),
              (QStringList{QStringLiteral("新'名_%|李四|555|9999"), QStringLiteral("O'BrienX1Y|张三||6222")}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghsmc, pyjm, lxr, dh, yhzh from ghsxx where id=%1").arg(id)),
              QStringList{QStringLiteral("新'名_%|XM|李四|555|9999")});
}

TEST_F(Suppliers, ATelephoneOnlyChangeReachesTheAccountRow)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("甲"), QStringLiteral("111")));
    history(QStringLiteral("甲"), QStringLiteral("1"));
    // The name stays the same, so the update cannot depend on a rename. The account row starts
    // with the empty dh from history, not with 111, so 222 can only come from this call.
    SupplierFields f{QStringLiteral("甲"),
                     QStringLiteral("PY"),
                     QStringLiteral("张三"),
                     QStringLiteral("222"),
                     QString(),
                     QStringLiteral("6222"),
                     QString()};
    EXPECT_FALSE(ModifySupplier(db(), id, f));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, dh from ghsyfyt")), QStringList{QStringLiteral("甲|222")});
}

TEST_F(Suppliers, ACaseOnlyRenameIsNoDuplicate)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("acme")));
    history(QStringLiteral("acme"), QStringLiteral("1"));
    // Names compare without regard to case, so acme would block its own change to ACME unless the
    // check leaves out the row being changed.
    EXPECT_FALSE(ModifySupplier(db(), id, {QStringLiteral("ACME"), {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(namesIn(QStringLiteral("rkd")), QStringList{QStringLiteral("ACME")});
}

TEST_F(Suppliers, ARenameToATakenNameIsRefusedBeforeAnythingIsWritten)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("甲")));
    supplier(QStringLiteral("乙"));
    history(QStringLiteral("甲"), QStringLiteral("1"));
    const auto before = snapshot();
    EXPECT_EQ(refusalOf(ModifySupplier(db(), id, {QStringLiteral("乙"), {}, {}, {}, {}, {}, {}})), NameTaken);
    EXPECT_EQ(refusalOf(ModifySupplier(db(), id, {QStringLiteral(" "), {}, {}, {}, {}, {}, {}})), NameMissing);
    // 丙 is neither blank nor taken, so only the unknown id can cause this refusal.
    EXPECT_EQ(refusalOf(ModifySupplier(db(), 999, {QStringLiteral("丙"), {}, {}, {}, {}, {}, {}})), Gone);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Suppliers, ARenameFailingAtAnyTableLeavesEverythingUnderTheOldName)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("甲")));
    // The trigger below fires per updated row, so each table needs a row under 甲 for its failure
    // to happen at all.
    history(QStringLiteral("甲"), QStringLiteral("1"));
    const auto before = snapshot();
    for (const QString &table : NamedTables + QStringList{QStringLiteral("ghsxx")}) {
        // raise(abort) undoes only the statement that hit it. Updates made earlier in the same
        // rename stay unless ModifySupplier rolls them back, and that is what the snapshot checks.
        execSql(db(), QStringLiteral("create temp trigger fail_rename before update on main.%1 "
                                     "begin select raise(abort, 'disk on fire'); end")
                          .arg(table));
        try {
            ModifySupplier(db(), id, {QStringLiteral("乙"), {}, {}, QStringLiteral("999"), {}, {}, {}});
            // Getting here means the rename went through without updating a row of this table.
            ADD_FAILURE() << "no failure at " << table.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("disk on fire"))) << table.toStdString();
        }
        // The next round creates a trigger of the same name, so this one must go first.
        execSql(db(), QStringLiteral("drop trigger fail_rename"));
        EXPECT_EQ(snapshot(), before) << table.toStdString();
    }
}

TEST_F(Suppliers, DeletionTakesAccountsAndKeepsDocuments)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("甲")));
    supplier(QStringLiteral("乙"));
    history(QStringLiteral("甲"), QStringLiteral("1"));
    history(QStringLiteral("乙"), QStringLiteral("2"));
    EXPECT_FALSE(DeleteSupplier(db(), id));
    EXPECT_EQ(SupplierNames(db()), QStringList{QStringLiteral("乙")});
    // Account, payments and refunds go with the supplier. The receipts, returns and ledger lines
    // checked below keep the name although its supplier row is gone.
    for (const QString &table : {QStringLiteral("ghsyfyt"), QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo")})
        EXPECT_EQ(namesIn(table), QStringList{QStringLiteral("乙")}) << table.toStdString();
    for (const QString &table : {QStringLiteral("rkd"), QStringLiteral("rkinfo"), QStringLiteral("spzhd"),
                                 QStringLiteral("thd"), QStringLiteral("thinfo")})
        EXPECT_EQ(namesIn(table), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")})) << table.toStdString();
}

TEST_F(Suppliers, AFailedDeletionKeepsPaymentsRefundsAndAccount)
{
    const qint64 id = zv::test::passed(supplier(QStringLiteral("甲")));
    history(QStringLiteral("甲"), QStringLiteral("1"));
    const auto before = snapshot();
    // The failure sits on the supplier row itself. Whatever the call has deleted from the account
    // tables by then must come back, and the error must reach the caller.
    execSql(db(), QStringLiteral("create temp trigger fail_delete before delete on main.ghsxx "
                                 "begin select raise(abort, 'locked'); end"));
    EXPECT_THROW(DeleteSupplier(db(), id), DbError);
    execSql(db(), QStringLiteral("drop trigger fail_delete"));
    EXPECT_EQ(snapshot(), before);
}

} // namespace suppliers_test
