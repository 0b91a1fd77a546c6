#include "gui/points/memberrecordsform.h"

#include "gui/util/dbgrideh.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv::points
{

MemberRecordsForm::MemberRecordsForm(bool oneMember, Statements statements, QWidget *parent)
    : QueryForm(parent), m_oneMember(oneMember), m_statements(std::move(statements))
{
    // A search covers every member, whatever the window was opened for.
    setListStatement(m_statements.everyMember);
}

void MemberRecordsForm::FormShow()
{
    const criteria::ListStatement &list = m_oneMember ? m_statements.oneMember : m_statements.everyMember;
    try {
        withBusyCursor([&] { applySearch(criteria::compose(list, {})); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void MemberRecordsForm::TBtnRefreshClick()
{
    m_oneMember = false;
    FormShow();
}

void MemberRecordsForm::applySearch(const criteria::SqlText &keys)
{
    // Their keys now, the rows as they are shown.
    DBGridEh1->openKeyed(DM->ADOC1(), keys.sql, keys.binds, m_statements.rowsByKey);
}

} // namespace zv::points
