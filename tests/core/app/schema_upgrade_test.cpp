#include "core/app/schema.h"
#include "core/members/dailyreminder.h"
#include "core/members/membersearch.h"
#include "core/reports/purchasesums.h"
#include "core/reports/summaries.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Every version of the database file the program has shipped is kept here as
// SQL text (tests/data/schema_v<N>.sql, and schema_v<N>_scratch.sql for the
// scratch file that versions before 3 kept beside it): its full schema and its
// seed rows. Each is upgraded by the program's own start-up and must then look
// exactly like a file the program creates today.

namespace schema_upgrade_test
{

using namespace zv;
using zv::test::rowsOf;

namespace
{

QString frozenPath(int version, bool scratch)
{
    return QStringLiteral(ZV_TEST_DATA_DIR "/schema_v%1%2.sql").arg(version).arg(scratch ? "_scratch" : "");
}

QString sqlLiteral(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return v.toString();
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

QStringList userTables(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q = runQuery(
        db, QStringLiteral(
                "select name from sqlite_master where type='table' and name not like 'sqlite_%' order by rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The whole file as statements that rebuild it: schema in creation order,
// every row, the AUTOINCREMENT counters and the version.
QString dump(const QSqlDatabase &db)
{
    QString out;
    out += QStringLiteral("PRAGMA user_version=%1;\n").arg(schema::fileVersion(db));
    QSqlQuery s = runQuery(db, QStringLiteral("select sql from sqlite_master where sql is not null and name not like "
                                              "'sqlite_%' order by rowid"));
    while (s.next())
        out += s.value(0).toString() + QStringLiteral(";\n");
    auto rows = [&](const QString &table) {
        QSqlQuery q = runQuery(db, QStringLiteral("select * from %1 order by rowid").arg(table));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << sqlLiteral(q.value(i));
            out += QStringLiteral("INSERT INTO %1 VALUES(%2);\n").arg(table, values.join(QLatin1Char(',')));
        }
    };
    for (const QString &t : userTables(db))
        rows(t);
    if (scalar(db, QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")).toInt() > 0) {
        out += QStringLiteral("DELETE FROM sqlite_sequence;\n");
        rows(QStringLiteral("sqlite_sequence"));
    }
    return out;
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// Builds a database file from a frozen SQL text with SQLite itself.
void load(const QString &sqlFile, const QString &dbFile)
{
    QFile f(sqlFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << sqlFile.toStdString();
    const QByteArray text = f.readAll();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbFile).constData(), &raw), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(raw, text.constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// A schema statement with its layout taken out, so that a column added with
// ALTER TABLE ... ADD COLUMN compares equal to the same column written last in
// the CREATE TABLE statement of a new file.
QString normalised(QString sql)
{
    static const QRegularExpression aroundPunctuation(QStringLiteral("\\s*([(),])\\s*"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    sql.replace(aroundPunctuation, QStringLiteral("\\1"));
    sql.replace(blanks, QStringLiteral(" "));
    return sql.trimmed();
}

QStringList schemaOf(const QSqlDatabase &db, const QString &schemaName)
{
    QStringList out;
    QSqlQuery q =
        runQuery(db, QStringLiteral("select type, name, tbl_name, sql from %1.sqlite_master").arg(schemaName));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                   q.value(2).toString() + QLatin1Char('|') + normalised(q.value(3).toString());
    out.sort();
    return out;
}

QStringList contentOf(const QSqlDatabase &db, const QString &schemaName)
{
    QStringList out;
    QSqlQuery q = runQuery(
        db, QStringLiteral("select name from %1.sqlite_master where type='table' order by name").arg(schemaName));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    for (const QString &t : tables)
        for (const QString &row : rowsOf(db, QStringLiteral("select * from %1.%2 order by rowid").arg(schemaName, t)))
            out << t + QLatin1Char(':') + row;
    return out;
}

} // namespace

TEST(SchemaUpgrade, EveryShippedVersionUpgradesToTheFilesOfToday)
{
    QTemporaryDir freshDir;
    ASSERT_TRUE(freshDir.isValid());
    TDM fresh(freshDir.path());

    int tried = 0;
    for (int version = 1; version <= schema::Version; ++version) {
        SCOPED_TRACE(version);
        const bool frozen = QFile::exists(frozenPath(version, false));
        // Only the version being written now may still lack its frozen files.
        if (!frozen && version == schema::Version)
            continue;
        ASSERT_TRUE(frozen) << "no frozen schema of version " << version
                            << "; see the comment on the upgrade steps in src/core/app/schema.cpp";
        QTemporaryDir oldDir;
        ASSERT_TRUE(oldDir.isValid());
        load(frozenPath(version, false), QDir(oldDir.path()).filePath(QLatin1String(TDM::MainFileName)));
        const QString scratchFile = QDir(oldDir.path()).filePath(QLatin1String(TDM::ScratchFileName));
        if (QFile::exists(frozenPath(version, true)))
            load(frozenPath(version, true), scratchFile);
        ++tried;

        TDM upgraded(oldDir.path());
        EXPECT_EQ(schema::fileVersion(upgraded.ADOC1()), schema::Version);
        EXPECT_EQ(schemaOf(upgraded.ADOC1(), QStringLiteral("main")), schemaOf(fresh.ADOC1(), QStringLiteral("main")));
        EXPECT_EQ(contentOf(upgraded.ADOC1(), QStringLiteral("main")),
                  contentOf(fresh.ADOC1(), QStringLiteral("main")));
        EXPECT_EQ(rowsOf(upgraded.ADOC1(), QStringLiteral("select name from pragma_database_list order by seq")),
                  rowsOf(fresh.ADOC1(), QStringLiteral("select name from pragma_database_list order by seq")));
        EXPECT_FALSE(QFile::exists(scratchFile));
    }
    EXPECT_GE(tried, 1);
}

// Version 2 indexes the purchase ledger for the sums per goods item; a shop's
// ledger lines of version 1 stay as they were and are summed through it.
TEST(SchemaUpgrade, VersionTwoIndexesTheLedgerOfAVersionOneShop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    load(frozenPath(1, false), mainFile);
    load(frozenPath(1, true), QDir(dir.path()).filePath(QLatin1String(TDM::ScratchFileName)));
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(mainFile).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "insert into spzhd (bj, djh, kdrq, ghs, spid, spmc, sl, zje) values "
                               "('rk', 'RK1', '2024-01-05', '甲', '001', '可乐', 10, 1000000), "
                               "('tk', 'TH1', '2024-01-10', '甲', '001', '可乐', -3, -300000)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }

    TDM upgraded(dir.path());
    const QSqlDatabase db = upgraded.ADOC1();
    EXPECT_EQ(schema::fileVersion(db), schema::Version);
    EXPECT_EQ(rowsOf(db, QStringLiteral("select name from pragma_index_info('ix_spzhd_goods') order by seqno")),
              (QStringList{"spid", "spmc", "sptm", "spgg", "dw", "bj", "sl", "zje"}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, sum(sl), sum(zje) from spzhd indexed by ix_spzhd_goods "
                                        "where bj='rk' or bj='tk' group by spid")),
              QStringList{"001|7|700000"});
}

namespace
{

// Runs statements on a file with SQLite itself. With keepWal the file is left
// as a program killed before closing it leaves it: its last commits only in
// the -wal file.
void writeRaw(const QString &file, const char *sql, bool keepWal = false)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
    if (keepWal)
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char *error = nullptr;
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

const char *const PendingLinesOfVersionTwo =
    "PRAGMA journal_mode=WAL;"
    "insert into templssp (ID, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje) values "
    "(4, 'G1', '可乐', '690001', '500ml', '瓶', 25000, 2, 10000, 25000, 50000), "
    "(9, 'G2', '雪碧', '', '', '瓶', 30000, 1, NULL, NULL, 30000);"
    "insert into tempxfsp (id, spid, spmc, dj, sl, zk, zhdj, hjje, sdjf, mxbz, xfid_bak) values "
    "(3, 'G1', '可乐', 30000, 1, 9000, 27000, 27000, 27000, '备注', 'XF0001PC1');";

} // namespace

// A shop that upgrades while lines are picked or rung up finds them again,
// once, in the main file, and the old scratch file is gone.
TEST(SchemaUpgrade, VersionThreeCarriesThePendingLinesOfTheScratchFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    const QString scratchFile = QDir(dir.path()).filePath(QLatin1String(TDM::ScratchFileName));
    load(frozenPath(2, false), mainFile);
    load(frozenPath(2, true), scratchFile);
    writeRaw(scratchFile, PendingLinesOfVersionTwo, true);
    ASSERT_GT(QFileInfo(scratchFile + QStringLiteral("-wal")).size(), 0);

    const QStringList picked{"4|G1|可乐|690001|500ml|瓶|25000|2|10000|25000|50000",
                             "9|G2|雪碧|||瓶|30000|1|<null>|<null>|30000"};
    const QStringList rungUp{"3|G1|可乐|30000|1|9000|27000|27000|27000|备注|XF0001PC1"};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        TDM upgraded(dir.path());
        const QSqlDatabase db = upgraded.ADOC1();
        EXPECT_EQ(schema::fileVersion(db), schema::Version);
        EXPECT_EQ(rowsOf(db, QStringLiteral("select ID, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje "
                                            "from main.templssp order by ID")),
                  picked);
        EXPECT_EQ(rowsOf(db, QStringLiteral("select id, spid, spmc, dj, sl, zk, zhdj, hjje, sdjf, mxbz, xfid_bak "
                                            "from main.tempxfsp order by id")),
                  rungUp);
        for (const char *suffix : {"", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(scratchFile + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(rowsOf(db, QStringLiteral("select name from pragma_database_list where name<>'temp' order by seq")),
                  QStringList{"main"});
    }

    // The counters go on after the carried rows.
    TDM reopened(dir.path());
    runQuery(reopened.ADOC1(), QStringLiteral("insert into templssp (spid, sl) values ('G3', 1)"));
    EXPECT_EQ(scalar(reopened.ADOC1(), QStringLiteral("select ID from templssp where spid='G3'")).toInt(), 10);
}

// A scratch file found beside a file of this version was left by a start that
// had carried its lines over and stopped before removing it; one that is not
// a database at all has nothing to carry. Either is removed and carries nothing.
TEST(SchemaUpgrade, AScratchFileThatCarriesNothingIsRemoved)
{
    struct Case {
        const char *what;
        int mainVersion;
        bool database;
    };
    for (const Case &c :
         {Case{"beside a file of this version", schema::Version, true}, Case{"not a database", 2, false}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString scratchFile = QDir(dir.path()).filePath(QLatin1String(TDM::ScratchFileName));
        if (c.mainVersion == schema::Version) {
            TDM fresh(dir.path());
        } else {
            load(frozenPath(c.mainVersion, false), QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName)));
        }
        if (c.database) {
            load(frozenPath(2, true), scratchFile);
            writeRaw(scratchFile, PendingLinesOfVersionTwo, true);
        } else {
            QFile f(scratchFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }

        TDM dm(dir.path());
        EXPECT_EQ(schema::fileVersion(dm.ADOC1()), schema::Version);
        EXPECT_EQ(scalar(dm.ADOC1(), QStringLiteral("select count(*) from templssp")).toInt(), 0);
        EXPECT_EQ(scalar(dm.ADOC1(), QStringLiteral("select count(*) from tempxfsp")).toInt(), 0);
        EXPECT_FALSE(QFile::exists(scratchFile));
        EXPECT_FALSE(QFile::exists(scratchFile + QStringLiteral("-wal")));
    }
}

// Version 4 keeps sums per key beside the bills, redemptions and recharges: a
// shop of version 3 finds them summed from its rows, and its triggers keep
// them from then on.
TEST(SchemaUpgrade, VersionFourSumsTheRowsOfAVersionThreeShop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    load(frozenPath(3, false), mainFile);
    writeRaw(mainFile, "insert into xfxx (xfid, hykh, xfje, xj, czk, xfrq) values "
                       "('XF1', 'K1', 100000, 100000, NULL, '2024-01-05 10:00:00'), "
                       "('XF2', 'K1', -20000, NULL, -20000, '2024-01-06 10:00:00'), "
                       "('XF3', 'K2', 30000, NULL, NULL, '2024-01-06 11:00:00');"
                       "insert into xfsp (xfid, xfrq, hykh, spid, spmc, lbid, sl, hjje, sdjf) values "
                       "('XF1', '2024-01-05 10:00:00', 'K1', 'G1', '可乐', -1, 4, 100000, 10000), "
                       "('XF2', '2024-01-06 10:00:00', 'K1', 'G1', '可乐', -1, -1, -20000, -2000), "
                       "('XF3', '2024-01-06 11:00:00', 'K2', 'G2', '雪碧', 5, 3, 30000, 0);"
                       "insert into jifen (jfid, hykh, spid, spmc, sl, zjf, jfid_bak) values "
                       "('2024-01-07 09:00:00', 'K1', 'L1', '杯子', 2, 2000000, 'B1'), "
                       "('', 'K2', 'L1', '杯子', 5, 5000000, 'B2');"
                       "insert into chongzhi (czid, hykh, czje, yhje, sjczje) values "
                       "('2024-01-04 09:00:00', 'K1', 500000, 50000, 550000), "
                       "('2024-01-04 09:30:00', 'K2', 100000, NULL, 100000);");

    {
        TDM upgraded(dir.path());
        const QSqlDatabase db = upgraded.ADOC1();
        EXPECT_EQ(schema::fileVersion(db), schema::Version);
        EXPECT_EQ(reports::SummaryMismatches(db), QStringList());
        EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, lbid, n, sl, hjje, sdjf from xfsp_hz order by spid")),
                  (QStringList{"G1|-1|2|3|80000|8000", "G2|5|1|3|30000|0"}));
        EXPECT_EQ(rowsOf(db, QStringLiteral("select hykh, n, xfje, xj, xj_n, czk, czk_n from xfxx_hz order by hykh")),
                  (QStringList{"K1|2|80000|100000|1|-20000|1", "K2|1|30000|<null>|0|<null>|0"}));
        // The redemption never completed counts nowhere.
        EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, sl, zjf from jifen_sphz")), QStringList{"L1|2|2000000"});
        EXPECT_EQ(rowsOf(db, QStringLiteral("select hykh, sl, zjf from jifen_hyhz")), QStringList{"K1|2|2000000"});
        EXPECT_EQ(rowsOf(db, QStringLiteral("select hykh, czje, yhje, yhje_n from chongzhi_hz order by hykh")),
                  (QStringList{"K1|500000|50000|1", "K2|100000|<null>|0"}));
    }

    // Opened again nothing is summed twice, and what is written from now on is kept.
    TDM reopened(dir.path());
    const QSqlDatabase db = reopened.ADOC1();
    runQuery(db, QStringLiteral("update jifen set jfid='2024-01-08 09:00:00' where jfid_bak='B2'"));
    runQuery(db, QStringLiteral("delete from xfsp where xfid='XF2'"));
    EXPECT_EQ(reports::SummaryMismatches(db), QStringList());
    EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, n, sl, zjf from jifen_sphz")), QStringList{"L1|2|7|7000000"});
    EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, n, sl, hjje from xfsp_hz order by spid")),
              (QStringList{"G1|1|4|100000", "G2|1|3|30000"}));
}

// Version 5 reads a period's figures from indexes that hold the amounts, and
// keeps the net purchases per goods item: a shop of version 4 finds the
// indexes built and the ledger summed, and its triggers keep the sums from then on.
TEST(SchemaUpgrade, VersionFiveIndexesTheFiguresAndSumsThePurchasesOfAVersionFourShop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    load(frozenPath(4, false), mainFile);
    writeRaw(mainFile, "insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                       "('rk', 'RK1', 'S1', '大米', '690001', '10kg', 10, 550000), "
                       "('rk', 'RK1', 'S2', '面粉', '', '', 4, 120000), "
                       "('tk', 'TH1', 'S1', '大米', '690001', '10kg', -10, -550000), "
                       "('xx', 'X1', 'S2', '面粉', '', '', 1, 10000);");

    {
        TDM upgraded(dir.path());
        const QSqlDatabase db = upgraded.ADOC1();
        EXPECT_EQ(schema::fileVersion(db), schema::Version);
        EXPECT_TRUE(reports::PurchaseSumsMatch(db));
        EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, n, sl, zje from spzhd_hz order by spid")),
                  (QStringList{"S1|2|0|0", "S2|1|4|120000"}));
        for (const char *index :
             {"ix_xfxx_czy_xfrq_pay", "ix_xfxx_xfrq_pay", "ix_chongzhi_czy_czid_czje", "ix_chongzhi_czid_czje"})
            EXPECT_EQ(rowsOf(db, QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"),
                             {QString::fromLatin1(index)}),
                      QStringList{"1"})
                << index;
    }

    // Opened again nothing is summed twice, and what is written from now on is kept.
    TDM reopened(dir.path());
    const QSqlDatabase db = reopened.ADOC1();
    runQuery(db, QStringLiteral("delete from spzhd where djh='TH1'"));
    runQuery(db, QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                                "('rk', 'RK2', 'S2', '面粉', '', '', 1, 30000)"));
    EXPECT_TRUE(reports::PurchaseSumsMatch(db));
    EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, n, sl, zje from spzhd_hz order by spid")),
              (QStringList{"S1|1|10|550000", "S2|2|5|150000"}));
}

TEST(SchemaUpgrade, VersionSixDropsThePeriodIndexesTheCoveringOnesServe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    load(frozenPath(5, false), mainFile);
    writeRaw(mainFile,
             "insert into xfxx (xfid, hykh, xfje, xfrq, czy, xj, czk) values "
             "('XF1', '0000', 10000, '2024-03-01 09:00:00', 'a', 10000, null), "
             "('XF2', '0000', 20000, '2024-03-01 10:00:00', 'b', 5000, 15000);"
             "insert into chongzhi (czid, hykh, czje, czy) values ('2024-03-01 11:00:00', '0000', 30000, 'a');");

    TDM upgraded(dir.path());
    const QSqlDatabase db = upgraded.ADOC1();
    EXPECT_EQ(schema::fileVersion(db), schema::Version);
    for (const char *index : {"ix_xfxx_xfrq", "ix_xfxx_czy_xfrq", "ix_chongzhi_czid"})
        EXPECT_EQ(
            rowsOf(db, QStringLiteral("select count(*) from sqlite_master where name=?"), {QString::fromLatin1(index)}),
            QStringList{"0"})
            << index;
    EXPECT_EQ(rowsOf(db, QStringLiteral("select count(*) from xfxx where xfrq between ? and ?"),
                     {QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-03-01 23:59:59")}),
              QStringList{"2"});

    // What the dropped indexes served still searches by the period, on a covering index.
    struct Case {
        const char *sql;
        const char *index;
    };
    const Case cases[] = {
        {"select count(*) from xfxx where xfrq between ? and ?", "ix_xfxx_xfrq_pay"},
        {"delete from xfxx where xfrq between ? and ?", "ix_xfxx_xfrq_pay"},
        {"delete from xfsp where xfid in (select xfid from xfxx where xfrq between ? and ?)", "ix_xfxx_xfrq_pay"},
        {"select xfxx.*, hyxx.hyxm from xfxx left join hyxx on xfxx.hykh=hyxx.hykh where xfxx.xfrq between ? and ? "
         "order by xfxx.id",
         "ix_xfxx_xfrq_pay"},
        {"select xfxx.hykh, sum(xfxx.xfje) from xfxx where xfxx.xfrq between ? and ? group by xfxx.hykh",
         "ix_xfxx_xfrq_pay"},
        {"select sum(xj) from xfxx where xfrq between ? and ? and czy=?", "ix_xfxx_czy_xfrq_pay"},
        {"select count(*) from chongzhi where czid between ? and ?", "ix_chongzhi_czid_czje"},
        {"delete from chongzhi where czid between ? and ?", "ix_chongzhi_czid_czje"},
        {"select sum(czje) from chongzhi where czid between ? and ? and czy=?", "ix_chongzhi_czy_czid_czje"},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        QVariantList binds;
        for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
            binds << QStringLiteral("x");
        const QString plan = rowsOf(db, QStringLiteral("explain query plan ") + sql, binds).join(QLatin1Char('\n'));
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX %1 (").arg(QString::fromLatin1(c.index))))
            << c.sql << "\n"
            << plan.toStdString();
    }
}

// Version 7 indexes the cards' expiry date for the member query's expiry
// range. The daily reminder's expired cards, most cards of an old shop, still
// come by walking the members in key order, never by sorting all of them.
TEST(SchemaUpgrade, VersionSevenIndexesTheExpiryDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mainFile = QDir(dir.path()).filePath(QLatin1String(TDM::MainFileName));
    load(frozenPath(6, false), mainFile);
    writeRaw(mainFile, "insert into hyxx (hykh, hyxm, hyklx, hyzt, dqrq) values "
                       "('A1', 'a', '储值卡', '可用', '2024-03-01'), ('A2', 'b', '储值卡', '可用', '2024-03-20'), "
                       "('A3', 'c', '折扣卡', '可用', '2024-03-21'), ('A4', 'd', '储值卡', '可用', ''), "
                       "('A5', 'e', '储值卡', '可用', null), ('A6', 'f', '储值卡', '可用', '2024-04-30');");

    TDM upgraded(dir.path());
    const QSqlDatabase db = upgraded.ADOC1();
    EXPECT_EQ(schema::fileVersion(db), schema::Version);
    EXPECT_EQ(rowsOf(db, QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"),
                     {QStringLiteral("ix_hyxx_dqrq")}),
              QStringList{"1"});

    const auto planOf = [&](const QString &sql, const QVariantList &binds) {
        return rowsOf(db, QStringLiteral("explain query plan ") + sql, binds).join(QLatin1Char('\n'));
    };
    members::MemberSearchForm expiring;
    expiring.choice(members::MemberSearchChoice::CardKind) = QStringLiteral("储值卡");
    expiring.expires = {true, QDate(2024, 3, 15), QDate(2024, 4, 14)};
    const auto built = members::BuildMemberSearch(expiring);
    ASSERT_FALSE(built.refused());
    const members::MemberListQuery &search = built.value;
    const QString searchKeys = search.select(QStringLiteral("id")) + QStringLiteral(" order by id");
    EXPECT_TRUE(planOf(searchKeys, search.binds).contains(QStringLiteral("INDEX ix_hyxx_dqrq (")))
        << planOf(searchKeys, search.binds).toStdString();
    EXPECT_EQ(rowsOf(db, search.select(QStringLiteral("hykh")), search.binds), QStringList{"A2"});

    const criteria::SqlText expired = members::ExpiredCards(QDate(2024, 3, 21));
    const QString plan = planOf(expired.sql, expired.binds);
    EXPECT_TRUE(plan.contains(QStringLiteral("SCAN hyxx"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    QStringList cards;
    for (const QString &row : rowsOf(db, expired.sql, expired.binds))
        cards << row.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(cards, (QStringList{"A1", "A2"}));
}

// Writes the frozen file of the current version from a new file:
//   zv_core_tests --gtest_also_run_disabled_tests --gtest_filter=SchemaUpgrade.DISABLED_FreezeThisVersion
// Run it once, before the version is raised, and commit the file.
TEST(SchemaUpgrade, DISABLED_FreezeThisVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDM fresh(dir.path());
    writeFile(frozenPath(schema::Version, false), dump(fresh.ADOC1()));
}

} // namespace schema_upgrade_test
