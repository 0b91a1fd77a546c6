/*
 * Stores the card levels of table hyjb and guards their use by members, who refer to a level by
 * name. Adding and modifying share levelCheck, which turns the typed texts into values and returns
 * the first refusal it meets. Modifying and deleting first load the row by key, because the
 * walk-in test and the member lookup need the stored name. Each write runs in a transaction that
 * is committed after the last statement, and refusals are returned before anything is written.
 */
#include "core/members/levels.h"

#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

namespace zv::members
{
namespace
{

// The typed texts as they will be stored. levelCheck fills it step by step, so after a refusal it
// may be half filled and must not be used.
struct ParsedInput {
    QString name;
    Currency discount;
    Currency lowerBound;
    Currency upperBound;
};

// The save's checks in their order; the parsed values when all pass.
std::optional<LevelRefusal> levelCheck(const QSqlDatabase &db, const LevelInput &input,
                                       std::optional<qint64> modifiedId, ParsedInput &out)
{
    // Cut to the column first, so that the duplicate check below compares the very text that gets
    // stored.
    out.name = CutToColumn(input.name.trimmed(), QStringLiteral("hyjb"));
    const QString discount = input.discount.trimmed();
    const QString lower = input.lowerBound.trimmed();
    const QString upper = input.upperBound.trimmed();
    // All four boxes are tested for being empty before any number is parsed, so a blank upper
    // bound is reported ahead of a malformed discount.
    if (out.name.isEmpty())
        return LevelRefusal(QStringLiteral("请填写会员卡级别名称！"), texts::CaptionHint, RefusalIcon::Information,
                            LevelField::Name);
    if (discount.isEmpty())
        return LevelRefusal(QStringLiteral("请填写享受折扣！"), texts::CaptionHint, RefusalIcon::Information,
                            LevelField::Discount);
    if (lower.isEmpty())
        return LevelRefusal(QStringLiteral("请填写该会员级别的升级起始积分！"), texts::CaptionHint,
                            RefusalIcon::Information, LevelField::LowerBound);
    if (upper.isEmpty())
        return LevelRefusal(QStringLiteral("请填写该会员级别的升级结束积分！"), texts::CaptionHint,
                            RefusalIcon::Information, LevelField::UpperBound);

    // The boxes refuse such text when left; a save that starts inside a box
    // must not store what the box would have refused.
    const struct {
        // The references point to the trimmed locals above and into out, all of which outlive this
        // table. Writing to value therefore fills the caller's result directly.
        const QString &text;
        LevelField field;
        Currency &value;
    } numbers[] = {{discount, LevelField::Discount, out.discount},
                   {lower, LevelField::LowerBound, out.lowerBound},
                   {upper, LevelField::UpperBound, out.upperBound}};
    for (const auto &n : numbers) {
        // A negative discount would sell at a negative price.
        const std::optional<Currency> value = Currency::parse(n.text);
        // The sign matters for the discount alone; a negative bound passes. The refusal carries
        // the field of the entry, so the focus goes to the box at fault.
        if (!value || (n.field == LevelField::Discount && *value < Currency()))
            return LevelRefusal(texts::NotValid, texts::CaptionHint, RefusalIcon::Error, n.field);
        n.value = *value;
    }
    // Equal bounds pass: 100 to 100 is accepted, 200 to 100 is refused. The test has to follow the
    // loop, which sets both values.
    if (out.lowerBound > out.upperBound)
        return LevelRefusal(QStringLiteral("升级的起始积分不能大于结束积分！"), texts::CaptionRemind,
                            RefusalIcon::Warning, LevelField::LowerBound);

    // Names compare as the column does (regardless of case); the level's own
    // row never counts, so a level can keep its name or change its case.
    const QVariant used = modifiedId ? scalar(db, QStringLiteral("select count(*) from hyjb where hyjb=? and id<>?"),
                                              {out.name, QVariant::fromValue<qlonglong>(*modifiedId)})
                                     : scalar(db, QStringLiteral("select count(*) from hyjb where hyjb=?"), {out.name});
    // With modifiedId set, the level's own row is already left out, so a single match is a real
    // duplicate for an addition and a change alike.
    if (used.toLongLong() > 0)
        return LevelRefusal(QStringLiteral("该会员卡级别名称重复！请检查。"), texts::CaptionHint, RefusalIcon::Error,
                            LevelField::Name);
    return std::nullopt;
}

std::optional<LevelRefusal> levelNothingToModify()
{
    return LevelRefusal(QStringLiteral("没有要修改的会员级别数据！"), texts::CaptionHint, RefusalIcon::Information);
}

} // namespace

std::optional<Level> LoadLevel(const QSqlDatabase &db, qint64 id)
{
    // The fields are read by position below, so the column order here and the member order of
    // Level must stay in step.
    QSqlQuery q = runQuery(db, QStringLiteral("select id, hyjb, zk, sjjf1, sjjf2 from hyjb where id=?"),
                           {QVariant::fromValue<qlonglong>(id)});
    if (!q.next())
        return std::nullopt;
    return Level{q.value(0).toLongLong(), q.value(1).toString(), Currency::fromDb(q.value(2)),
                 Currency::fromDb(q.value(3)), Currency::fromDb(q.value(4))};
}

LevelSaveResult AddLevel(const QSqlDatabase &db, const LevelInput &input)
{
    Transaction t(db);
    ParsedInput in;
    if (auto refused = levelCheck(db, input, std::nullopt, in))
        return {refused, 0};
    // No id is given: the database assigns it, and it is read back from this same query object.
    QSqlQuery q = runQuery(db, QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values (?, ?, ?, ?)"),
                           {in.name, in.discount.toDb(), in.lowerBound.toDb(), in.upperBound.toDb()});
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return {std::nullopt, id};
}

std::optional<LevelRefusal> CheckLevelModification(const QString &name)
{
    // Looks at the name alone and needs no database, so it can run before a dialog opens.
    // ModifyLevel passes the stored name, so typing another one does not get round the refusal.
    if (name == WalkInLevel)
        return LevelRefusal(QStringLiteral("无卡客户是系统的会员卡级别，不能修改！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    return std::nullopt;
}

LevelSaveResult ModifyLevel(const QSqlDatabase &db, qint64 id, const LevelInput &input)
{
    Transaction t(db);
    // Read inside the transaction and kept until the end, since the old name is what finds the
    // members to carry over.
    const std::optional<Level> old = LoadLevel(db, id);
    if (!old)
        return {levelNothingToModify(), 0};
    if (auto refused = CheckLevelModification(old->name))
        return {refused, 0};
    ParsedInput in;
    // Passing the id lets a save that changes just the discount or the bounds keep the name.
    if (auto refused = levelCheck(db, input, id, in))
        return {refused, 0};
    // Members follow the level by name: both writes stand or fall together.
    runQuery(db, QStringLiteral("update hyxx set hykjb=? where hykjb=?"), {in.name, old->name});
    // The row is found by its key, so its name can change in the same statement.
    runQuery(
        db, QStringLiteral("update hyjb set hyjb=?, zk=?, sjjf1=?, sjjf2=? where id=?"),
        {in.name, in.discount.toDb(), in.lowerBound.toDb(), in.upperBound.toDb(), QVariant::fromValue<qlonglong>(id)});
    t.commit();
    return {std::nullopt, id};
}

std::optional<LevelRefusal> CheckLevelDeletion(const QSqlDatabase &db, const QString &name)
{
    if (name == WalkInLevel)
        return LevelRefusal(QStringLiteral("无卡客户是系统默认的会员卡级别，不能删除！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    // Counted by name because members hold no level key. A single holder is enough to refuse,
    // since its row would otherwise name a level that no longer exists.
    if (scalar(db, QStringLiteral("select count(*) from hyxx where hykjb=?"), {name}).toLongLong() > 0)
        return LevelRefusal(QStringLiteral("该会员卡级别已经在会员库中启用，不能删除！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    return std::nullopt;
}

std::optional<LevelRefusal> DeleteLevel(const QSqlDatabase &db, qint64 id)
{
    Transaction t(db);
    // The caller knows the key, but the check below needs the name, so the row is loaded first. A
    // missing row is refused and not treated as already deleted.
    const std::optional<Level> level = LoadLevel(db, id);
    if (!level)
        return LevelRefusal(QStringLiteral("没有要删除的会员卡级别数据！"), texts::CaptionHint,
                            RefusalIcon::Information);
    if (auto refused = CheckLevelDeletion(db, level->name))
        return refused;
    runQuery(db, QStringLiteral("delete from hyjb where id=?"), {QVariant::fromValue<qlonglong>(id)});
    t.commit();
    return std::nullopt;
}

} // namespace zv::members
