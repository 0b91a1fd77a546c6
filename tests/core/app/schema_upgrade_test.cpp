#include "app/schema.h"
#include "dbfixture.h"
#include "util/sql.h"
#include "util/zvdata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Every version of the database files the program has shipped is kept here as
// SQL text (tests/data/schema_v<N>.sql and schema_v<N>_scratch.sql): its full
// schema and its seed rows. Each is upgraded by the program's own start-up and
// must then look exactly like a file the program creates today.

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
        load(frozenPath(version, true), QDir(oldDir.path()).filePath(QLatin1String(TDM::ScratchFileName)));
        ++tried;

        TDM upgraded(oldDir.path());
        EXPECT_EQ(schema::fileVersion(upgraded.ADOC1()), schema::Version);
        EXPECT_EQ(scalar(upgraded.ADOC1(), QStringLiteral("PRAGMA scratch.user_version")).toInt(), schema::Version);
        for (const char *file : {"main", "scratch"}) {
            SCOPED_TRACE(file);
            const QString name = QString::fromLatin1(file);
            EXPECT_EQ(schemaOf(upgraded.ADOC1(), name), schemaOf(fresh.ADOC1(), name));
            EXPECT_EQ(contentOf(upgraded.ADOC1(), name), contentOf(fresh.ADOC1(), name));
        }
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
    EXPECT_EQ(schema::fileVersion(db), 2);
    EXPECT_EQ(rowsOf(db, QStringLiteral("select name from pragma_index_info('ix_spzhd_goods') order by seqno")),
              (QStringList{"spid", "spmc", "sptm", "spgg", "dw", "bj", "sl", "zje"}));
    EXPECT_EQ(rowsOf(db, QStringLiteral("select spid, sum(sl), sum(zje) from spzhd indexed by ix_spzhd_goods "
                                        "where bj='rk' or bj='tk' group by spid")),
              QStringList{"001|7|700000"});
}

// Writes the frozen files of the current version from a new pair of files:
//   zv_core_tests --gtest_also_run_disabled_tests --gtest_filter=SchemaUpgrade.DISABLED_FreezeThisVersion
// Run it once, before the version is raised, and commit the two files.
TEST(SchemaUpgrade, DISABLED_FreezeThisVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDM fresh(dir.path());
    QSqlDatabase db = fresh.ADOC1();
    writeFile(frozenPath(schema::Version, false), dump(db));

    // The scratch file on a connection of its own, so that its names are unqualified.
    const QString name = QStringLiteral("freeze_scratch");
    {
        QSqlDatabase scratch = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        scratch.setDatabaseName(fresh.scratchPath());
        ASSERT_TRUE(scratch.open());
        writeFile(frozenPath(schema::Version, true), dump(scratch));
        scratch.close();
    }
    QSqlDatabase::removeDatabase(name);
}
