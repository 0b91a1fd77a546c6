/*
 * Runs the commands of a member list, on its current member or on all members. Most check the
 * operator's right first; those on one member then ask currentMember() for it, which shows a
 * notice and returns nothing when the list is empty or the command does not suit the member. The
 * window for the command runs modally, and where it may have changed the member, m_list is brought
 * up to date. m_place decides the recharge command and the object names in the zeroing menu.
 */
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberlistsupport.h"
#include "gui/util/refusalbox.h"

#include "core/util/logging.h"
#include "gui/members/hybillinfo.h"
#include "gui/members/hyedit_pass.h"
#include "gui/members/hygl_add.h"
#include "gui/members/hygl_exportmobile.h"
#include "gui/members/hyjfinfo.h"
#include "gui/util/commandregistry.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QMenu>

namespace zv::members
{

using namespace listcommands;

// The owner is the QObject parent, which deletes this object with itself, and also the parent of
// the windows opened. The list is a QObject and cannot be copied: m_list refers to the caller's,
// which must outlive the commands.
MemberListCommands::MemberListCommands(MemberList &list, MemberListPlace place, QWidget *owner)
    : QObject(owner), m_list(list), m_place(place), m_owner(owner)
{
}

// An empty result means the user has already been told why, so callers just return. The member
// comes back as a copy and stays the same for the command even when the row is replaced meanwhile.
std::optional<MemberRecord> MemberListCommands::currentMember(ListMemberCommand command)
{
    if (!m_list.hasRows()) {
        ShowRefusal(EmptyListNotice(command));
        return std::nullopt;
    }
    const MemberRecord member = m_list.currentMember();
    if (const auto refused = CheckListMember(command, member)) {
        ShowRefusal(*refused);
        return std::nullopt;
    }
    return member;
}

void MemberListCommands::AddListMember()
{
    if (!OperatorHasRight(QStringLiteral("base_addhy")))
        return;
    Tfrmhygl_add editor(MemberEditMode::Add, QString(), m_owner);
    runModal(editor);
    // A new member has no row to refresh, so showSavedMember() runs the list again and looks for
    // it there, adding it at the end when the list's condition leaves it out. An empty key leaves
    // the list alone.
    if (!editor.savedKey().isEmpty())
        shown([&] { withBusyCursor([&] { m_list.showSavedMember(editor.savedKey()); }); });
}

void MemberListCommands::EditListMember()
{
    if (!OperatorHasRight(QStringLiteral("base_edithy")))
        return;
    const auto member = currentMember(ListMemberCommand::Edit);
    if (!member)
        return;
    // Both branches below report through this key; while it is empty the row is not read again.
    QString saved;
    if (member->hyklx == cardkind::Discount) {
        Tfrmhygl_add editor(MemberEditMode::Modify, member->hykh, m_owner);
        runModal(editor);
        saved = editor.savedKey();
    } else {
        // Cards that hold value open the editor only behind the member's password.
        Tfrmhyedit_pass password(member->hykh, member->hyxm, m_owner);
        runModal(password);
        saved = password.savedKey();
    }
    if (!saved.isEmpty())
        shown([&] { m_list.refreshCurrentRow(); });
}

void MemberListCommands::DeleteMemberCascade()
{
    if (!OperatorHasRight(QStringLiteral("base_deletehy")))
        return;
    if (const auto member = currentMember(ListMemberCommand::Delete))
        deleteMember(*member);
}

void MemberListCommands::RefreshMemberList()
{
    // AllMembers() replaces the list's query, so an earlier search is dropped, whereas
    // m_list.reopen() would keep it.
    shown([&] { withBusyCursor([&] { m_list.open(DM->ADOC1(), AllMembers()); }); });
}

void MemberListCommands::OpenListMemberRecharge()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hychongzhi")))
        return;
    // The command is passed to both EmptyListNotice() and CheckListMember(), so the notice and the
    // rules can differ between the two places. Every place but the list window counts as the view.
    const ListMemberCommand command = m_place == MemberListPlace::ListWindow ? ListMemberCommand::RechargeFromList
                                                                             : ListMemberCommand::RechargeFromView;
    if (const auto member = currentMember(command))
        showRechargeWindow(*member);
}

