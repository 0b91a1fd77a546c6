#include "core/reports/incomeexpense.h"

#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace journal_search_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

// Four entries: one without a remark, one booked by an operator whose name was left empty.
class JournalSearch : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        add("2024-03-01 10:00:00", "房租", KindExpense, "系统管理员", "三月");
        add("2024-03-02 10:00:00", "杂项收入", KindIncome, "收银员", "");
        add("2024-03-03 10:00:00", CardFeeItem, KindIncome, "收银员", "换卡");
        add("2024-03-04 10:00:00", "杂项收入", KindIncome, "", "补记");
    }
    void add(const char *szid, const QString &szxm, const QString &szlx, const char *czy, const char *bz)
    {
        runQuery(db(),
                 QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, ?, 10000, ?, ?)"),
                 {QString::fromLatin1(szid), szxm, szlx, QString::fromUtf8(czy), QString::fromUtf8(bz)});
    }
    QStringList found(const criteria::SqlText &s)
    {
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList days;
        while (q.next())
            days << q.value(QStringLiteral("szid")).toString().mid(8, 2);
        return days;
    }
};

} // namespace

// The journal search by a text box or a pick list: the days of the entries found, newest first.
TEST_F(JournalSearch, EmptyBoxesFindFilledFieldsWhenFuzzyAndItemsAndKindsAreMatchedWhole)
{
    const criteria::Criterion remark{QStringLiteral("备注"), QStringLiteral("bz"), criteria::Kind::Text};
    const criteria::Criterion czy{QStringLiteral("操作员"), QStringLiteral("czy"), criteria::Kind::Choice};
    const criteria::Criterion item{QStringLiteral("收支项目"), QStringLiteral("szxm"), criteria::Kind::Choice};
    const criteria::Criterion kind{QStringLiteral("收支类型"), QStringLiteral("szlx"), criteria::Kind::Choice};
    struct Case {
        const criteria::Criterion *criterion;
        bool fuzzy;
        const char *text;
        QStringList days;
    };
    const Case cases[] = {
        // Nothing typed, fuzzy: every entry whose field is not empty.
        {&remark, true, "", {"04", "03", "01"}},
        {&remark, true, "   ", {"04", "03", "01"}},
        {&czy, true, "", {"03", "02", "01"}},
        // Nothing typed, exact: only the entries whose field is empty.
        {&remark, false, "", {"02"}},
        {&czy, false, "", {"04"}},
        {&remark, true, "卡", {"03"}},
        {&czy, false, "收银员", {"03", "02"}},
        // An item and a kind are matched whole, also when fuzzy is chosen; nothing chosen finds none.
        {&item, true, "杂项", {}},
        {&item, true, "杂项收入", {"04", "02"}},
        {&item, true, "", {}},
        {&kind, true, "收入", {"04", "03", "02"}},
        {&kind, false, "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.criterion->caption.toStdString() + (c.fuzzy ? " fuzzy '" : " exact '") + c.text + "'");
        criteria::SearchInput in;
        in.criterion = c.criterion;
        in.fuzzy = c.fuzzy;
        in.text = QString::fromUtf8(c.text);
        EXPECT_EQ(found(zv::test::passed(IncomeExpenseJournalSearch(in))), c.days);
    }
    EXPECT_TRUE(IncomeExpenseJournalSearch(criteria::SearchInput{}).refused());
}

} // namespace journal_search_test
