// The card services of the member lists: loss report, status, card change and transfer.
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberlistsupport.h"

#include "core/members/cardstatus.h"
#include "gui/members/cardlookup.h"
#include "gui/members/guashi_pass.h"
#include "gui/members/hyhk_bk.h"
#include "gui/members/hyzt_set.h"
#include "gui/members/inputpass.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv::members
{

using namespace listcommands;

void MemberListCommands::showLossWindow(const MemberRecord &member, bool reportLoss)
{
    const ReportLossMode mode = reportLoss ? ReportLossMode::Report : ReportLossMode::Cancel;
    bool saved = false;
    if (member.hyklx == cardkind::Discount) {
        // A discount card holds no value and has no password: a confirmation suffices.
        if (Msg::question(LossQuestion(mode, member.hyxm), LossCaption(mode)) != Msg::Button::Yes)
            return;
        shown([&] {
            const LossResult result =
                ChangeLossState(DM->ADOC1(), mode, member.hykh, QString(), share::CurrentOperator);
            if (result.refusal)
                ShowRefusal(*result.refusal);
            saved = result.saved();
        });
    } else {
        Tfrmguashi_pass window(mode, member.hykh, member.hyxm, m_owner);
        runModal(window);
        saved = window.saved();
    }
    if (saved)
        shown([&] { m_list.refreshCurrentRow(); });
}

void MemberListCommands::showStatusWindow(const MemberRecord &member)
{
    Tfrmhyzt_set window(StatusFromMemberList::Yes, member, m_owner);
    runModal(window);
    if (window.saved())
        shown([&] { m_list.refreshCurrentRow(); });
}

void MemberListCommands::showCardChangeWindow(const MemberRecord &member)
{
    Tfrmhyhk_bk window(CardChangeFromMemberList::Yes, member, m_owner);
    runModal(window);
    const QString card = window.savedCard();
    if (card.isEmpty())
        return;
    // A new number is no longer the row's key: the list finds the member by the new one.
    shown([&] {
        if (card == member.hykh)
            m_list.refreshCurrentRow();
        else
            m_list.showSavedMember(card);
    });
}

void MemberListCommands::showTransferWindow(const MemberRecord &member)
{
    Tfrminputpass window(member, m_owner);
    runModal(window);
    // Both balances changed, and the receiving member may be in the list too:
    // the list is read again on its current member.
    if (window.transferred())
        shown([&] { m_list.showSavedMember(member.hykh); });
}

} // namespace zv::members