void MemberListCommands::ReportListMemberLoss()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hygs")))
        return;
    if (const auto member = currentMember(ListMemberCommand::ReportLoss))
        showLossWindow(*member, true);
}

void MemberListCommands::CancelListMemberLoss()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_unhygs")))
        return;
    if (const auto member = currentMember(ListMemberCommand::CancelLoss))
        showLossWindow(*member, false);
}

void MemberListCommands::OpenListMemberStatus()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyztset")))
        return;
    if (const auto member = currentMember(ListMemberCommand::Status))
        showStatusWindow(*member);
}

// The window may give the member a new card number; showCardChangeWindow() then finds the member
// by that number instead of refreshing the row by its old one.
void MemberListCommands::OpenListMemberCardChange()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyhk_bk")))
        return;
    if (const auto member = currentMember(ListMemberCommand::CardChange))
        showCardChangeWindow(*member);
}

void MemberListCommands::OpenListMemberRedemption()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyjfdh")))
        return;
    if (const auto member = currentMember(ListMemberCommand::Redemption))
        showRedemptionWindow(*member);
}

// The member is checked here before the password window opens. That window loads the payer again
// before the transfer, so the balance in the list's row is not the one the transfer works with.
void MemberListCommands::OpenListMemberTransfer()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyzz")))
        return;
    if (const auto member = currentMember(ListMemberCommand::Transfer))
        showTransferWindow(*member);
}

// Needs no current member, so it also runs when the list is empty.
void MemberListCommands::ExportMemberMobiles()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_exportmobile")))
        return;
    showMobileExport();
}

void MemberListCommands::ShowMemberPointsLog()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyjfinfo")))
        return;
    if (const auto member = currentMember(ListMemberCommand::PointsLog))
        showPointsLog(*member);
}

// Unlike the other commands on the current member, this one asks for no right.
void MemberListCommands::ShowMemberAccount()
{
    if (const auto member = currentMember(ListMemberCommand::Account))
        showAccount(*member);
}

// The zeroing commands come in pairs with separate rights: for points, hyyw_dqhyjfql covers the
// current member and hyyw_syhyjfql all members. Only the first of a pair goes through
// currentMember(); the Zeroing value tells the shared zeroMember() or zeroAll() which figures are
// meant.
void MemberListCommands::ZeroMemberPoints()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_dqhyjfql")))
        return;
    if (const auto member = currentMember(ListMemberCommand::ZeroPoints))
        zeroMember(Zeroing::Points, *member);
}

void MemberListCommands::ZeroAllPoints()
{
    if (OperatorHasRight(QStringLiteral("hyyw_syhyjfql")))
        zeroAll(Zeroing::Points);
}

void MemberListCommands::ZeroMemberBalance()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_dqhyknyecsql")))
        return;
    if (const auto member = currentMember(ListMemberCommand::ZeroBalance))
        zeroMember(Zeroing::Balance, *member);
}

void MemberListCommands::ZeroAllBalances()
{
    if (OperatorHasRight(QStringLiteral("hyyw_syhyknyecsql")))
        zeroAll(Zeroing::Balance);
}

void MemberListCommands::ZeroMemberConsumption()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_dqhyljxfje_cs_ql")))
        return;
    if (const auto member = currentMember(ListMemberCommand::ZeroConsumption))
        zeroMember(Zeroing::Consumption, *member);
}

void MemberListCommands::ZeroAllConsumption()
{
    if (OperatorHasRight(QStringLiteral("hyyw_syhyljxfje_cs_ql")))
        zeroAll(Zeroing::Consumption);
}

void MemberListCommands::ZeroMemberRecharge()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_dqhyljczje_cs_ql")))
        return;
    if (const auto member = currentMember(ListMemberCommand::ZeroRecharge))
        zeroMember(Zeroing::Recharge, *member);
}

void MemberListCommands::ZeroAllRecharge()
{
    if (OperatorHasRight(QStringLiteral("hyyw_syhyljczje_cs_ql")))
        zeroAll(Zeroing::Recharge);
}

