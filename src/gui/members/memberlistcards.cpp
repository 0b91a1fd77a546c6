// The card services of the member lists: loss report, status, card change and transfer.
#include "members/memberlistcommands.h"
#include "members/memberlistsupport.h"

namespace zv::members
{

using namespace listcommands;

void MemberListCommands::showLossWindow(const MemberRecord &member, bool reportLoss)
{
    // The loss report or its cancelling: a confirmation for a discount card,
    // the member's password otherwise.
    notYetAvailable(reportLoss ? "loss report" : "loss cancelling", &member);
}

void MemberListCommands::showStatusWindow(const MemberRecord &member)
{
    notYetAvailable("status window", &member);
}

void MemberListCommands::showCardChangeWindow(const MemberRecord &member)
{
    notYetAvailable("card change window", &member);
}

void MemberListCommands::showTransferWindow(const MemberRecord &member)
{
    notYetAvailable("transfer window", &member);
}

} // namespace zv::members
