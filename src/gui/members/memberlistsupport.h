#pragma once
// Shared by the files that implement MemberListCommands.
#include "core/members/memberrecord.h"
#include "core/util/logging.h"
#include "gui/util/msgbox.h"
#include "gui/util/shownerrors.h"

namespace zv::members::listcommands
{

// A command whose window another part of the program provides: until it is
// there, the command ends after its checks.
inline void notYetAvailable(const char *what, const MemberRecord *member = nullptr)
{
    qCInfo(lcMembers) << what << "is not available yet" << (member ? member->hykh : QString());
}

} // namespace zv::members::listcommands
