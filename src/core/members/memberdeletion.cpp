#include "core/members/memberdeletion.h"

#include "core/members/memberphoto.h"
#include "core/members/memberrecord.h"
#include "core/members/membertexts.h"
#include "core/util/logging.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"

namespace zv::members
{

MemberDeletion DeleteMemberCascade(const QSqlDatabase &db, const QString &hykh, const QString &czy,
                                   const QString &dataFolder)
{
    const std::optional<MemberRecord> member = LoadMember(db, hykh);
    if (!member)
        throw UserError(QStringLiteral("会员卡号为【%1】的会员已不存在！").arg(hykh));
    if (IsWalkInMember(member->hyxm))
        throw UserError(refusals::WalkInDelete);

    // Only prepared here: the file itself goes once the rows are gone for good.
    const std::unique_ptr<PhotoChange> photo = PhotoChange::prepare(dataFolder, member->hykh, PhotoPlan{}, true);

    Transaction t(db);
    // The history first, bills last after their lines, as the rows refer to each other.
    for (const char *table : {"chongzhi", "hyjfinfo", "jifen", "xfsp", "xfxx"})
        runQuery(db, QStringLiteral("delete from %1 where hykh=?").arg(QLatin1String(table)), {member->hykh});
    AppendOperationLog(db, QStringLiteral("删除了会员〖") + member->hyxm + QStringLiteral("〗资料"), czy);
    runQuery(db, QStringLiteral("delete from hyxx where id=?"), {member->id});
    t.commit();

    MemberDeletion result;
    result.hyxm = member->hyxm;
    result.photoProblem = photo->finish();
    if (!result.photoProblem.isEmpty())
        qCWarning(lcMembers) << "member deleted, photo left:" << result.photoProblem;
    return result;
}

} // namespace zv::members
