#pragma once
#include "core/util/criteria.h"
#include "gui/util/queryform.h"

namespace zv::points
{

// A read-only records window over hundreds of thousands of rows, opened from
// the menu (every member's rows) or from a member's window (that member's
// rows only). Refresh and every search cover every member again.
class MemberRecordsForm : public QueryForm
{
    Q_OBJECT
public:
    void FormShow() override;
    // Every member's rows again, whatever the window was opened for.
    void TBtnRefreshClick() override;
    // Shows the rows of a statement of their keys (a search or the base list).
    void applySearch(const criteria::SqlText &keys) override;

protected:
    struct Statements {
        criteria::ListStatement everyMember;
        criteria::ListStatement oneMember;
        QString rowsByKey;
    };
    MemberRecordsForm(bool oneMember, Statements statements, QWidget *parent);

    bool showsOneMember() const { return m_oneMember; }

private:
    bool m_oneMember;
    Statements m_statements;
};

} // namespace zv::points
