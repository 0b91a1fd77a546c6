#include "core/app/schema.h"

#include "core/app/schema_tables.h"
#include "core/counter/schema.h"
#include "core/goods/schema.h"
#include "core/members/schema.h"
#include "core/points/schema.h"
#include "core/reports/purchasesums.h"
#include "core/reports/schema.h"
#include "core/reports/statistics.h"
#include "core/reports/summaries.h"
#include "core/util/errors.h"
#include "core/util/sql.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace zv::schema
{
namespace
{

void setVersion(const QSqlDatabase &db, int version)
{
    // PRAGMA takes no bound values; the version is a number of ours.
    execSql(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QStringList joined(QStringList Part::*list)
{
    QStringList out;
    for (const Part *p : parts())
        out += p->*list;
    return out;
}

} // namespace

const std::vector<const Part *> &parts()
{
    // A subsystem's tables may be read by the seed rows of a later one, never the other way.
    static const std::vector<const Part *> list = {
        &app::schemaPart(),     &members::schemaPart(), &goods::schemaPart(),
        &counter::schemaPart(), &points::schemaPart(),  &reports::schemaPart(),
    };
    return list;
}

// How the schema changes once files of a version are in the shops:
//
// 1. Freeze the version that is about to be left, if tests/data has no
//    schema_v<Version>.sql yet: run
//      zv_core_tests --gtest_also_run_disabled_tests --gtest_filter=SchemaUpgrade.DISABLED_FreezeThisVersion
//    and commit the file it writes.
// 2. Change the subsystem's schema part (src/core/<subsystem>/schema.cpp) so
//    that a new file gets the new table, column, index or seed row. A column
//    added to an existing table goes last in its CREATE TABLE statement, where
//    ALTER TABLE ... ADD COLUMN puts it in an old file.
// 3. Raise Version in schema.h by one.
// 4. Add one entry below, {Version - 1, step}: a function that brings a
//    file of the old version to the new one with the same statements (a
//    subsystem keeps them beside its part, e.g. members::upgradeToVersion2).
//    They run inside the upgrade's one transaction; they never rebuild seed
//    rows a shop has changed.
//
// SchemaUpgrade.EveryShippedVersionUpgradesToTheFilesOfToday then builds a
// file of every frozen version, upgrades it and compares it, schema and rows,
// with a new file; it fails when a step is missing or differs from the part.
const std::vector<UpgradeStep> &upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {1, goods::upgradeToVersion2}, {2, upgradeToVersion3}, {3, upgradeToVersion4},
        {4, upgradeToVersion5},        {5, upgradeToVersion6}, {6, upgradeToVersion7},
    };
    return steps;
}

const QStringList &mainTableStatements()
{
    static const QStringList list = joined(&Part::mainTables);
    return list;
}

const QStringList &mainIndexStatements()
{
    static const QStringList list = joined(&Part::mainIndexes);
    return list;
}

const QStringList &mainTriggerStatements()
{
    static const QStringList list = joined(&Part::mainTriggers);
    return list;
}

const QStringList &pendingStatements()
{
    static const QStringList list = joined(&Part::pendingStatements);
    return list;
}

const QStringList &mainSeedStatements()
{
    static const QStringList list = joined(&Part::mainSeeds);
    return list;
}

const QStringList &mainTableNames()
{
    static const QStringList list = joined(&Part::mainTableNames);
    return list;
}

const QStringList &pendingTableNames()
{
    static const QStringList list = joined(&Part::pendingTableNames);
    return list;
}

void upgradeToVersion3(const QSqlDatabase &db)
{
    for (const QString &s : pendingStatements())
        execSql(db, s);
    const QString scratch = QString::fromLatin1(RetiredScratchSchema);
    const bool attached =
        scalar(db, QStringLiteral("select count(*) from pragma_database_list where name=?"), {scratch}).toInt() > 0;
    if (!attached)
        return;
    // The lines still pending in the old scratch file keep their row keys, so
    // that the AUTOINCREMENT counters go on from them.
    for (const QString &table : pendingTableNames()) {
        QStringList common;
        QSqlQuery columns =
            runQuery(db, QStringLiteral("select name from pragma_table_info(?, 'main') order by cid"), {table});
        while (columns.next()) {
            const QString column = columns.value(0).toString();
            if (scalar(db, QStringLiteral("select count(*) from pragma_table_info(?, ?) where name=?"),
                       {table, scratch, column})
                    .toInt() > 0)
                common << column;
        }
        // An INSERT ... SELECT of no rows would still start the table's
        // AUTOINCREMENT counter; a table with nothing pending is left as new.
        if (common.isEmpty() ||
            scalar(db, QStringLiteral("select count(*) from %1.%2").arg(scratch, table)).toLongLong() == 0)
            continue;
        // Names from the schema and constants only, never typed text.
        const QString list = common.join(QStringLiteral(", "));
        execSql(
            db,
            QStringLiteral("insert into main.%1 (%2) select %2 from %3.%1 order by rowid").arg(table, list, scratch));
    }
}

void upgradeToVersion4(const QSqlDatabase &db)
{
    for (const QString &s : reports::summaryTableStatements())
        execSql(db, s);
    for (const QString &s : reports::summaryIndexStatements())
        execSql(db, s);
    reports::RebuildSummaries(db);
    for (const QString &s : reports::summaryTriggerStatements())
        execSql(db, s);
}

void upgradeToVersion5(const QSqlDatabase &db)
{
    for (const QString &s : reports::StatisticsIndexStatements())
        execSql(db, s);
    for (const QString &s : reports::PurchaseSumsTableStatements())
        execSql(db, s);
    for (const QString &s : reports::PurchaseSumsIndexStatements())
        execSql(db, s);
    reports::RebuildPurchaseSums(db);
    for (const QString &s : reports::PurchaseSumsTriggerStatements())
        execSql(db, s);
}

void upgradeToVersion6(const QSqlDatabase &db)
{
    for (const QString &s : reports::RetiredPeriodIndexStatements())
        execSql(db, s);
}

void upgradeToVersion7(const QSqlDatabase &db)
{
    for (const QString &s : members::ExpiryIndexStatements())
        execSql(db, s);
}

int fileVersion(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

void createMainDatabase(const QSqlDatabase &db)
{
    Transaction tx(db);
    for (const QString &s : mainTableStatements())
        execSql(db, s);
    for (const QString &s : mainIndexStatements())
        execSql(db, s);
    for (const QString &s : mainTriggerStatements())
        execSql(db, s);
    for (const QString &s : pendingStatements())
        execSql(db, s);
    for (const Part *p : parts()) {
        for (const QString &s : p->mainSeeds)
            execSql(db, s);
        if (p->seedValues)
            p->seedValues(db);
    }
    setVersion(db, Version);
    tx.commit();
}

void checkVersion(const QSqlDatabase &db, const QString &fileName)
{
    const int version = fileVersion(db);
    if (version > Version)
        throw UserError(QStringLiteral("数据库文件“%1”是较新版本的程序建立的（版本 %2，本程序只能使用到版本 %3），"
                                       "请使用新版本的程序打开。数据库未作任何改动。")
                            .arg(QFileInfo(fileName).fileName())
                            .arg(version)
                            .arg(Version));
    if (version == Version)
        return;
    if (version < 1)
        throw UserError(QStringLiteral("文件“%1”不是本程序的数据库。").arg(QFileInfo(fileName).fileName()));
    Transaction tx(db);
    for (int v = version; v < Version; ++v) {
        const UpgradeStep *step = nullptr;
        for (const UpgradeStep &s : upgradeSteps())
            if (s.from == v)
                step = &s;
        // A program built without the step would leave the file half upgraded.
        if (!step)
            throw DbError(QStringLiteral("数据库文件“%1”无法从版本 %2 升级：缺少升级步骤。")
                              .arg(QFileInfo(fileName).fileName())
                              .arg(v));
        if (step->main)
            step->main(db);
    }
    setVersion(db, Version);
    tx.commit();
}

} // namespace zv::schema
