#include "app/schema.h"

#include "app/cipher.h"
#include "util/errors.h"
#include "app/schema_tables.h"
#include "util/sql.h"
#include "util/texts.h"

#include <QFileInfo>
#include <functional>

namespace zv::schema {
namespace {

void setVersion(const QSqlDatabase &db, int version)
{
    // PRAGMA takes no bound values; the version is a number of ours.
    execSql(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Upgrade steps: entry i brings a file of version i+1 to version i+2.
const std::vector<std::function<void(const QSqlDatabase &)>> &upgradeSteps()
{
    static const std::vector<std::function<void(const QSqlDatabase &)>> steps{};
    return steps;
}

} // namespace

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
    for (const QString &s : mainSeedStatements())
        execSql(db, s);
    runQuery(db, QStringLiteral("update operator set pass=? where czy=?"),
             {EncryptOperatorPassword(texts::InitialAdminPassword), texts::Administrator});
    setVersion(db, Version);
    tx.commit();
}

void createScratchDatabase(const QSqlDatabase &db)
{
    Transaction tx(db);
    for (const QString &s : scratchStatements())
        execSql(db, s);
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
    for (int v = version; v < Version; ++v)
        upgradeSteps().at(static_cast<size_t>(v - 1))(db);
    setVersion(db, Version);
    tx.commit();
}

} // namespace zv::schema
