/*
 * Checks adding, modifying, deleting and loading member levels against a test database. The table
 * holds discounts and bounds as whole ten-thousandths, so 0.9 is stored as 9000. Members refer to
 * a level by its name in hykjb, which is why a rename has to update hyjb and hyxx together and why
 * a level in use cannot be deleted. A new database already contains the level 无卡客户 and a member
 * with card 0000 that holds it, and both show up in the expected rows.
 */
#include "core/members/levels.h"

#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

namespace levels_test
{

using namespace zv;
using namespace zv::members;
using zv::test::rowsOf;
using Icon = RefusalIcon;

namespace
{

class Levels : public zv::test::DbTest
{
protected:
    // The defaults are plain input that passes the checks: a discount of 1 and two equal bounds of
    // 0.
    qint64 addLevel(const QString &name, const QString &zk = QStringLiteral("1"),
                    const QString &from = QStringLiteral("0"), const QString &to = QStringLiteral("0"))
    {
        const LevelSaveResult r = AddLevel(db(), {name, zk, from, to});
        EXPECT_TRUE(r.saved()) << name.toStdString();
        return r.id;
    }
    void addMember(const QString &card, const QString &level)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values (?, ?, '可用', '折扣卡', ?)"),
                 {card, card, level});
    }
    QStringList levels() const
    {
        return rowsOf(db(), QStringLiteral("select hyjb, zk, sjjf1, sjjf2 from hyjb order by id"));
    }
    QStringList memberLevels() const
    {
        return rowsOf(db(), QStringLiteral("select hykh, hykjb from hyxx order by id"));
    }
};

// Pairs a refused input with the complete refusal it must get, so a changed caption, icon or field
// fails the test just as a changed text does.
struct CheckCase {
    const char *what;
    LevelInput input;
    QString text;
    QString caption;
    Icon icon;
    LevelField field;
};

} // namespace

TEST_F(Levels, SaveChecksStopInTheirOrderAndWriteNothing)
{
    addLevel(QStringLiteral("VIP"));
    const QString hint = QStringLiteral("提示");
    // Where several fields are empty, the first in the order name, discount, lower bound, upper
    // bound decides the message. 1e3 is refused although a plain conversion to double would read
    // it as 1000. The bound 100.0001 lies one ten-thousandth above 100, the smallest step the
    // table stores, so the comparison must not round to fewer places.
    const CheckCase cases[] = {
        {"name empty", {"", "", "", ""}, "请填写会员卡级别名称！", hint, Icon::Information, LevelField::Name},
        {"name blanks", {"   ", "1", "0", "0"}, "请填写会员卡级别名称！", hint, Icon::Information, LevelField::Name},
        {"discount empty", {"金卡", " ", "", ""}, "请填写享受折扣！", hint, Icon::Information, LevelField::Discount},
        {"lower empty",
         {"金卡", "0.9", "", ""},
         "请填写该会员级别的升级起始积分！",
         hint,
         Icon::Information,
         LevelField::LowerBound},
        {"upper empty",
         {"金卡", "0.9", "0", ""},
         "请填写该会员级别的升级结束积分！",
         hint,
         Icon::Information,
         LevelField::UpperBound},
        {"discount no number", {"金卡", "九折", "0", "1"}, texts::NotValid, hint, Icon::Error, LevelField::Discount},
        {"upper no number", {"金卡", "1", "0", "1e3"}, texts::NotValid, hint, Icon::Error, LevelField::UpperBound},
        {"negative discount", {"金卡", "-0.9", "0", "1"}, texts::NotValid, hint, Icon::Error, LevelField::Discount},
        {"lower above upper",
         {"金卡", "1", "200", "100"},
         "升级的起始积分不能大于结束积分！",
         "提醒",
         Icon::Warning,
         LevelField::LowerBound},
        {"lower above upper by a fraction",
         {"金卡", "1", "100.0001", "100"},
         "升级的起始积分不能大于结束积分！",
         "提醒",
         Icon::Warning,
         LevelField::LowerBound},
        {"duplicate", {" VIP ", "1", "0", "0"}, "该会员卡级别名称重复！请检查。", hint, Icon::Error, LevelField::Name},
        {"duplicate in other case",
         {"vip", "1", "0", "0"},
         "该会员卡级别名称重复！请检查。",
         hint,
         Icon::Error,
         LevelField::Name},
        {"walk-in level's name",
         {"无卡客户", "1", "0", "0"},
         "该会员卡级别名称重复！请检查。",
         hint,
         Icon::Error,
         LevelField::Name},
    };
    const QStringList before = levels();
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.what);
        const LevelSaveResult r = AddLevel(db(), c.input);
        ASSERT_FALSE(r.saved());
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->caption, c.caption);
        EXPECT_EQ(r.refusal->icon, c.icon);
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(levels(), before);
    }
}

