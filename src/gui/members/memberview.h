#pragma once
#include "gui/members/membergrid.h"
#include "gui/util/mainviews.h"

#include <memory>

class QMenu;

namespace zv::members
{

namespace Ui
{
class MemberViewForm;
}

class MemberListCommands;

// The main window's member view (Panel7): the quick search bar Panel8 with
// Edthykh_1, the member tree TreeView1 and the member grid DBGridEh3, with
// the grid's menu PopupMenu4 and the card menu PopupMenu2. Each showing
// rebuilds the tree and lists every member.
class MemberView : public MainViewContent
{
    Q_OBJECT
public:
    MemberView(MainWindowApi &main, QWidget *parent);
    ~MemberView() override;

    void viewShown() override;
    bool listLoaded() const override { return m_listLoaded; }

    DBGridEh *grid() const;
    MemberList &list() const { return *m_list; }
    MemberListCommands &commands() const { return *m_commands; }
    // Shows the list the member list window left (its tree keeps its own selection).
    void adoptListState(const MemberListState &state);

    void BtnSearchClick();
    void BtnchongzhiClick();
    // The counter's "新增会员(F5)": every member listed, then a new member.
    void BtnaddmemberClick();
    void pop4_member_addClick();
    void pop4_member_editClick();
    void pop4_member_deleteClick();
    void pop4_member_refreshClick();
    void DBGridEh3DblClick();
    void pop_hykgsClick();
    void pop_unguashiClick();
    void pop_hyztsetClick();
    void pop_hyhk_bkClick();
    void pop_hyzzClick();
    void pop_exportmobileClick();
    void pop_hyjfinfoClick();
    void pop_hybillinfoClick();
    void TreeView1Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void loadAllMembers();

    const std::unique_ptr<Ui::MemberViewForm> m_ui;
    MemberList *m_list;
    MemberListCommands *m_commands;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu4 = nullptr;
    bool m_listLoaded = false;
};

} // namespace zv::members
