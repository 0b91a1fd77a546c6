#include "core/members/membertree.h"

#include "core/util/sql.h"

namespace zv::members
{

const std::vector<MemberTreeFixedBranch> &MemberTreeFixedBranches()
{
    static const std::vector<MemberTreeFixedBranch> branches = {
        {MemberTreeBranch::Levels, QStringLiteral("会员级别"), {}},
        {MemberTreeBranch::Offers,
         QStringLiteral("优惠种类"),
         {QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"), QStringLiteral("计次卡模式")}},
        {MemberTreeBranch::Statuses,
         QStringLiteral("会员状态"),
         {cardstatus::Usable, cardstatus::Lost, cardstatus::Stopped}},
        {MemberTreeBranch::Sexes, QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}},
    };
    return branches;
}

QStringList MemberTreeLevels(const QSqlDatabase &db)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select hyjb from hyjb order by id"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

MemberListQuery FilterMembersByTreeNode(const MemberTreeNode &node)
{
    if (node.depth <= 0)
        return AllMembers();
    const auto equal = [&](const char *column) {
        return MemberListQuery{QString::fromLatin1(column) + QStringLiteral("=?"), {node.text}};
    };
    switch (node.branch) {
    case MemberTreeBranch::Groups:
        // Every group below a root, whatever root, matches by its own name only.
        return equal("hyfz");
    case MemberTreeBranch::Levels:
        return equal("hykjb");
    case MemberTreeBranch::Offers: {
        // A leaf names a kind of offer; a member holds the name of one offer,
        // so the leaf lists the members holding an offer of its kind.
        qsizetype kind = -1;
        for (const MemberTreeFixedBranch &b : MemberTreeFixedBranches())
            if (b.branch == MemberTreeBranch::Offers)
                kind = b.children.indexOf(node.text); // in the order of the offer kinds' numbers
        if (kind < 0)
            return equal("czjcyhms");
        return MemberListQuery{
            QStringLiteral("(czjcyhms=? or czjcyhms in (select yhmc from czjcset where yhzl_type=?))"),
            {node.text, static_cast<int>(kind)}};
    }
    case MemberTreeBranch::Statuses:
        return equal("hyzt");
    case MemberTreeBranch::Sexes:
        return equal("hyxb");
    }
    return AllMembers();
}

} // namespace zv::members
