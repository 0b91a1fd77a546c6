/*
 * Builds the reminder list's search from six fixed criteria. Five of them name a column and go
 * through the general condition builder; the time criterion names none and gets its condition from
 * the chosen dates and today. Either way the condition ends up inside ReminderList, and a missing
 * choice or a refused input is returned in place of a statement.
 */
#include "gui/members/sjtx_search.h"

#include "core/members/reminders.h"
#include "core/util/clock.h"

namespace zv::members
{

namespace
{
const QString TimeCaption = QStringLiteral("提醒时间");
}

Tfrmsjtx_search::Tfrmsjtx_search(QueryForm &owner, QWidget *parent)
    : CriteriaSearchDialog(owner, QStringLiteral("事件提醒查询"), parent)
{
    setObjectName(QStringLiteral("Tfrmsjtx_search"));
    setWindowTitle(QStringLiteral("查找"));
    setDatesStartToday(true);
    using criteria::Kind;
    criteria::Criterion card{QStringLiteral("会员卡号"), QStringLiteral("sjtx.hykh"), Kind::Text};
    criteria::Criterion state{QStringLiteral("是否联系"), QStringLiteral("sjtx.ztmc"), Kind::Choice};
    state.items = {ReminderNotContacted, ReminderContacted};
    criteria::Criterion kind{QStringLiteral("提醒方式"), QStringLiteral("sjtx.txfsmc"), Kind::Choice};
    kind.items = ReminderKindNames();
    criteria::Criterion content{QStringLiteral("提醒内容"), QStringLiteral("sjtx.txnr"), Kind::Text};
    criteria::Criterion result{QStringLiteral("联系结果"), QStringLiteral("sjtx.lxjg"), Kind::Text};
    criteria::Criterion time{TimeCaption, QString(), Kind::Date};
    for (const criteria::Criterion &c : {card, state, kind, content, result, time})
        addFixedCriterion(c);
}

criteria::Search Tfrmsjtx_search::buildStatement(const criteria::SearchInput &input)
{
    if (!input.criterion)
        return {criteria::MissingChoice(criteria::NoCriterion, criteria::Field::Criterion)};
    // Told apart by its caption, as its column is empty. This has to come before
    // criteria::condition, which would have no column to compare.
    if (input.criterion->caption == TimeCaption)
        return {std::nullopt, ReminderList(ReminderTimeRangeCondition(input.from, input.to, Clock::today()))};
    const criteria::Search searched = criteria::condition(input);
    if (searched.refused())
        return searched;
    return {std::nullopt, ReminderList(searched.value)};
}

} // namespace zv::members
