#pragma once
// Shared by the files that implement MemberListCommands.
#include "members/memberrecord.h"
#include "util/logging.h"
#include "util/msgbox.h"

#include <exception>

namespace zv::members::listcommands
{

// Runs a step whose database error is shown, not thrown further.
template <typename F> void shown(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// A command whose window another part of the program provides: until it is
// there, the command ends after its checks.
inline void notYetAvailable(const char *what, const MemberRecord *member = nullptr)
{
    qCInfo(lcMembers) << what << "is not available yet" << (member ? member->hykh : QString());
}

} // namespace zv::members::listcommands
