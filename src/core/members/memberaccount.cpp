/*
 * Turns a member record into ready label texts, and supplies the statements for the points history
 * and the card-fee list. The texts are built from the record alone, and the statements are
 * returned unrun, so nothing here touches the database.
 */
#include "core/members/memberaccount.h"

#include "core/util/texts.h"

namespace zv::members
{

MemberAccountTexts MemberAccount(const MemberRecord &m)
{
    MemberAccountTexts t;
    t.hykh = m.hykh;
    t.hyxm = m.hyxm;
    t.hyxb = m.hyxb;
    t.hyklx = m.hyklx;
    t.hykjb = m.hykjb;
    t.hyzt = m.hyzt;
    t.hyfz = m.hyfz;
    // The card kind settles caption and unit together, because knye_cs holds uses on a count card
    // and money on others.
    const bool count = m.hyklx == cardkind::Count;
    t.balanceCaption = count ? QStringLiteral("剩余次数：") : QStringLiteral("卡内余额：");
    t.balance = m.knye_cs.toShortest() + (count ? QStringLiteral("次") : QStringLiteral("元"));
    t.ljxf = m.ljxf.toShortest() + QStringLiteral("元");
    t.ljczje = m.ljczje.toShortest() + QStringLiteral("元");
    t.czcs = QString::number(m.czcs) + QStringLiteral("次");
    t.xfcs = QString::number(m.xfcs) + QStringLiteral("次");
    t.hyjf = m.hyjf.toShortest() + QStringLiteral("分");
    return t;
}

criteria::SqlText MemberPointsHistory(const QString &hykh)
{
    // The inner join leaves out points entries whose card number no longer has a member row.
    return {QStringLiteral("select hyjfinfo.*,hyxx.hyxm,hyxx.hyklx from hyjfinfo join hyxx "
                           "on hyjfinfo.hykh=hyxx.hykh where hyjfinfo.hykh=? order by hyjfinfo.id desc"),
            {hykh}};
}

criteria::ListStatement CardFeeList()
{
    return {QStringLiteral("select * from szjl"),
            QStringLiteral("szxm=?"),
            {texts::CardFeeItem},
            QStringLiteral("order by id desc")};
}

} // namespace zv::members
