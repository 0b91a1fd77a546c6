#pragma once
#include "gui/members/membergrid.h"
#include "gui/util/form.h"
#include "gui/util/report.h"

#include <QDateTime>
#include <memory>

class QMenu;

namespace zv
{
class DBGridEh;
}

namespace zv::members
{

namespace Ui
{
class Tfrmhygl;
}

class MemberListCommands;

// "会员资料": the member tree beside the list of members with every column and
// the sums, and the commands on the list. When it closes, the list it showed
// (its statement, order and current member) is what the main window's member
// view takes over.
class Tfrmhygl : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhygl(QWidget *parent = nullptr);
    ~Tfrmhygl() override;

    DBGridEh *grid() const;
    MemberList &list() const { return *m_list; }
    MemberListCommands &commands() const { return *m_commands; }
    // Where the list stands (also after the window has closed).
    MemberListState listState() const { return m_list->state(); }

    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnSearchClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExportClick();
    void TBtnChongzhiClick();
    void DBGridEh1DblClick();
    void TreeView1Change();

protected:
    void FormShow() override;

private:
    void buildOtherMenu();

    const std::unique_ptr<Ui::Tfrmhygl> m_ui;
    MemberList *m_list;
    MemberListCommands *m_commands;
    QMenu *PopupMenu1 = nullptr;
};

// The printed member list "会员资料表": the print time, the members in the
// grid's shown order and the sums of the shown rows.
ReportTemplate PrintMemberList(const DBGridEh &grid, const QDateTime &printed);

} // namespace zv::members
