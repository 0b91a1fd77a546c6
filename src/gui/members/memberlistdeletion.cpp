// Deletion and zeroing of members from the member lists.
#include "members/memberlistcommands.h"
#include "members/memberlistsupport.h"

namespace zv::members
{

using namespace listcommands;

void MemberListCommands::deleteMember(const MemberRecord &member)
{
    // The deletion with the member's history, after its confirmation.
    notYetAvailable("member deletion", &member);
}

void MemberListCommands::zeroMember(Zeroing what, const MemberRecord &member)
{
    notYetAvailable(what == Zeroing::Points ? "zeroing of points" : "zeroing of totals", &member);
}

void MemberListCommands::zeroAll(Zeroing what)
{
    notYetAvailable(what == Zeroing::Points ? "zeroing of all points" : "zeroing of all totals");
}

} // namespace zv::members
