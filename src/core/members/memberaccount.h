#pragma once
#include "core/members/memberrecord.h"
#include "core/util/criteria.h"

#include <QString>

// What the read-only views around a member show: the account summary, the
// points history and the card-fee entries.
namespace zv::members
{

// The account window's label texts for a member.
struct MemberAccountTexts {
    QString hykh;
    QString hyxm;
    QString hyxb;
    QString hyklx;
    QString hykjb;
    QString hyzt;
    QString hyfz;
    QString balanceCaption; // "剩余次数：" for a count card, "卡内余额：" for any other
    QString balance;        // knye_cs + "次" or "元"
    QString ljxf;           // + "元"
    QString ljczje;         // + "元"
    QString czcs;           // + "次"
    QString xfcs;           // + "次"
    QString hyjf;           // + "分"
};
MemberAccountTexts MemberAccount(const MemberRecord &member);

// The points history of one card with the member's name and card kind, newest first.
criteria::SqlText MemberPointsHistory(const QString &hykh);

// The card-fee income entries of the journal, newest first.
criteria::ListStatement CardFeeList();

} // namespace zv::members
