/*
 * Tells the shared criteria dialog which card-fee columns can be searched and how each is
 * compared, and adds one check before the statement is built.
 */
#include "gui/members/hygbfinfo_search.h"

#include "gui/util/inputrules.h"

#include <QLineEdit>

namespace zv::members
{

Tfrmhygbfinfo_search::Tfrmhygbfinfo_search(QueryForm &owner, QWidget *parent)
    : CriteriaSearchDialog(owner, QStringLiteral("会员工本费查询"), parent)
{
    setObjectName(QStringLiteral("Tfrmhygbfinfo_search"));
    using criteria::Kind;
    criteria::Criterion time{QStringLiteral("时间"), QStringLiteral("szid"), Kind::Moment};
    criteria::Criterion amount{QStringLiteral("收入金额"), QStringLiteral("srje"), Kind::Number,
                               criteria::NumberKind::Money};
    criteria::Criterion czy{QStringLiteral("操作员"), QStringLiteral("czy"), Kind::Choice};
    // The operator choices are taken from column czy of table operator.
    czy.itemsTable = QStringLiteral("operator");
    czy.itemsColumn = QStringLiteral("czy");
    criteria::Criterion remark{QStringLiteral("备注"), QStringLiteral("bz"), Kind::Text};
    setFieldCriterion(QStringLiteral("szid"), time);
    setFieldCriterion(QStringLiteral("srje"), amount);
    setFieldCriterion(QStringLiteral("czy"), czy);
    setFieldCriterion(QStringLiteral("bz"), remark);
    IntegerKeyFilter(Edtvalue);
}

criteria::Search Tfrmhygbfinfo_search::buildStatement(const criteria::SearchInput &input)
{
    // With a comparison chosen for srje and only blanks in the value box, the result is a
    // missing-choice message that points at the value field. With no comparison chosen, or with 50
    // entered, the base class builds the statement.
    if (input.criterion && input.criterion->kind == criteria::Kind::Number && !input.comparison.isEmpty() &&
        input.text.trimmed().isEmpty())
        return {criteria::MissingChoice(QStringLiteral("请输入要比较的收入金额！"), criteria::Field::Value)};
    return CriteriaSearchDialog::buildStatement(input);
}

} // namespace zv::members