TEST_F(Levels, AddedLevelsKeepTheirNamesAndValues)
{
    // The input times 10000 gives the stored number: 12.25 becomes 122500 and -3 becomes -30000.
    // The blanks around 金卡 are gone in the stored name.
    struct {
        LevelInput input;
        QString stored;
    } const cases[] = {
        {{" 金卡 ", "0.9", "100", "100"}, "金卡|9000|1000000|1000000"}, // equal bounds are allowed
        {{"O'Neil", "1", "0", "0"}, "O'Neil|10000|0|0"},
        {{"100%_级", "0.85", "0.5", "12.25"}, "100%_级|8500|5000|122500"},
        {{"1000_级", "1.5", "-3", "0"}, "1000_级|15000|-30000|0"}, // no range is enforced
    };
    for (const auto &c : cases) {
        const LevelSaveResult r = AddLevel(db(), c.input);
        ASSERT_TRUE(r.saved()) << c.input.name.toStdString();
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyjb, zk, sjjf1, sjjf2 from hyjb where id=%1").arg(r.id)),
                  QStringList{c.stored});
    }
    // "100%_级" did not count as a duplicate of "1000_级": names compare as they are.
    EXPECT_EQ(count(QStringLiteral("hyjb")), 5);
}

TEST_F(Levels, ARenameIsCarriedIntoExactlyTheMembersOfTheLevel)
{
    struct {
        QString from;
        QString to;
    } const cases[] = {
        {"普通卡", "银卡"}, {"O'Neil", "O''Neil"}, {"100%", "100_"},
        {"a_c", "abc"},     {"vip", "VIP"}, // only the case changes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        // Goes back to the rows of a new database, or the neighbours added in the last round would
        // be refused as duplicates.
        execSql(db(), QStringLiteral("delete from hyxx where hykh<>'0000'"));
        execSql(db(), QStringLiteral("delete from hyjb where hyjb<>'无卡客户'"));
        const qint64 id = addLevel(c.from, QStringLiteral("0.9"), QStringLiteral("10"), QStringLiteral("20"));
        // Neighbours that a pattern or a pasted quote would also catch.
        addLevel(QStringLiteral("100x"));
        addLevel(QStringLiteral("abc_"));
        addMember(QStringLiteral("1"), c.from);
        addMember(QStringLiteral("2"), QStringLiteral("100x"));
        addMember(QStringLiteral("3"), c.from);
        addMember(QStringLiteral("4"), QStringLiteral("abc_"));

        // The new name comes with blanks around it, and the trimmed form must reach both tables. A
        // member given the padded text would no longer match its level.
        const LevelSaveResult r = ModifyLevel(db(), id, {QStringLiteral(" %1 ").arg(c.to), "0.8", "5", "50"});
        ASSERT_TRUE(r.saved());
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyjb, zk, sjjf1, sjjf2 from hyjb where id=%1").arg(id)),
                  QStringList{c.to + QStringLiteral("|8000|50000|500000")});
        // Cards 1 and 3 held the level and take the new name. Card 2 keeps 100x even when 100% is
        // renamed, and the two quotes in O''Neil stay two characters.
        EXPECT_EQ(memberLevels(),
                  (QStringList{QStringLiteral("0000|无卡客户"), QStringLiteral("1|") + c.to, QStringLiteral("2|100x"),
                               QStringLiteral("3|") + c.to, QStringLiteral("4|abc_")}));
    }
}

TEST_F(Levels, ModifyKeepsItsOwnNameAndRefusesAnotherLevels)
{
    const qint64 gold =
        addLevel(QStringLiteral("金卡"), QStringLiteral("0.9"), QStringLiteral("100"), QStringLiteral("200"));
    addLevel(QStringLiteral("银卡"));
    addMember(QStringLiteral("1"), QStringLiteral("金卡"));

    // The duplicate check must leave out the row being modified, otherwise a change of the
    // discount alone would be refused.
    EXPECT_TRUE(ModifyLevel(db(), gold, {"金卡", "0.7", "100", "200"}).saved());
    EXPECT_EQ(value(QStringLiteral("select zk from hyjb where id=?"), {gold}).toLongLong(), 7000);

    const LevelSaveResult taken = ModifyLevel(db(), gold, {"银卡", "0.5", "0", "0"});
    ASSERT_FALSE(taken.saved());
    EXPECT_EQ(taken.refusal->text, QStringLiteral("该会员卡级别名称重复！请检查。"));
    // The 0.7 of the first change is still in place, so the 0.5 and the zero bounds of the refused
    // one were not written.
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "金卡|7000|1000000|2000000", "银卡|10000|0|0"}));
    EXPECT_EQ(memberLevels(), (QStringList{"0000|无卡客户", "1|金卡"}));
}

