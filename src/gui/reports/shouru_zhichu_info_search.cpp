/*
 * Defines by which fields the income and expense journal can be searched and how each is compared.
 * The constructor ties one criterion to each of seven grid fields, and buildStatement turns the
 * collected input into a search, or into a refusal when an amount is missing.
 */
#include "gui/reports/shouru_zhichu_info_search.h"

#include "core/reports/incomeexpense.h"
#include "gui/util/inputrules.h"

#include <QLineEdit>

namespace zv::reports
{

Tfrmshouru_zhichu_info_search::Tfrmshouru_zhichu_info_search(QueryForm &owner, QWidget *parent)
    : CriteriaSearchDialog(owner, QStringLiteral("收支金额记录查询"), parent)
{
    setObjectName(QStringLiteral("Tfrmshouru_zhichu_info_search"));
    setWindowTitle(QStringLiteral("查询"));
    using criteria::Kind;
    criteria::Criterion time{QStringLiteral("时间"), QStringLiteral("szid"), Kind::Moment};
    criteria::Criterion item{QStringLiteral("收支项目"), QStringLiteral("szxm"), Kind::Choice};
    // The name szlx has two roles here: it is the table that supplies the item names, and further
    // down the journal field that holds income or expense.
    item.itemsTable = QStringLiteral("szlx");
    item.itemsColumn = QStringLiteral("szxm");
    criteria::Criterion kind{QStringLiteral("收支类型"), QStringLiteral("szlx"), Kind::Choice};
    // The kinds are two fixed constants, whereas items and operators are read from their tables.
    kind.items = {KindIncome, KindExpense};
    criteria::Criterion income{QStringLiteral("收入金额"), QStringLiteral("srje"), Kind::Number,
                               criteria::NumberKind::Money};
    criteria::Criterion expense{QStringLiteral("支出金额"), QStringLiteral("zcje"), Kind::Number,
                                criteria::NumberKind::Money};
    criteria::Criterion czy{QStringLiteral("操作员"), QStringLiteral("czy"), Kind::Choice};
    czy.itemsTable = QStringLiteral("operator");
    czy.itemsColumn = QStringLiteral("czy");
    criteria::Criterion remark{QStringLiteral("备注"), QStringLiteral("bz"), Kind::Text};
    setFieldCriterion(QStringLiteral("szid"), time);
    setFieldCriterion(QStringLiteral("szxm"), item);
    setFieldCriterion(QStringLiteral("szlx"), kind);
    setFieldCriterion(QStringLiteral("srje"), income);
    setFieldCriterion(QStringLiteral("zcje"), expense);
    setFieldCriterion(QStringLiteral("czy"), czy);
    setFieldCriterion(QStringLiteral("bz"), remark);
    MoneyKeyFilter(Edtvalue);
}

// With the income amount chosen, a comparison picked and only blanks typed, the result is a
// refusal that points at the value box. Without a comparison, or for a criterion that is not a
// number, the input goes on to IncomeExpenseJournalSearch. The criterion may be null, so it is
// tested before its kind is read.
criteria::Search Tfrmshouru_zhichu_info_search::buildStatement(const criteria::SearchInput &input)
{
    if (input.criterion && input.criterion->kind == criteria::Kind::Number && !input.comparison.isEmpty() &&
        input.text.trimmed().isEmpty())
        return {criteria::MissingChoice(QStringLiteral("请输入要比较的金额！"), criteria::Field::Value)};
    return IncomeExpenseJournalSearch(input);
}

} // namespace zv::reports