// The submenu belongs to parent, which deletes it; the caller gets it only to work with.
QMenu *MemberListCommands::addZeroingMenu(QMenu *parent)
{
    const QString prefix = m_place == MemberListPlace::ListWindow ? QStringLiteral("popmenu_") : QStringLiteral("pop_");
    QMenu *menu = parent->addMenu(QStringLiteral("会员数据清零"));
    menu->setObjectName(prefix + QStringLiteral("hysjql"));
    // A row with a null caption is a separator, and three of them split the entries into four
    // pairs of current member and all members. A new entry needs both names, since m_place picks
    // one of them.
    const struct {
        const char *windowName;
        const char *viewName;
        const char *caption;
        void (MemberListCommands::*run)();
    } items[] = {
        {"hyjftozero_currentmember", "dqhyjfql", "当前会员积分清零", &MemberListCommands::ZeroMemberPoints},
        {"hyjftozero_allmember", "syhyjfql", "所有会员积分清零", &MemberListCommands::ZeroAllPoints},
        {nullptr, nullptr, nullptr, nullptr},
        {"knyetozero_currentmember", "dqhyknyeql", "当前会员卡内余额/次数清零", &MemberListCommands::ZeroMemberBalance},
        {"knyetozero_allmember", "syhyknyeql", "所有会员卡内余额/次数清零", &MemberListCommands::ZeroAllBalances},
        {nullptr, nullptr, nullptr, nullptr},
        {"ljxftozero_currentmember", "dqhyljxfql", "当前会员累计消费金额/次数清零",
         &MemberListCommands::ZeroMemberConsumption},
        {"ljxftozero_allmember", "syhyljxfql", "所有会员累计消费金额/次数清零",
         &MemberListCommands::ZeroAllConsumption},
        {nullptr, nullptr, nullptr, nullptr},
        {"ljcztozero_currentmember", "dqhyljczql", "当前会员累计充值金额/次数清零",
         &MemberListCommands::ZeroMemberRecharge},
        {"ljcztozero_allmember", "syhyljczql", "所有会员累计充值金额/次数清零", &MemberListCommands::ZeroAllRecharge},
    };
    for (const auto &item : items) {
        if (!item.caption) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(QString::fromUtf8(item.caption));
        // The first entry becomes popmenu_hyjftozero_currentmember in the list window and
        // pop_dqhyjfql elsewhere.
        a->setObjectName(prefix +
                         QString::fromLatin1(m_place == MemberListPlace::ListWindow ? item.windowName : item.viewName));
        // Entries are added whatever the operator's rights; the method behind each one checks the
        // right when it is triggered.
        connect(a, &QAction::triggered, this, item.run);
    }
    return menu;
}

// ---------------------------------------------------------------- windows of other parts

// Opens a window of another subsystem on a member; false when there is none.
bool MemberListCommands::openForMember(const QString &target, const MemberRecord &member)
{
    // Only the card number is handed over, not the record. When openTarget() fails the row is not
    // read again, and the false result lets the caller report the window as not available.
    CommandCall call;
    call.key = member.hykh;
    if (!openTarget(target, call))
        return false;
    // The window may have changed the member: the list shows the row as it is now.
    shown([&] { m_list.refreshCurrentRow(); });
    return true;
}

void MemberListCommands::showRechargeWindow(const MemberRecord &member)
{
    if (!openForMember(QStringLiteral("Tfrmhychongzhi.FromMemberList"), member))
        notYetAvailable("recharge window", &member);
}

void MemberListCommands::showRedemptionWindow(const MemberRecord &member)
{
    if (!openForMember(QStringLiteral("Tfrmjf_to_lp.ForMember"), member))
        notYetAvailable("redemption window", &member);
}

void MemberListCommands::showMobileExport()
{
    Tfrmhygl_exportmobile window(m_owner);
    runModal(window);
}

// Neither this window nor the account window is followed by a refresh of the row, unlike those
// opened through openForMember().
void MemberListCommands::showPointsLog(const MemberRecord &member)
{
    Tfrmhyjfinfo window(member.hykh, m_owner);
    runModal(window);
}

void MemberListCommands::showAccount(const MemberRecord &member)
{
    Tfrmhybillinfo window(member, m_owner);
    runModal(window);
}

} // namespace zv::members
