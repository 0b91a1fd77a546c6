#include "dbfixture.h"

#include "app/clock.h"
#include "app/share.h"
#include "app/sql.h"

namespace zv::test {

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
    return scalar(db(), QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

void DbTest::loginAs(const QString &name) { share::CurrentOperator = name; }

} // namespace zv::test
