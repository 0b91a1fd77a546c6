/*
 * Gives each test its own TDM over a temporary folder and publishes it through DM, a plain pointer
 * to the object m_dm owns. DM is therefore cleared before that object is destroyed. The shared
 * state is reset on both sides of a test.
 */
#include "dbfixture.h"

#include "app/share.h"
#include "util/clock.h"
#include "util/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zv::test
{

QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = runQuery(db, sql);
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    share::ResetAll();
    m_dm = std::make_unique<TDM>(m_dir.path());
    DM = m_dm.get();
    share::CurrentOperator = QStringLiteral("系统管理员");
}

void DbTest::TearDown()
{
    DM = nullptr;
    m_dm.reset();
    share::ResetAll();
    Clock::reset();
}

void DbTest::reopen()
{
    // The old TDM goes before the new one is built, so two never exist over the folder at once.
    DM = nullptr;
    m_dm.reset();
    m_dm = std::make_unique<TDM>(m_dir.path());
    DM = m_dm.get();
}

QVariant DbTest::value(const QString &sql, std::initializer_list<QVariant> values) const
{
    return scalar(db(), sql, values);
}

int DbTest::count(const QString &table) const
{
    // A table name cannot be a bound value, so it goes into the text unquoted.
    return scalar(db(), QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

void DbTest::loginAs(const QString &name)
{
    share::CurrentOperator = name;
}

} // namespace zv::test
