/*
 * Gives each database test its own folder and data module, and reads tables back as text or
 * numbers. SetUp opens the module, passes it to the program's hook and logs in; TearDown withdraws
 * it from the hook before destroying it. A test can swap the module or the file beneath it midway
 * with reopen and putCopyAtItsPath.
 */
#include "dbfixture.h"

#include "core/util/clock.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zv::test
{

// Binds fill the placeholders by position. A row of 1, NULL and 'a' becomes "1|<null>|a".
QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = prepareQuery(db, sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    execQuery(q);
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

qint64 readFreshly(const QString &file, const char *sql)
{
    const QString name = QStringLiteral("fresh read of ") + file;
    // Stays -1 when the file cannot be opened, which also fails the test.
    qint64 result = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            result = scalar(db, QString::fromUtf8(sql)).toLongLong();
        else
            ADD_FAILURE() << "cannot open " << file.toStdString();
        db.close();
    }
    // Qt wants no QSqlDatabase copy left when a connection is removed, hence the inner block
    // above.
    QSqlDatabase::removeDatabase(name);
    return result;
}

DbTest::Hooks &DbTest::hooks()
{
    static Hooks h;
    return h;
}

void DbTest::install(TDM *dm)
{
    if (hooks().dataModule)
        hooks().dataModule(dm);
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_dm = std::make_unique<TDM>(m_dir.path());
    install(m_dm.get());
    loginAs(texts::Administrator);
}

void DbTest::TearDown()
{
    install(nullptr);
    m_dm.reset();
    loginAs(QString());
    Clock::reset();
}

void DbTest::reopen()
{
    install(nullptr);
    // Destroyed first, so that the old and new modules never have the files open together.
    m_dm.reset();
    m_dm = std::make_unique<TDM>(m_dir.path());
    install(m_dm.get());
}

QString DbTest::putCopyAtItsPath()
{
    const QString mainFile = dm().mainPath();
    const QString oldFile = mainFile + QStringLiteral(".old");
    // Moves the log's content into the main file, so that copying that file alone loses nothing.
    runQuery(db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    dm().disconnect();
    EXPECT_TRUE(QFile::rename(mainFile, oldFile));
    // Either side file may be absent, so these renames are not checked.
    for (const char *side : {"-wal", "-shm"})
        QFile::rename(mainFile + QLatin1String(side), oldFile + QLatin1String(side));
    EXPECT_TRUE(QFile::copy(oldFile, mainFile));
    dm().connect();
    return oldFile;
}

QVariant DbTest::value(const QString &sql, std::initializer_list<QVariant> values) const
{
    return scalar(db(), sql, values);
}

int DbTest::count(const QString &table) const
{
    // A table name cannot be bound as a value, so it is put into the statement's text.
    return scalar(db(), QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

void DbTest::loginAs(const QString &name)
{
    m_operator = name;
    if (hooks().loggedIn)
        hooks().loggedIn(name);
}

} // namespace zv::test
