#pragma once
// What the proofs over every window share: the whole database as text, to
// show that a refused command or value changed nothing, and the operator
// whose rights a proof sets.
#include "dbfixture.h"
#include "util/permissions.h"
#include "util/sql.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>

namespace zv::test
{

// Every row of every table of the database, by table name, in stored order.
inline QMap<QString, QStringList> tableDigest(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out;
    for (const QString &table :
         rowsOf(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' "
                                   "order by name")))
        out.insert(table, rowsOf(db, QStringLiteral("select * from \"%1\" order by rowid").arg(table)));
    return out;
}

// The tables whose rows differ between two digests.
inline QStringList changedTables(const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

// An operator whose rights a test sets one by one.
class RightsOf
{
public:
    RightsOf(const QSqlDatabase &db, const QString &czy) : m_db(db), m_czy(czy)
    {
        if (scalar(m_db, QStringLiteral("select count(*) from operator where czy=?"), {m_czy}).toInt() == 0)
            runQuery(m_db, QStringLiteral("insert into operator (czy, pass) values (?, '')"), {m_czy});
    }
    void setAll(int value) const
    {
        QStringList sets;
        for (const QString &column : permissionColumns())
            sets << column + QStringLiteral("=") + QString::number(value);
        runQuery(m_db, QStringLiteral("update operator set %1 where czy=?").arg(sets.join(QLatin1Char(','))), {m_czy});
    }
    void set(const QString &column, int value) const
    {
        // Column names come from permissionColumns() only.
        runQuery(m_db, QStringLiteral("update operator set %1=? where czy=?").arg(column), {value, m_czy});
    }
    void grantOnly(const QString &column) const
    {
        setAll(0);
        set(column, 1);
    }
    void grantAllBut(const QString &column) const
    {
        setAll(1);
        set(column, 0);
    }

private:
    QSqlDatabase m_db;
    QString m_czy;
};

} // namespace zv::test

namespace zv::test
{

// A copy of the database taken once, to put every table back after a save
// under test; the next case starts from the same rows.
class Snapshot
{
public:
    Snapshot(const QSqlDatabase &db, const QString &path) : m_db(db), m_path(path)
    {
        QFile::remove(m_path);
        runQuery(m_db, QStringLiteral("vacuum into ?"), {m_path});
    }
    void restore(const QStringList &tables) const
    {
        if (tables.isEmpty())
            return;
        runQuery(m_db, QStringLiteral("attach database ? as snap"), {m_path});
        QStringList all = tables;
        if (scalar(m_db, QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")).toInt())
            all << QStringLiteral("sqlite_sequence");
        for (const QString &t : all) {
            execSql(m_db, QStringLiteral("delete from main.\"%1\"").arg(t));
            execSql(m_db, QStringLiteral("insert into main.\"%1\" select * from snap.\"%1\"").arg(t));
        }
        execSql(m_db, QStringLiteral("detach database snap"));
    }

private:
    QSqlDatabase m_db;
    QString m_path;
};

} // namespace zv::test
