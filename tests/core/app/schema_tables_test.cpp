/*
 * Checks the SQL that creates the program's database, and the permission tree whose columns are
 * part of it. Each test opens its own empty SQLite database in memory, runs the table, index and
 * seed statements it needs, and then questions the result through SQLite's catalogue or by trial
 * inserts. An insert expected to fail is as telling as one that succeeds, since it shows a unique
 * key at work. The tree tests read the node list held in code, and two schema tests tie its
 * columns to the operator table and the administrator's seed row.
 */
#include "core/app/schema_tables.h"
#include "core/util/permissions.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace schema_tables_test
{

using namespace zv;

namespace
{

// A private in-memory SQLite database for one test; the connection is
// removed again when the test ends.
class MemoryDbTest : public ::testing::Test
{
protected:
    // Opens the database under a connection name that is unique within the process. An in-memory
    // SQLite database belongs to its connection, so tests can't see each other's tables.
    void SetUp() override
    {
        // Static, so the number goes on rising over all tests, although GoogleTest makes a new
        // fixture object for each one.
        static int serial = 0;
        m_name = QStringLiteral("schema_tables_test_%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

    void TearDown() override
    {
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase object left on a
            // connection when removeDatabase() is called. The argument false keeps the lookup from
            // opening the connection again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    // Returns a handle to the one connection named in SetUp, so all helpers work on the same
    // in-memory database.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement; returns the driver's text on failure, an empty text on success.
    QString run(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            return q.lastError().text() + QStringLiteral(" in: ") + sql;
        return QString();
    }

    // Stops at the first failing statement, but the assertion leaves just this function. A caller
    // that must stop as well has to wrap the call in ASSERT_NO_FATAL_FAILURE.
    void runAll(const QStringList &statements) const
    {
        for (const QString &sql : statements) {
            const QString error = run(sql);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }

    // The order matters: indexes need their tables, and the seed rows come last, so that they are
    // inserted with the unique indexes in force.
    void buildMain() const
    {
        runAll(schema::mainTableStatements());
        runAll(schema::mainIndexStatements());
        runAll(schema::mainSeedStatements());
    }

    // Returns the first column of the first row. A failed statement or an empty result gives an
    // invalid QVariant, which reads as 0 or as an empty text.
    QVariant value(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

    QStringList columnsOf(const QString &table) const
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            out << q.value(1).toString().toLower();
        return out;
    }

    QStringList tables() const
    {
        QStringList out;
        QSqlQuery q(db());
        // Leaves out SQLite's own tables, such as sqlite_sequence, which SQLite adds by itself
        // when a table uses AUTOINCREMENT.
        q.exec(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%'"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    QString m_name;
};

using SchemaTables = MemoryDbTest;
using PermissionTree = MemoryDbTest;

// Takes the name from a CREATE TABLE statement and returns an empty text for other statements,
// which callers use to skip them. The name must come directly after the word TABLE.
QString createdTableName(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// ---------------------------------------------------------------- schema

TEST_F(SchemaTables, EveryMainStatementRunsOnAFreshDatabase)
{
    // runAll stops at the first statement the driver refuses, with its text.
    ASSERT_NO_FATAL_FAILURE(buildMain());
    // Both lists are sorted, because this test is about which tables exist; their order has a test
    // of its own.
    QStringList created = tables();
    created.sort();
    QStringList expected = schema::mainTableNames();
    expected.sort();
    EXPECT_EQ(created, expected);
    // Indexes that SQLite makes itself for a UNIQUE or PRIMARY KEY constraint have a null sql
    // column. Leaving them out makes the count comparable with the number of index statements.
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from sqlite_master where type='index' and sql is not null")).toInt(),
        schema::mainIndexStatements().size());
    EXPECT_GT(value(QStringLiteral("select count(*) from baseset")).toInt(), 0);
}

TEST_F(SchemaTables, PendingStatementsRunOnAFreshDatabase)
{
    // The main tables are not built here, so this also shows that the pending statements don't
    // depend on them.
    runAll(schema::pendingStatements());
    QStringList created = tables();
    created.sort();
    QStringList expected = schema::pendingTableNames();
    expected.sort();
    EXPECT_EQ(created, expected);
}

TEST_F(SchemaTables, EveryMainTableNameHasExactlyOneCreateStatement)
{
    // Counts the statements per name. The keys are compared with regard to case, so a name spelled
    // differently in the two lists is noticed.
    std::map<QString, int> created;
    for (const QString &sql : schema::mainTableStatements()) {
        const QString name = createdTableName(sql);
        ASSERT_FALSE(name.isEmpty()) << sql.toStdString();
        ++created[name];
    }
    // Compared before the loop below, since created[name] inserts an entry with 0 for a name that
    // is missing and would change the size.
    EXPECT_EQ(created.size(), size_t(schema::mainTableNames().size()));
    for (const QString &name : schema::mainTableNames())
        EXPECT_EQ(created[name], 1) << name.toStdString();
    // A fixed number, so adding or removing a table must be done knowingly here as well.
    EXPECT_EQ(schema::mainTableNames().size(), 39);
}

// The name lists must follow the order of the statements, not merely hold the same names.
TEST_F(SchemaTables, TableNamesListTheCreationOrder)
{
    QStringList order;
    for (const QString &sql : schema::mainTableStatements())
        order << createdTableName(sql);
    EXPECT_EQ(order, schema::mainTableNames());

    QStringList pendingOrder;
    for (const QString &sql : schema::pendingStatements()) {
        const QString name = createdTableName(sql);
        // Pending statements also include others than CREATE TABLE; those yield no name and are
        // passed over.
        if (!name.isEmpty())
            pendingOrder << name;
    }
    EXPECT_EQ(pendingOrder, schema::pendingTableNames());
}

TEST_F(SchemaTables, FreshDatabaseHoldsExactlyTheNamedTables)
{
    // Runs the index and seed statements too, so a table created by one of them would show up as
    // an extra name.
    buildMain();
    QStringList created = tables();
    created.sort();
    QStringList expected = schema::mainTableNames();
    expected.sort();
    EXPECT_EQ(created, expected);
}

// SQLite treats table names without regard to case, so the comparison does the same: "RKD" and
// "rkd" would be one table.
TEST_F(SchemaTables, MainAndPendingNamesDoNotOverlap)
{
    for (const QString &name : schema::pendingTableNames())
        EXPECT_FALSE(schema::mainTableNames().contains(name, Qt::CaseInsensitive)) << name.toStdString();
}

// A schema prefix, as in main.rkd, needs a dot. The check refuses a dot anywhere in the statement,
// so a decimal number or a text with a dot would fail it too.
TEST_F(SchemaTables, PendingStatementsNameNoSchema)
{
    for (const QString &sql : schema::pendingStatements())
        EXPECT_FALSE(sql.contains(QLatin1Char('.'))) << sql.toStdString();
}

// Every column that some window or statement reads or writes.
TEST_F(SchemaTables, TablesHoldTheColumnsTheProgramUses)
{
    // Main and pending tables are built together, because the list below names columns from both
    // groups.
    buildMain();
    runAll(schema::pendingStatements());
    // Each entry is a table and its columns in lower case, separated by exactly one blank. Where a
    // list spans several literals, each but the last must end in a blank, or two names would run
    // together. Columns beyond those listed are allowed, so the right columns of operator need no
    // entry.
    const std::vector<std::pair<const char *, const char *>> expected = {
        {"operator", "czy pass"},
        {"baseset", "softname gs_name gs_fr gs_dh gs_dz dk btl kzf printtype isprintxiaopiao ismoneybox printtitle "
                    "printend1 printend2 spid_length hyid_length hyxf_money_select downzdsj mrsjtx_alert rz_alert "
                    "rz_alert_num hyyetx_hyye backpath lastbackdate zdbf zdbf_hours lastrestoredate"},
        {"rzinfo", "id rzsj sj_date czy rzsx"},
        {"zdsz", "zd old_name new_name"},
        {"hyxx", "id hykh hyxm pyjm hyxb hyzt hyklx hykjb hyfz czjcyhms hyjf knye_cs ljxf xfcs ljxftoxj ljczje czcs "
                 "bkrq dqrq hypass zdsj mobile phone hyzjmc zjhm birthday dwzy dzyx lxdz qtxx bz zdy1 zdy2 zdy3 zdy4 "
                 "zdy5 zdy6"},
        {"hyjfinfo", "id jfid jflx jf hykh czy remark"},
        {"hyjb", "id hyjb zk sjjf1 sjjf2"},
        {"hyfz", "id fz_name pyjm pid"},
        {"sjtx", "id hykh txlx txfs txfsmc txsj txsjmc txnr txzt ztmc lxjg birthday_ts"},
        {"kcxx", "id bh spmc pyjm sptm lbid spgg dw jj sj zdsj kcsx kcxx bz kcsl cbj zjjj zjjhrq tmselect"},
        {"jldw", "dwmc"},
        {"ghsxx", "ghsmc pyjm lxr dh cz yhzh lxdz"},
        {"rkd", "id rkid ghs rkrq fkfs bz czy yfje yf wfje"},
        {"rkinfo", "rkid rkid_bak rkrq czy ghs spid spmc sptm spgg dw jhj zk zhdj sl zje"},
        {"thd", "id thid ghs thrq tkfs bz czy ytje yt wtje"},
        {"thinfo", "id thid thid_bak thrq czy ghs spid spmc sptm spgg dw dj zk zhdj sl zje"},
        {"sprkinfo", "spid spmc spgg sptm dw rksl xfsl"},
        {"spzhd", "bj djh djlx kdrq ghs spid spmc sptm spgg dw dj zk zhdj sl zje czy"},
        {"ghsyfyt", "ghs lxr dh yhzh yfje yf wfje ytje yt wtje"},
        {"ghsyfkinfo", "id fkid fkrq ghs fkje czy bz rkid"},
        {"ghsytkinfo", "id tkid tkrq ghs tkje czy bz djid"},
        {"splb", "id pid lb_name pyjm"},
        {"ggdw", "ggmc"},
        {"xfxx", "id xfid hykh xfje ysje sdjf xfrq czy bz jf_bl xj czk"},
        {"xfsp", "id xfid xfrq hykh spid spmc lbid dj sl zk zhdj hjje mxbz sdjf xfid_bak"},
        {"czjcset", "yhmc yhzl yhzl_type yhsm yhl ljxf yhje_cs"},
        {"jfmoney", "jfmoney isselect"},
        {"jfcs", "jfcs isselect"},
        {"chongzhi", "id czid hykh czje yhje sjczje czy bz"},
        {"dhsp", "id spid spmc pyjm sptm kcsl dhjf bz"},
        {"jifen", "id jfid hykh spid spmc sptm jf sl zjf czy jfid_bak"},
        {"szlx", "szxm lx"},
        {"szjl", "id szid szxm szlx srje zcje czy bz"},
        {"templssp", "id spid spmc sptm spgg dw jhj sl zk zhdj zje"},
        {"tempxfsp", "spid spmc dj sl zk zhdj hjje sdjf mxbz xfid_bak"},
    };
    for (const auto &[table, columns] : expected) {
        const QStringList have = columnsOf(QString::fromLatin1(table));
        // A missing table ends the test at once, whereas missing columns are collected, so one run
        // reports them all.
        ASSERT_FALSE(have.isEmpty()) << table;
        for (const QString &column : QString::fromLatin1(columns).split(QLatin1Char(' ')))
            EXPECT_TRUE(have.contains(column)) << table << "." << column.toStdString();
    }
}

// Each table needs a column called id as the first column of its primary key, so that a row can be
// addressed even where the business key may repeat or be empty.
TEST_F(SchemaTables, EveryTableHasARowIdentity)
{
    buildMain();
    runAll(schema::pendingStatements());
    for (const QString &table : schema::mainTableNames() + schema::pendingTableNames()) {
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        bool hasKey = false;
        // Field 5 of table_info is the position within the primary key, counted from 1; 0 means
        // the column is not part of it. Field 1 is the column name.
        while (q.next())
            hasKey = hasKey || (q.value(5).toInt() == 1 &&
                                q.value(1).toString().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0);
        EXPECT_TRUE(hasKey) << table.toStdString();
    }
}

TEST_F(SchemaTables, IndexStatementsNameDistinctIndexes)
{
    QSet<QString> names;
    // Fixes the spelling as well: upper-case keywords and single blanks. Group 1 is the optional
    // UNIQUE, group 2 the index name that is compared.
    static const QRegularExpression re(QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (\\w+)"));
    // Main and pending statements share one set of names, because index names must be unique
    // within a database and not just within a table.
    for (const QString &sql : schema::mainIndexStatements() + schema::pendingStatements()) {
        if (!sql.contains(QLatin1String("INDEX")))
            continue;
        const QRegularExpressionMatch m = re.match(sql);
        ASSERT_TRUE(m.hasMatch()) << sql.toStdString();
        EXPECT_FALSE(names.contains(m.captured(2))) << sql.toStdString();
        names.insert(m.captured(2));
    }
}

// ---------------------------------------------------------------- keys and collation

TEST_F(SchemaTables, UniqueKeysRefuseASecondRowWhateverTheCase)
{
    // The seed rows are needed here, since several of the inserts below must fail because of them.
    buildMain();
    EXPECT_TRUE(run(QStringLiteral("insert into hyxx (hykh, hyxm) values ('A001', 'x')")).isEmpty());
    EXPECT_FALSE(run(QStringLiteral("insert into hyxx (hykh, hyxm) values ('a001', 'y')")).isEmpty());
    // Refused on the first try, because the walk-in member with the card number 0000 comes with
    // the seed rows.
    EXPECT_FALSE(run(QStringLiteral("insert into hyxx (hykh, hyxm) values ('0000', 'z')")).isEmpty());

    EXPECT_TRUE(run(QStringLiteral("insert into kcxx (bh, spmc) values ('SP1', 'a')")).isEmpty());
    EXPECT_FALSE(run(QStringLiteral("insert into kcxx (bh, spmc) values ('sp1', 'b')")).isEmpty());

    // The administrator is seeded, so this fails at once; Anna is new, and the same name in
    // capitals is then taken for a duplicate.
    EXPECT_FALSE(run(QStringLiteral("insert into operator (czy) values ('系统管理员')")).isEmpty());
    EXPECT_TRUE(run(QStringLiteral("insert into operator (czy) values ('Anna')")).isEmpty());
    EXPECT_FALSE(run(QStringLiteral("insert into operator (czy) values ('ANNA')")).isEmpty());

    // Each statement runs twice without a change: the first run shows it is valid, so the failure
    // of the second comes from the unique document number.
    for (const char *sql :
         {"insert into xfxx (xfid) values ('XF202403150001')", "insert into rkd (rkid) values ('RK202403150001')",
          "insert into thd (thid) values ('TH202403150001')", "insert into ghsyfkinfo (fkid) values ('FK202403150001')",
          "insert into ghsytkinfo (tkid) values ('TK202403150001')"}) {
        EXPECT_TRUE(run(QString::fromUtf8(sql)).isEmpty()) << sql;
        EXPECT_FALSE(run(QString::fromUtf8(sql)).isEmpty()) << sql;
    }

    // Each of these collides with a seeded row. Where an id is given it is 2, while the seeded
    // root has 1, so the refusal comes from the name and not from the row key.
    for (const char *sql :
         {"insert into hyjb (hyjb) values ('无卡客户')", "insert into hyfz (id, fz_name) values (2, '会员分组')",
          "insert into splb (id, lb_name) values (2, '所有类别')", "insert into czjcset (yhmc) values ('不优惠')",
          "insert into szlx (szxm) values ('会员卡工本费')", "insert into jfmoney (jfmoney) values (10000)",
          "insert into jfcs (jfcs) values (1)", "insert into zdsz (zd) values ('ZDY1')"})
        EXPECT_FALSE(run(QString::fromUtf8(sql)).isEmpty()) << sql;
}

// A document has several lines and a ledger several entries, so these tables must have no unique
// key on the number or moment. The loop inserts the same values twice, and the second pass is the
// real test.
TEST_F(SchemaTables, LinesAndLedgerRowsMayShareADocumentNumber)
{
    buildMain();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(run(QStringLiteral("insert into xfsp (xfid, spid) values ('XF202403150001', 'SP1')")).isEmpty());
        EXPECT_TRUE(run(QStringLiteral("insert into rkinfo (rkid, spid) values ('RK202403150001', 'SP1')")).isEmpty());
        EXPECT_TRUE(run(QStringLiteral("insert into thinfo (thid, spid) values ('TH202403150001', 'SP1')")).isEmpty());
        EXPECT_TRUE(run(QStringLiteral("insert into spzhd (djh, spid) values ('RK202403150001', 'SP1')")).isEmpty());
        EXPECT_TRUE(
            run(QStringLiteral("insert into jifen (hykh, spid, jfid) values ('0000', 'L1', '2024-03-15 10:00:00')"))
                .isEmpty());
        EXPECT_TRUE(
            run(QStringLiteral("insert into hyjfinfo (hykh, jfid) values ('0000', '2024-03-15 10:00:00')")).isEmpty());
        EXPECT_TRUE(
            run(QStringLiteral("insert into chongzhi (hykh, czid) values ('0000', '2024-03-15 10:00:00')")).isEmpty());
    }
    // Counts the rows as well, to show that the second insert added a line and did not replace the
    // first.
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid='XF202403150001'")).toInt(), 2);
}

TEST_F(SchemaTables, NamesAndNumbersCompareWithoutCase)
{
    buildMain();
    // Stored in mixed forms on purpose: a lower-case number, a capitalised name and an upper-case
    // short code. Each lookup below uses the other case.
    ASSERT_TRUE(run(QStringLiteral("insert into kcxx (bh, spmc, pyjm) values ('ab12', 'Cola', 'KL')")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where bh='AB12'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where pyjm='kl'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where spmc='COLA'")).toInt(), 1);
    // Works on the seeded walk-in member, whose short code is stored as WKKH.
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where pyjm='wkkh'")).toInt(), 1);
}

// Passwords are the exception to comparison without case. The check covers the member's hypass and
// the operator's pass, where a text that differs just in case must find no row.
TEST_F(SchemaTables, PasswordsCompareExactly)
{
    buildMain();
    ASSERT_TRUE(run(QStringLiteral("insert into hyxx (hykh, hyxm, hypass) values ('1', 'a', 'Secret')")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hypass='secret'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hypass='Secret'")).toInt(), 1);
    ASSERT_TRUE(run(QStringLiteral("update operator set pass='AbC=' where czy='系统管理员'")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from operator where pass='abc='")).toInt(), 0);
}

// ---------------------------------------------------------------- defaults

TEST_F(SchemaTables, RunningTotalsStartAtZeroAndAcceptRelativeUpdates)
{
    buildMain();
    // Names yfje and yf but not wfje, so the update below has to build on the column's default.
    ASSERT_TRUE(run(QStringLiteral("insert into rkd (rkid, yfje, yf) values ('RK1', 50000, 50000)")).isEmpty());
    // In SQL, NULL plus a number is NULL, so a relative update works just when the column starts
    // at 0: 0 + 10000 gives 10000.
    ASSERT_TRUE(run(QStringLiteral("update rkd set wfje=wfje+10000 where rkid='RK1'")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select wfje from rkd where rkid='RK1'")).toLongLong(), 10000);

    ASSERT_TRUE(run(QStringLiteral("insert into thd (thid, ytje) values ('TH1', 30000)")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select yt + wtje from thd where thid='TH1'")).toLongLong(), 0);

    ASSERT_TRUE(run(QStringLiteral("insert into ghsyfyt (ghs, yfje, wfje) values ('A', 100, 100)")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select yf + ytje + yt + wtje from ghsyfyt where ghs='A'")).toLongLong(), 0);

    ASSERT_TRUE(run(QStringLiteral("insert into sprkinfo (spid, rksl) values ('SP1', 5)")).isEmpty());
    // From 5 received and nothing sold, moving 2 gives xfsl 0 + 2 = 2 and rksl 5 - 2 = 3.
    ASSERT_TRUE(run(QStringLiteral("update sprkinfo set xfsl=xfsl+2, rksl=rksl-2 where spid='SP1'")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid='SP1'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='SP1'")).toInt(), 3);

    ASSERT_TRUE(run(QStringLiteral("insert into hyxx (hykh, hyxm) values ('1', 'a')")).isEmpty());
    EXPECT_EQ(
        value(QStringLiteral(
                  "select hyjf + knye_cs + ljxf + xfcs + ljxftoxj + ljczje + czcs + zdsj from hyxx where hykh='1'"))
            .toLongLong(),
        0);

    ASSERT_TRUE(run(QStringLiteral("insert into kcxx (bh) values ('SP1')")).isEmpty());
    // An article without a category gets -1, a value that can't be confused with the category
    // root, whose id is 1.
    EXPECT_EQ(value(QStringLiteral("select lbid from kcxx where bh='SP1'")).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("select kcsl + cbj + tmselect from kcxx where bh='SP1'")).toLongLong(), 0);

    ASSERT_TRUE(run(QStringLiteral("insert into dhsp (spid) values ('L1')")).isEmpty());
    // No stock is given, so the count starts at 0 and goes to -1. The table accepts a negative
    // stock; a limit, if wanted, must be set by the caller.
    ASSERT_TRUE(run(QStringLiteral("update dhsp set kcsl=kcsl-1 where spid='L1'")).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select kcsl from dhsp where spid='L1'")).toInt(), -1);
}

// The insert names just czy and pass, so the rights come from the column defaults. A new right
// column must therefore be declared with a default that grants nothing.
TEST_F(SchemaTables, NewOperatorHasNoRight)
{
    buildMain();
    ASSERT_TRUE(run(QStringLiteral("insert into operator (czy, pass) values ('Anna', 'x')")).isEmpty());
    for (const QString &column : permissionColumns())
        EXPECT_EQ(value(QStringLiteral("select %1 from operator where czy='Anna'").arg(column)).toInt(), 0)
            << column.toStdString();
}

TEST_F(SchemaTables, UnwrittenPaymentColumnsOfABillStayEmpty)
{
    // Unlike the running totals, these bill columns must have no default of 0, so that "not
    // written" stays different from "zero".
    buildMain();
    // A count-card use writes neither amount due, cash, card part nor standard.
    ASSERT_TRUE(run(QStringLiteral("insert into xfxx (xfid, hykh, xfje, sdjf) values ('XF1', '0000', 20000, 100000)"))
                    .isEmpty());
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("select ysje, xj, czk, jf_bl from xfxx where xfid='XF1'")));
    ASSERT_TRUE(q.next());
    // isNull() is needed for this, because toInt() would give 0 for NULL and for a stored 0 alike.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(q.isNull(i)) << i;
    // sum() over nothing but NULL is NULL, and adding to it stays NULL. Each sum therefore has its
    // own coalesce, as reports on this table need too.
    EXPECT_EQ(value(QStringLiteral("select coalesce(sum(xj),0) + coalesce(sum(czk),0) from xfxx")).toLongLong(), 0);
}

// ---------------------------------------------------------------- seed rows

TEST_F(SchemaTables, SeedRowsOfANewDatabase)
{
    buildMain();
    EXPECT_EQ(value(QStringLiteral("select count(*) from operator")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select pass from operator where czy='系统管理员'")).toString(), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from baseset")).toInt(), 1);
    // One row for each of the six free member fields, zdy1 to zdy6.
    EXPECT_EQ(value(QStringLiteral("select count(*) from zdsz")).toInt(), 6);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjb")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyfz")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from splb")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from czjcset")).toInt(), 1);
    // Counts just the selected row; the table may hold more standards, but exactly one of them is
    // chosen.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jfmoney where isselect=1")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jfcs where isselect=1")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from szlx")).toInt(), 1);
    // Tables that must start empty. With those counted above they make up the main tables, so a
    // new table should be entered in one of the two groups.
    for (const char *empty :
         {"rzinfo", "hyjfinfo", "sjtx",     "kcxx",  "jldw",    "ghsxx",      "rkd",        "rkinfo",
          "thd",    "thinfo",   "sprkinfo", "spzhd", "ghsyfyt", "ghsyfkinfo", "ghsytkinfo", "ggdw",
          "xfxx",   "xfsp",     "chongzhi", "dhsp",  "jifen",   "szjl"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(empty))).toInt(), 0) << empty;
}

// Some settings are fixed to an exact value, others just to a range or to not being empty. The
// loose checks leave those texts and lengths free to change without touching the test.
TEST_F(SchemaTables, SettingsRowValues)
{
    buildMain();
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("select * from baseset")));
    ASSERT_TRUE(q.next());
    // Captures the query by reference and reads its current row, so it may be used just after
    // q.next() has succeeded. Qt finds the field by name without regard to case, which is why
    // BackPath and backpath both work.
    const auto field = [&q](const char *name) { return q.value(QString::fromLatin1(name)); };
    EXPECT_FALSE(field("gs_name").toString().trimmed().isEmpty());
    EXPECT_EQ(field("softname").toString(), QStringLiteral("Zelvan会员管理系统 V2.1 单机版"));
    EXPECT_EQ(field("BackPath").toString(), QStringLiteral("000"));
    EXPECT_EQ(field("LastBackDate").toString(), QString());
    EXPECT_EQ(field("LastRestoreDate").toString(), QString());
    // The column holds the expression as text, exactly as written here, and not the characters it
    // would produce.
    EXPECT_EQ(field("kzf").toString(), QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)"));
    EXPECT_EQ(field("dk").toInt(), 0);
    EXPECT_EQ(field("btl").toInt(), 9600);
    EXPECT_EQ(field("printtype").toInt(), 0);
    // The lengths of article and member numbers must lie between 1 and 10; the exact seed value is
    // left open.
    EXPECT_GE(field("spid_length").toInt(), 1);
    EXPECT_LE(field("spid_length").toInt(), 10);
    EXPECT_GE(field("hyid_length").toInt(), 1);
    EXPECT_LE(field("hyid_length").toInt(), 10);
    EXPECT_EQ(field("rz_alert").toInt(), 1);
    EXPECT_EQ(field("rz_alert_num").toInt(), 10000);
    EXPECT_EQ(field("hyyetx_hyye").toInt(), 50);
    EXPECT_EQ(field("zdbf").toInt(), 0);
    EXPECT_GE(field("zdbf_hours").toInt(), 1);
    for (const char *name : {"printtitle", "printend1", "printend2"})
        EXPECT_FALSE(field(name).toString().isEmpty()) << name;
    for (const char *name : {"gs_fr", "gs_dh", "gs_dz"})
        EXPECT_EQ(field(name).toString(), QString()) << name;
    // The settings are a single row; a second one would make reads without a condition ambiguous.
    EXPECT_FALSE(q.next());
}

TEST_F(SchemaTables, WalkInMemberAndItsLevel)
{
    buildMain();
    QSqlQuery q(db());
    // Sales without a card are booked under 0000, so this row must exist and be usable from the
    // start.
    ASSERT_TRUE(q.exec(QStringLiteral("select * from hyxx where hykh='0000'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("hyxm")).toString(), QStringLiteral("无卡客户"));
    EXPECT_EQ(q.value(QStringLiteral("hykjb")).toString(), QStringLiteral("无卡客户"));
    EXPECT_EQ(q.value(QStringLiteral("hyzt")).toString(), QStringLiteral("可用"));
    EXPECT_EQ(q.value(QStringLiteral("hyklx")).toString(), QStringLiteral("折扣卡"));
    EXPECT_EQ(q.value(QStringLiteral("dqrq")).toString(), QString());
    EXPECT_EQ(q.value(QStringLiteral("hypass")).toString(), QString());
    EXPECT_EQ(q.value(QStringLiteral("pyjm")).toString(), QStringLiteral("WKKH"));

    // The level is found by its name, the same text as in the member's hykjb above. Renaming one
    // without the other would leave the walk-in member without a level. Running exec() again drops
    // the previous result of q.
    ASSERT_TRUE(q.exec(QStringLiteral("select zk, sjjf1, sjjf2 from hyjb where hyjb='无卡客户'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 10000); // a factor of 1: no discount
    // No member ever falls into the walk-in level by points.
    EXPECT_EQ(q.value(1).toLongLong(), q.value(2).toLongLong());
}

TEST_F(SchemaTables, TreeRootsOffersStandardsAndItems)
{
    buildMain();
    // A parent of -1 marks the root, since ids of real rows start at 1. Both trees, member groups
    // and article categories, have their root at id 1.
    EXPECT_EQ(value(QStringLiteral("select pid from hyfz where id=1 and fz_name='会员分组'")).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("select pyjm from hyfz where id=1")).toString(), QStringLiteral("HYFZ"));
    EXPECT_EQ(value(QStringLiteral("select pid from splb where id=1 and lb_name='所有类别'")).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("select pyjm from splb where id=1")).toString(), QStringLiteral("SYLB"));

    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("select yhzl, yhzl_type, yhsm, yhl from czjcset where yhmc='不优惠'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("存款优惠"));
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("缴费100元，实际存放卡中100元"));
    EXPECT_EQ(q.value(3).toLongLong(), 10000); // credits exactly what is paid

    // The amount per point must be greater than zero; the exact value is left open.
    EXPECT_GT(value(QStringLiteral("select jfmoney from jfmoney where isselect=1")).toLongLong(), 0);
    EXPECT_EQ(value(QStringLiteral("select lx from szlx where szxm='会员卡工本费'")).toString(),
              QStringLiteral("收入"));

    // Each free field starts with its new name equal to the old one, which means not yet renamed.
    // The ASSERT on q.next() names the field that is missing.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(q.exec(QStringLiteral("select old_name, new_name from zdsz where zd='zdy%1'").arg(i)));
        ASSERT_TRUE(q.next()) << i;
        EXPECT_FALSE(q.value(0).toString().isEmpty()) << i;
        EXPECT_EQ(q.value(0).toString(), q.value(1).toString()) << i;
    }
}

// Columns default to no right, so the seed statement must set each one for the administrator. A
// right that is added to the tree but forgotten in the seed fails here under its column name.
TEST_F(SchemaTables, AdministratorSeedHoldsEveryRight)
{
    buildMain();
    for (const QString &column : permissionColumns())
        EXPECT_EQ(value(QStringLiteral("select %1 from operator where czy='系统管理员'").arg(column)).toInt(), 1)
            << column.toStdString();
}

// ---------------------------------------------------------------- permission tree

TEST_F(PermissionTree, HasOneHundredNodesInIndexOrder)
{
    const auto &tree = permissionTree();
    ASSERT_EQ(tree.size(), 100u);
    // Index and position must agree, because other code and the tests below take a node directly
    // as permissionTree()[index].
    for (size_t i = 0; i < tree.size(); ++i)
        EXPECT_EQ(tree[i].index, int(i));
}

TEST_F(PermissionTree, GroupNodesStandWhereTheTreeShowsThem)
{
    // Positions of the seven group nodes among the 100 nodes, which leaves 93 for the rights.
    // Inserting a node shifts all later groups, so these numbers must then be changed together
    // with the sample nodes.
    const std::vector<int> groups = {0, 10, 35, 48, 68, 77, 95};
    const QStringList captions = {QStringLiteral("系统管理"), QStringLiteral("基础数据"), QStringLiteral("商品管理"),
                                  QStringLiteral("会员业务"), QStringLiteral("财务管理"), QStringLiteral("统计查询"),
                                  QStringLiteral("数据维护")};
    std::vector<int> found;
    for (const PermissionNode &node : permissionTree()) {
        if (node.isGroup()) {
            found.push_back(node.index);
            // A group node carries its own caption as its group, so grouping by that field puts
            // the heading with its rights.
            EXPECT_EQ(node.caption, node.group) << node.index;
        }
    }
    EXPECT_EQ(found, groups);
    for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(permissionTree()[groups[g]].caption, captions[int(g)]);
}

TEST_F(PermissionTree, RightNodesBelongToThePrecedingGroup)
{
    // Holds the caption of the last group passed. It starts empty, so a right standing before the
    // first group would have to have an empty group and would be noticed by the position test.
    QString group;
    for (const PermissionNode &node : permissionTree()) {
        if (node.isGroup()) {
            group = node.caption;
            continue;
        }
        EXPECT_EQ(node.group, group) << node.index;
        EXPECT_FALSE(node.caption.isEmpty()) << node.index;
    }
}

TEST_F(PermissionTree, ColumnsCarryTheirAreaPrefix)
{
    // Gives the column prefix for each group caption. The column names are part of the database,
    // so moving a right to another group would also mean renaming its column.
    const std::map<QString, QString> prefix = {
        {QStringLiteral("系统管理"), QStringLiteral("xtgl_")}, {QStringLiteral("基础数据"), QStringLiteral("base_")},
        {QStringLiteral("商品管理"), QStringLiteral("spgl_")}, {QStringLiteral("会员业务"), QStringLiteral("hyyw_")},
        {QStringLiteral("财务管理"), QStringLiteral("cwgl_")}, {QStringLiteral("统计查询"), QStringLiteral("tjcx_")},
        {QStringLiteral("数据维护"), QStringLiteral("sjwh_")}};
    for (const PermissionNode &node : permissionTree()) {
        if (!node.isGroup()) {
            // at() throws for a caption that is not in the map, so a new group can't pass without
            // an entry there.
            EXPECT_TRUE(node.column.startsWith(prefix.at(node.group))) << node.column.toStdString();
        }
    }
}

TEST_F(PermissionTree, NinetyThreeDistinctColumnsInTreeOrder)
{
    const QStringList &columns = permissionColumns();
    ASSERT_EQ(columns.size(), 93);
    // A set drops duplicates, so 93 entries again mean that no two rights share a column.
    EXPECT_EQ(QSet<QString>(columns.cbegin(), columns.cend()).size(), 93);
    QStringList inOrder;
    for (const PermissionNode &node : permissionTree()) {
        if (!node.isGroup())
            inOrder << node.column;
    }
    // The order is part of the contract: rights lists are plain lists of bool that are matched to
    // the columns by position, so a changed order would hand a user different rights.
    EXPECT_EQ(columns, inOrder);
    EXPECT_EQ(columns.first(), QStringLiteral("xtgl_modi_pass"));
    EXPECT_EQ(columns.last(), QStringLiteral("sjwh_sjcsh"));
}

// Column names can't be bound and go into SQL text, so the test for them is strict. It demands the
// exact name: the upper-case spelling is refused although SQLite would accept it, and so are the
// name with a semicolon and the other columns of operator.
TEST_F(PermissionTree, RecognisesItsColumnsOnly)
{
    for (const QString &column : permissionColumns())
        EXPECT_TRUE(isPermissionColumn(column)) << column.toStdString();
    for (const char *other : {"czy", "pass", "", "id", "XTGL_MODI_PASS", "base_addhy;", "hyxx"})
        EXPECT_FALSE(isPermissionColumn(QString::fromLatin1(other))) << other;
}

TEST_F(PermissionTree, SampleNodes)
{
    const auto &tree = permissionTree();
    // The index counts all nodes, groups included, and differs from the position in
    // permissionColumns(). Node 1 is column 0, node 18 has two groups before it and is column 16,
    // and node 99 has seven and is column 92, the last one.
    const auto expect = [&tree](int index, const QString &caption, const QString &column) {
        EXPECT_EQ(tree[index].caption, caption) << index;
        EXPECT_EQ(tree[index].column, column) << index;
    };
    expect(1, QStringLiteral("修改口令"), QStringLiteral("xtgl_modi_pass"));
    expect(18, QStringLiteral("会员消费中积分修改"), QStringLiteral("base_hyxfjf_edit"));
    expect(20, QStringLiteral("商品资料管理--新增商品"), QStringLiteral("base_spzlgl_add"));
    expect(36, QStringLiteral("商品采购入库"), QStringLiteral("spgl_spcgrk"));
    expect(51, QStringLiteral("会员充值--积分修改"), QStringLiteral("hyyw_hychongzhi_jfedit"));
    expect(62, QStringLiteral("当前会员卡内余额/次数清零"), QStringLiteral("hyyw_dqhyknyecsql"));
    expect(76, QStringLiteral("其它收入/支出查询--删除"), QStringLiteral("cwgl_qtsr_zc_search_delete"));
    expect(90, QStringLiteral("会员消费金额(次数)排行榜"), QStringLiteral("tjcx_hyxfje_index"));
    expect(94, QStringLiteral("综合统计"), QStringLiteral("tjcx_zhtj"));
    expect(99, QStringLiteral("数据初始化"), QStringLiteral("sjwh_sjcsh"));
}

TEST_F(PermissionTree, EveryColumnExistsInTheOperatorTable)
{
    // The tables alone are enough here, as just the column names are read and no row is needed.
    runAll(schema::mainTableStatements());
    const QStringList have = columnsOf(QStringLiteral("operator"));
    for (const QString &column : permissionColumns())
        EXPECT_TRUE(have.contains(column)) << column.toStdString();
    // czy, pass, the row key and the rights: nothing else.
    EXPECT_EQ(have.size(), 93 + 3);
}

} // namespace schema_tables_test
