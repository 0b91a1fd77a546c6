#pragma once
#include "core/members/memberlist.h"
#include "gui/members/membergrid.h"

#include <QObject>
#include <optional>

class QMenu;
class QWidget;

namespace zv::members
{

// The commands on a member list, the same operations whichever place shows
// the list (the member list window or the main window's member view). Each
// checks its right first, then the list, then the member.
class MemberListCommands : public QObject
{
    Q_OBJECT
public:
    // owner: the window or view the commands' dialogs belong to.
    MemberListCommands(MemberList &list, MemberListPlace place, QWidget *owner);

    MemberList &list() const { return m_list; }

    void AddListMember();
    void EditListMember();
    void DeleteMemberCascade();
    void RefreshMemberList();
    void OpenListMemberRecharge();
    void ReportListMemberLoss();
    void CancelListMemberLoss();
    void OpenListMemberStatus();
    void OpenListMemberCardChange();
    void OpenListMemberRedemption();
    void OpenListMemberTransfer();
    void ExportMemberMobiles();
    void ShowMemberPointsLog();
    void ShowMemberAccount();
    void ZeroMemberPoints();
    void ZeroAllPoints();
    void ZeroMemberBalance();
    void ZeroAllBalances();
    void ZeroMemberConsumption();
    void ZeroAllConsumption();
    void ZeroMemberRecharge();
    void ZeroAllRecharge();

    // The sub-menu "会员数据清零" of both places' card menus; item names are
    // the place's own prefix + the item's ("popmenu_" in the window, "pop_" in
    // the view).
    QMenu *addZeroingMenu(QMenu *parent);

private:
    // The current member when the command may act on it; otherwise the
    // list's notice or the member's refusal has been shown.
    std::optional<MemberRecord> currentMember(ListMemberCommand command);

    bool openForMember(const QString &target, const MemberRecord &member);
    // The windows of the commands below take the member checked here.
    void showRechargeWindow(const MemberRecord &member);
    void showLossWindow(const MemberRecord &member, bool reportLoss);
    void showStatusWindow(const MemberRecord &member);
    void showCardChangeWindow(const MemberRecord &member);
    void showRedemptionWindow(const MemberRecord &member);
    void showTransferWindow(const MemberRecord &member);
    void showMobileExport();
    void showPointsLog(const MemberRecord &member);
    void showAccount(const MemberRecord &member);
    void deleteMember(const MemberRecord &member);
    enum class Zeroing { Points, Balance, Consumption, Recharge };
    void zeroMember(Zeroing what, const MemberRecord &member);
    void zeroAll(Zeroing what);

    MemberList &m_list;
    const MemberListPlace m_place;
    QWidget *m_owner;
};

} // namespace zv::members
