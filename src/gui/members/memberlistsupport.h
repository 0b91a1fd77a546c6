#pragma once
// Shared by the files that implement MemberListCommands.
#include "core/members/memberrecord.h"
#include "core/util/logging.h"
#include "gui/members/shownerrors.h"
#include "gui/util/msgbox.h"

namespace zv::members::listcommands
{

using zv::members::shown;

// A command whose window another part of the program provides: until it is
// there, the command ends after its checks.
inline void notYetAvailable(const char *what, const MemberRecord *member = nullptr)
{
    qCInfo(lcMembers) << what << "is not available yet" << (member ? member->hykh : QString());
}

} // namespace zv::members::listcommands