TEST_F(Levels, TheWalkInLevelIsNeitherModifiedNorDeleted)
{
    const qint64 walkIn = value(QStringLiteral("select id from hyjb where hyjb='无卡客户'")).toLongLong();
    execSql(db(), QStringLiteral("delete from hyxx")); // not even when no member holds it

    // The new name is free and the values are valid, so the refusal can come from nothing but the
    // level itself.
    const LevelSaveResult modified = ModifyLevel(db(), walkIn, {"散客", "0.5", "0", "0"});
    ASSERT_FALSE(modified.saved());
    EXPECT_EQ(modified.refusal->text, QStringLiteral("无卡客户是系统的会员卡级别，不能修改！"));
    EXPECT_EQ(modified.refusal->icon, Icon::Warning);
    EXPECT_EQ(CheckLevelModification(QStringLiteral("无卡客户"))->text, modified.refusal->text);

    const auto deleted = DeleteLevel(db(), walkIn);
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->text, QStringLiteral("无卡客户是系统默认的会员卡级别，不能删除！"));
    EXPECT_EQ(deleted->caption, QStringLiteral("提示"));
    EXPECT_EQ(deleted->icon, Icon::Warning);
    EXPECT_EQ(levels(), QStringList{"无卡客户|10000|0|0"});
}

TEST_F(Levels, OnlyALevelNoMemberHoldsIsDeleted)
{
    const qint64 used = addLevel(QStringLiteral("O'Neil"));
    // Read as a pattern, O_Neil would match the o'neil that the member holds, so this level can be
    // deleted only if names are compared literally.
    const qint64 free = addLevel(QStringLiteral("O_Neil"));
    addMember(QStringLiteral("1"), QStringLiteral("o'neil")); // held regardless of case

    ASSERT_TRUE(CheckLevelDeletion(db(), QStringLiteral("O'Neil")).has_value());
    const auto refused = DeleteLevel(db(), used);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, QStringLiteral("该会员卡级别已经在会员库中启用，不能删除！"));
    EXPECT_EQ(refused->icon, Icon::Warning);

    EXPECT_FALSE(CheckLevelDeletion(db(), QStringLiteral("O_Neil")).has_value());
    EXPECT_FALSE(DeleteLevel(db(), free).has_value());
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "O'Neil|10000|0|0"}));

    // A level gone meanwhile is nothing to delete.
    const auto gone = DeleteLevel(db(), free);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->text, QStringLiteral("没有要删除的会员卡级别数据！"));
}

// A failure of either write of a rename leaves the members and the level as they were.
TEST_F(Levels, AFailedRenameChangesNeitherMembersNorLevel)
{
    // A rename updates both tables. With one round for each, one of the failures hits after the
    // other update has run, whichever comes first, and that update has to be undone.
    const char *const failingTable[] = {"hyjb", "hyxx"};
    for (const char *table : failingTable) {
        SCOPED_TRACE(table);
        execSql(db(), QStringLiteral("delete from hyxx where hykh<>'0000'"));
        execSql(db(), QStringLiteral("delete from hyjb where hyjb<>'无卡客户'"));
        const qint64 id = addLevel(QStringLiteral("普通卡"));
        // The trigger fires per updated row, so without a member holding the level the hyxx round
        // would not fail.
        addMember(QStringLiteral("1"), QStringLiteral("普通卡"));
        const QStringList levelsBefore = levels();
        const QStringList membersBefore = memberLevels();

        // A temp trigger belongs to the connection that creates it and stays out of the main
        // schema. Its abort makes the update inside the rename fail, which surfaces as DbError.
        execSql(db(), QStringLiteral("create temp trigger fail_rename before update on main.%1 "
                                     "begin select raise(abort, 'injected failure'); end")
                          .arg(QLatin1String(table)));
        EXPECT_THROW(ModifyLevel(db(), id, {"贵宾卡", "0.5", "0", "10"}), DbError);
        // Dropped here because the next round creates a trigger with the same name.
        execSql(db(), QStringLiteral("drop trigger temp.fail_rename"));

        EXPECT_EQ(levels(), levelsBefore);
        EXPECT_EQ(memberLevels(), membersBefore);
        // A transaction left open by the exception would take in later writes, so the depth must
        // be back at 0.
        EXPECT_EQ(Transaction::openDepth(db()), 0);
    }
}

TEST_F(Levels, LoadLevelReadsTheRowBack)
{
    const qint64 id =
        addLevel(QStringLiteral("金卡"), QStringLiteral("0.88"), QStringLiteral("1.5"), QStringLiteral("300"));
    const auto level = LoadLevel(db(), id);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->name, QStringLiteral("金卡"));
    EXPECT_EQ(level->discount.toShortest(), QStringLiteral("0.88"));
    EXPECT_EQ(level->lowerBound.toShortest(), QStringLiteral("1.5"));
    // toShortest gives the value without trailing zeros, so a stored 3000000 comes back as 300.
    EXPECT_EQ(level->upperBound.toShortest(), QStringLiteral("300"));
    EXPECT_FALSE(LoadLevel(db(), id + 1).has_value());
}

} // namespace levels_test
