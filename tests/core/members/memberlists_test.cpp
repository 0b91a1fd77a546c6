/*
 * Checks the member lists against a small known shop: what the tree, the quick search, the picker
 * and the advanced search select, which members may be picked or acted on, and which rows are
 * drawn red. The list tests build a MemberListQuery, run it, and compare card numbers or keys with
 * a table of cases or with a plainly written condition. Two tests add 300 members to compare the
 * keyed form of a query with the one that walks the table, using SQLite's query plan. The refusal
 * and red-row tests need no database: they pass records or texts and a fixed time. Those that also
 * read the program's clock set it first and reset it at the end.
 */
#include "core/members/memberpick.h"
#include "core/members/membersearch.h"
#include "core/members/membertree.h"
#include "core/util/clock.h"
#include "expirycases.h"
#include "memberlistfixture.h"

namespace memberlists_test
{

using namespace zv;
using namespace zv::members;
using zv::test::built;
using zv::test::MemberListData;

namespace
{

using Branch = MemberTreeBranch;

// ---------------------------------------------------------------- tree

TEST_F(MemberListData, TreeNodeSelectsExactlyItsMembers)
{
    // Expected cards are written as one text parted by blanks; cards() splits and sorts it, so
    // their order here does not matter and "" means that the node lists nobody.
    const struct {
        Branch branch;
        int depth;
        const char *text;
        const char *expected;
    } cases[] = {
        // Every root lists everyone, the group root and the walk-in member included.
        {Branch::Groups, 0, "会员分组", "0000 A001 A002 A003 A004 A005"},
        {Branch::Levels, 0, "会员级别", "0000 A001 A002 A003 A004 A005"},
        {Branch::Offers, 0, "优惠种类", "0000 A001 A002 A003 A004 A005"},
        {Branch::Statuses, 0, "会员状态", "0000 A001 A002 A003 A004 A005"},
        {Branch::Sexes, 0, "性别", "0000 A001 A002 A003 A004 A005"},
        // A group lists its own members, not those of its subgroups.
        {Branch::Groups, 1, "O'Neil组", "A001"},
        {Branch::Groups, 2, "100%_组", "A002"},
        {Branch::Groups, 1, "普通组", ""},
        // Texts are values, not patterns: "金卡" is not "金卡%".
        {Branch::Levels, 1, "金卡", "A001 A003"},
        {Branch::Levels, 1, "金卡%", "A004"},
        {Branch::Levels, 1, "无卡客户", "0000"},
        {Branch::Levels, 1, "空级别", ""},
        {Branch::Offers, 1, "存款优惠", "A001 A005"}, // A005 holds "不优惠", a deposit offer
        {Branch::Offers, 1, "消费金额转现金", "A004"},
        {Branch::Offers, 1, "计次卡模式", "A002"},
        {Branch::Statuses, 1, "可用", "0000 A001 A004 A005"},
        {Branch::Statuses, 1, "挂失", "A002"},
        {Branch::Statuses, 1, "停用", "A003"},
        // Members without a sex show only under the roots.
        {Branch::Sexes, 1, "男", "A001 A004"},
        {Branch::Sexes, 1, "女", "A002 A003"},
    };
    // cardsOf() sorts what it reads, so this compares which members a node selects and says
    // nothing about their order.
    for (const auto &c : cases) {
        const MemberListQuery q = FilterMembersByTreeNode({c.branch, c.depth, QString::fromUtf8(c.text)});
        EXPECT_EQ(cardsOf(q), cards(c.expected)) << c.text;
    }
}

// A leaf reaches its members through the offers table: the member's offer name is looked up there
// and the offer's kind decides the leaf. That is why a member can move out of a leaf without its
// own row changing, as the delete at the end shows for A005.
TEST_F(MemberListData, OfferKindLeavesListTheHoldersOfEachKindsOffers)
{
    // Members hold the names of offers; each leaf names a kind of offer.
    runQuery(db(), QStringLiteral(
                       "insert into czjcset (yhmc, yhzl, yhzl_type) values ('充100送10', '存款优惠', 0), "
                       "('满1000返50', '消费金额转现金', 1), ('十次洗车', '计次卡', 2), ('O''Neil%', '计次卡', 2)"));
    // The new members differ from one another in their offer names. B001 and B002 share card kind,
    // level, sex and status, so only the offer can put them under different leaves.
    member({"B001", "甲", "J", "男", "可用", "储值卡", "金卡", "", "充100送10", ""}, {0, 0, 0, 0, 0, 0});
    member({"B002", "乙", "Y", "男", "可用", "储值卡", "金卡", "", "满1000返50", ""}, {0, 0, 0, 0, 0, 0});
    member({"B003", "丙", "B", "女", "可用", "计次卡", "金卡", "", "十次洗车", ""}, {0, 0, 0, 0, 0, 0});
    // The doubled quote in the SQL literal above is stored as a single one, so this bound text
    // equals that offer's name. Its quote and per cent sign must be taken literally for B004 to be
    // found.
    member({"B004", "丁", "D", "女", "可用", "计次卡", "金卡", "", "O'Neil%", ""}, {0, 0, 0, 0, 0, 0});
    // A leaf's text need not be the kind stored in the table: the leaf 计次卡模式 has to find offers
    // whose yhzl is 计次卡, so comparing the leaf's text with that column would lose B003 and B004.
    const struct {
        const char *leaf;
        const char *expected;
    } cases[] = {
        {"存款优惠", "A001 A005 B001"}, // A005 holds the delivered "不优惠", a deposit offer
        {"消费金额转现金", "A004 B002"},
        {"计次卡模式", "A002 B003 B004"},
    };
    for (const auto &c : cases) {
        const MemberListQuery q = FilterMembersByTreeNode({Branch::Offers, 1, QString::fromUtf8(c.leaf)});
        EXPECT_EQ(cardsOf(q), cards(c.expected)) << c.leaf;
    }
    // An offer no longer in the table lists its holders under no kind.
    runQuery(db(), QStringLiteral("delete from czjcset where yhmc='不优惠'"));
    // A005 still holds 不优惠, but with that offer's row gone nothing gives it a kind, so it drops
    // out while A001 and B001 stay.
    EXPECT_EQ(cardsOf(FilterMembersByTreeNode({Branch::Offers, 1, QStringLiteral("存款优惠")})), cards("A001 B001"));
}

// Trimming belongs to the search boxes, not to the tree: group names come from stored data, so a
// changed blank would select another group's members.
TEST_F(MemberListData, TreeNodeTextIsBoundUntrimmed)
{
    // The node's text is compared as shown: a blank makes it another group.
    const MemberListQuery q = FilterMembersByTreeNode({Branch::Groups, 1, QStringLiteral("O'Neil组 ")});
    // The group exists without the trailing blank and holds A001, so an empty result shows that
    // the blank took part in the comparison.
    EXPECT_TRUE(cardsOf(q).isEmpty());
    // The group's text must reach the statement as a bind value only; its quote would otherwise
    // end an SQL literal early.
    EXPECT_FALSE(q.where.contains(QStringLiteral("O'Neil")));
    EXPECT_EQ(q.binds, QVariantList{QStringLiteral("O'Neil组 ")});
}

TEST_F(MemberListData, TreeLevelsComeInKeyOrder)
{
    // Key order is the order of insertion: 无卡客户 is there before the fixture's five levels, which
    // follow as SetUp() added them. Sorting by name would put 金卡 and 金卡% side by side, but here 银卡
    // stands between them.
    EXPECT_EQ(MemberTreeLevels(db()),
              (QStringList{QStringLiteral("无卡客户"), QStringLiteral("金卡"), QStringLiteral("银卡"),
                           QStringLiteral("金卡%"), QStringLiteral("普通会员"), QStringLiteral("空级别")}));
    QStringList roots;
    for (const auto &b : MemberTreeFixedBranches())
        roots << b.root;
    // The group root is not among the fixed branches, although FilterMembersByTreeNode() accepts
    // it as a branch like the others.
    EXPECT_EQ(roots, (QStringList{QStringLiteral("会员级别"), QStringLiteral("优惠种类"), QStringLiteral("会员状态"),
                                  QStringLiteral("性别")}));
}

// ---------------------------------------------------------------- quick search

TEST_F(MemberListData, QuickSearchFindsTextInCardInitialsOrName)
{
    // A typed text is trimmed, then looked for anywhere in the card number, initials or name, and
    // one match is enough. "%_" finds only A002, named 100%_张; if the signs worked as wildcards it
    // would find everyone.
    const struct {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"", "0000 A001 A002 A003 A004 A005"},
        {"   ", "0000 A001 A002 A003 A004 A005"},
        {"00", "0000 A001 A002 A003 A004 A005"},
        {"a00", "A001 A002 A003 A004 A005"}, // letter case does not count
        {"张", "A002 A003"},
        {"on", "A001"},     // initials "ON"
        {" LS ", "A004"},   // trimmed
        {"%", "A002 A005"}, // only names or initials that hold a per cent sign
        {"_", "A002 A003"}, // only an underscore, not any one character
        {"'", "A001"},
        {"O'N", "A001"},
        {"%_", "A002"},
        {"无卡", "0000"},
        {"xyz", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cardsOf(SearchMemberList(QString::fromUtf8(c.typed))), cards(c.expected)) << c.typed;
}

// ---------------------------------------------------------------- picker search

TEST_F(MemberListData, PickerSearchMatchesEveryFilledBox)
{
    // The boxes follow different rules: a card number is trimmed and must be whole, though letter
    // case does not count; a name may be typed in part; initials must be whole. Empty boxes add no
    // condition, so three empty ones list everyone.
    const struct {
        const char *card, *name, *initials, *expected;
    } cases[] = {
        {"", "", "", "0000 A001 A002 A003 A004 A005"},
        {"A001", "", "", "A001"},
        {" a001 ", "", "", "A001"},
        {"A00", "", "", ""}, // a card number typed in part finds nothing
        {"", "张", "", "A002 A003"},
        {"", "%", "", "A002 A005"},
        {"", "_", "", "A002 A003"},
        {"", "'", "", "A001"},
        {"", "", "ON", "A001"},
        {"", "", "O", ""},   // initials must be whole
        {"", "", "Z%S", ""}, // and are no pattern
        {"", "", "Z_S", "A003"},
        {"A002", "张", "", "A002"},
        {"A001", "张", "", ""}, // both boxes must match the same member
        {"", "三", "Z_S", "A003"},
        {"A003", "三", "LS", ""},
    };
    for (const auto &c : cases) {
        const MemberListQuery q =
            SearchPickerList(QString::fromUtf8(c.card), QString::fromUtf8(c.name), QString::fromUtf8(c.initials));
        EXPECT_EQ(cardsOf(q), cards(c.expected)) << c.card << "|" << c.name << "|" << c.initials;
        // Typed text is only ever bound.
        QString rest = q.where;
        // The order of removal matters: the long clause contains the text of the plain name
        // clause. Removing the short one first would leave "id in (select id from hyxx where )"
        // behind, and the check below would fail for a correct statement.
        for (const char *clause : {"id in (select id from hyxx where hyxm like ? escape '\\')", "hykh=?",
                                   "hyxm like ? escape '\\'", "pyjm=?", " and "})
            rest.remove(QString::fromLatin1(clause));
        // Whatever is left after the known clauses are taken out would be typed text or a
        // condition this test does not know. A new clause in the picker's search must therefore be
        // added to the list above.
        EXPECT_TRUE(rest.isEmpty()) << q.where.toStdString();
    }
}

// ---------------------------------------------------------------- searches on a large shop

// The plan of a list's first keys, one line per step.
QStringList planOf(const QSqlDatabase &db, const MemberListQuery &q)
{
    // Explaining a statement does not run it, but its placeholders remain and are bound as usual.
    // The order by id is part of the question, because it can change which index SQLite chooses.
    QSqlQuery plan = prepareQuery(db, QStringLiteral("explain query plan ") + q.select(QStringLiteral("id")) +
                                          QStringLiteral(" order by id"));
    for (const QVariant &v : q.binds)
        plan.addBindValue(v);
    execQuery(plan);
    QStringList steps;
    // Column 3 of SQLite's plan rows holds the readable step, such as "SCAN hyxx"; the columns
    // before it are numbers.
    while (plan.next())
        steps << plan.value(3).toString();
    return steps;
}

// The keys a statement selects, in the order it gives.
QList<qint64> keysOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    // Unlike cardsOf(), this does not sort: callers put order by id in the statement and compare
    // lists, so a wrong order fails as well as a wrong member.
    QSqlQuery q = prepareQuery(db, sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    execQuery(q);
    QList<qint64> keys;
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

// Works in three stages: the searches must avoid a full table scan, must select the same keys as
// plain conditions, and must still do so after QuickestMemberQuery() has chosen between the two
// forms.
TEST_F(MemberListData, ContainedTextsReadIndexesInsteadOfEveryMembersRow)
{
    // More members than a plan would rather scan: names, initials and cards
    // that hold one another's texts.
    for (int i = 0; i < 300; ++i)
        member({qPrintable(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'))),
                qPrintable(QStringLiteral("会员%1张").arg(i)), qPrintable(QStringLiteral("HY%1").arg(i % 7)), "男",
                i % 5 ? "可用" : "挂失", "储值卡", "金卡", "", "", ""},
               {0, 0, 0, 0, 0, 0});

    // Status is combined with the name so that a condition on another column has to survive both
    // in the keyed form and in the table walk.
    MemberSearchForm advanced;
    advanced.text(MemberSearchText::Name) = QStringLiteral("张");
    advanced.choice(MemberSearchChoice::Status) = QStringLiteral("可用");
    // Of the 306 members, 张 is in 302 names and B01 in ten card numbers, B010 to B019. The set
    // thus holds both common and rare texts, which the choice at the end of the test needs.
    const MemberListQuery searches[] = {SearchMemberList(QStringLiteral("张")), SearchMemberList(QStringLiteral("B01")),
                                        SearchPickerList({}, QStringLiteral("张"), {}), built(advanced)};
    for (const MemberListQuery &q : searches) {
        EXPECT_TRUE(q.rowsByKey) << q.where.toStdString();
        const QStringList plan = planOf(db(), q);
        // contains() on a string list compares whole entries, so only a bare "SCAN hyxx" fails. A
        // step that scans hyxx through an index carries more text and is allowed.
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN hyxx"))) << plan.join(QLatin1Char('|')).toStdString();
    }

    // The same members in the same order as the plain conditions select.
    const auto plain = [&](const QString &where, const QVariantList &binds) {
        // The yardstick is a single condition on the table itself, written here and not taken from
        // the code under test, so an error in the keyed form cannot appear on both sides.
        return keysOf(db(), QStringLiteral("select id from hyxx where ") + where + QStringLiteral(" order by id"),
                      binds);
    };
    const auto keys = [&](const MemberListQuery &q) {
        return keysOf(db(), q.select(QStringLiteral("id")) + QStringLiteral(" order by id"), q.binds);
    };
    // The texts cover common, rare, absent and differently cased matches as well as LIKE's own
    // signs. likeEscape() keeps "%" and "_" literal in the yardstick, matching what the searches
    // promise.
    for (const char *typed : {"张", "B01", "hy3", "00", "%", "_", "O'N", "无卡", "xyz"}) {
        const QString pattern = QLatin1Char('%') + likeEscape(QString::fromUtf8(typed)) + QLatin1Char('%');
        const QList<qint64> expected =
            plain(QStringLiteral("hykh like ? escape '\\' or pyjm like ? escape '\\' or hyxm like ? escape '\\'"),
                  {pattern, pattern, pattern});
        EXPECT_EQ(keys(SearchMemberList(QString::fromUtf8(typed))), expected) << typed;
        EXPECT_EQ(keys(SearchPickerList({}, QString::fromUtf8(typed), {})),
                  plain(QStringLiteral("hyxm like ? escape '\\'"), {pattern}))
            << typed;
    }
    EXPECT_EQ(keys(built(advanced)), plain(QStringLiteral("hyxm like ? escape '\\' and hyzt=?"),
                                           {QStringLiteral("%张%"), QStringLiteral("可用")}));
    // Every fifth new member is 挂失, which leaves 300 - 60 = 240. The fixture's own holders of 张,
    // A002 and A003, are 挂失 and 停用 and so add none.
    EXPECT_EQ(keys(built(advanced)).size(), 240); // the usable ones of the new members

    // With a card number or initials their own index finds the members.
    EXPECT_FALSE(SearchPickerList(QStringLiteral("B001"), QStringLiteral("张"), {}).rowsByKey);
    // rowsByKey is false as soon as a box with an exact match is filled, even when a name is typed
    // too.
    EXPECT_FALSE(SearchPickerList({}, QStringLiteral("张"), QStringLiteral("HY1")).rowsByKey);

    // A text found in one of twenty first members or more walks the table
    // instead, which finds a first page of them soonest; the same members.
    for (const MemberListQuery &q : searches) {
        // The choice looks at the data, which is why it needs the database. It may change how
        // members are found but never which ones or in what order, so the keys are compared before
        // the form is.
        const MemberListQuery walk = QuickestMemberQuery(db(), q);
        EXPECT_EQ(keys(walk), keys(q)) << q.where.toStdString();
        // 10 of 306 is below one in twenty (15.3), so the keyed query comes back unchanged. The
        // other three find at least 240 and switch to the walk.
        if (q.binds.value(0).toString() == QStringLiteral("%B01%")) {
            EXPECT_EQ(walk, q); // 10 of 306
        } else {
            EXPECT_FALSE(walk.rowsByKey) << walk.where.toStdString();
            // The keyed query already carries its alternative condition in walkWhere; choosing the
            // walk puts that text in place of where.
            EXPECT_EQ(walk.where, q.walkWhere);
            EXPECT_TRUE(planOf(db(), walk).contains(QStringLiteral("SCAN hyxx")));
        }
    }
    const MemberListQuery every = SearchMemberList({});
    // A search with nothing typed has no text to weigh, so it must come back as it was.
    EXPECT_EQ(QuickestMemberQuery(db(), every), every);
}

// Each range is tried with and without a card kind, because the extra condition changes both the
// binds and the number of members found.
TEST_F(MemberListData, AnExpiryRangeFindsFewMembersByItsIndexAndWalksTheTableForMany)
{
    // Ten cards expire in April 2024 (five of them stored-value cards), most
    // others in 2025; some never, some with no date at all (NULL), which no
    // range takes in.
    for (int i = 0; i < 300; ++i) {
        // i = 0, 30, ... 270 give 2024-04-01 to 2024-04-10. Of the rest, multiples of 7 get no
        // date, and the others the 15th of month i % 12 + 1 in 2025; i = 31 gives 2025-08-15.
        const QString dqrq = i % 30 == 0  ? QStringLiteral("2024-04-%1").arg(i / 30 + 1, 2, 10, QLatin1Char('0'))
                             : i % 7 == 0 ? QString()
                                          : QStringLiteral("2025-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        // The texts made by qPrintable() live until the end of this statement, long enough for
        // member() to copy them into bind values. Among the April cards, only i = 0, 60, 120, 180
        // and 240 are stored-value cards, since the other five are even.
        member({qPrintable(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'))),
                qPrintable(QStringLiteral("会员%1").arg(i)), "HY", "男", "可用",
                i % 60 == 0 || i % 2 ? "储值卡" : "折扣卡", "金卡", "", "", qPrintable(dqrq)},
               {0, 0, 0, 0, 0, 0});
    }
    // member() stores a missing date as an empty text, so NULL has to be set afterwards. B031
    // loses a real date, B049 and B070 an empty one.
    execSql(db(), QStringLiteral("update hyxx set dqrq=null where hykh in ('B031', 'B049', 'B070')"));

    const auto keys = [&](const MemberListQuery &q) {
        return keysOf(db(), q.select(QStringLiteral("id")) + QStringLiteral(" order by id"), q.binds);
    };
    // The limit is about 15 of 306 members. April finds ten at most; the first half of 2025 finds
    // 125, or 66 with the stored-value kind, so it walks in both cases.
    const struct {
        QDate from, to;
        bool walks; // one member in twenty or more is in the range
    } cases[] = {
        {QDate(2024, 4, 1), QDate(2024, 4, 30), false},  {QDate(2024, 4, 2), QDate(2024, 4, 2), false},
        {QDate(2024, 4, 11), QDate(2024, 4, 30), false}, // none
        {QDate(2000, 1, 1), QDate(2099, 12, 31), true},  {QDate(2025, 1, 1), QDate(2025, 6, 30), true},
    };
    for (const auto &c : cases) {
        for (const char *kind : {"", "储值卡"}) {
            MemberSearchForm f;
            f.expires = {true, c.from, c.to};
            f.choice(MemberSearchChoice::CardKind) = QString::fromUtf8(kind);
            const MemberListQuery q = built(f);
            const std::string trace = c.from.toString(Qt::ISODate).toStdString() + " " + kind;
            EXPECT_TRUE(q.rowsByKey) << trace;
            const QStringList plan = planOf(db(), q);
            // The index is expected for wide ranges too: built() returns the keyed form whatever
            // the range, and only QuickestMemberQuery() weighs how many members it finds.
            EXPECT_TRUE(plan.join(QLatin1Char('|')).contains(QStringLiteral("INDEX ix_hyxx_dqrq")))
                << trace << " " << plan.join(QLatin1Char('|')).toStdString();

            QString plainWhere = QStringLiteral("dqrq between ? and ?");
            QVariantList binds{c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate)};
            // The kind's placeholder is put before the range, so its value must be prepended;
            // binds are matched by position.
            if (*kind) {
                plainWhere = QStringLiteral("hyklx=? and ") + plainWhere;
                binds.prepend(QString::fromUtf8(kind));
            }
            const QList<qint64> expected =
                keysOf(db(), QStringLiteral("select id from hyxx where ") + plainWhere + QStringLiteral(" order by id"),
                       binds);
            EXPECT_EQ(keys(q), expected) << trace;

            // The same members either way; a wide range walks the table in key order.
            const MemberListQuery quickest = QuickestMemberQuery(db(), q);
            EXPECT_EQ(keys(quickest), expected) << trace;
            // A narrow range must keep the keyed form and a wide one must give it up, so this
            // fails for a wrong choice in either direction.
            EXPECT_EQ(quickest.rowsByKey, !c.walks) << trace;
            if (c.walks) {
                EXPECT_TRUE(planOf(db(), quickest).contains(QStringLiteral("SCAN hyxx"))) << trace;
            }
        }
    }
}

// ---------------------------------------------------------------- picker refusals

MemberRecord memberOf(const char *name, const char *kind, const char *status, const char *dqrq = "")
{
    // Builds a record in memory without a row behind it. An empty dqrq stands for a card that does
    // not expire.
    MemberRecord m;
    m.hykh = QStringLiteral("K1");
    m.hyxm = QString::fromUtf8(name);
    m.hyklx = QString::fromUtf8(kind);
    m.hyzt = QString::fromUtf8(status);
    m.dqrq = QString::fromUtf8(dqrq);
    return m;
}

TEST(MemberPick, RefusalsByPurposeAndMember)
{
    // The time is passed in so that results do not depend on the day the test runs. The card dated
    // 2024-03-10 already counts as expired at noon of that day.
    const QDateTime now(QDate(2024, 3, 10), QTime(12, 0, 0));
    const struct {
        const char *label;
        MemberRecord member;
    } members[] = {
        {"walk-in", memberOf("无卡客户", "折扣卡", "可用")},
        {"discount", memberOf("O'Neil", "折扣卡", "可用")},
        {"stored value", memberOf("100%_张", "储值卡", "可用")},
        {"count", memberOf("张_三", "计次卡", "可用")},
        {"stored value lost", memberOf("李四", "储值卡", "挂失")},
        {"stored value stopped", memberOf("王五", "储值卡", "停用")},
        {"stored value expired today", memberOf("赵六", "储值卡", "可用", "2024-03-10")},
        {"discount lost", memberOf("钱七", "折扣卡", "挂失")},
        {"stored value lost and expired", memberOf("孙八", "储值卡", "挂失", "2024-03-01")},
        {"walk-in stopped", memberOf("无卡客户", "折扣卡", "停用")},
    };
    // Each row of expected texts below has one entry per member, in the same order. An entry left
    // out becomes a null pointer, which reads as "" and so means "may be picked"; a new member
    // needs a text in every row.
    constexpr int N = sizeof(members) / sizeof(members[0]);

    // W = walk-in refusal of the purpose; "" = may be picked.
    const char *const walkInStatus = "“无卡客户”是系统默认客户，不能设置会员的状态！";
    const char *const walkInChange = "“无卡客户”是系统默认客户，不能换卡或补卡！";
    const char *const stoppedOrLost = "该会员已经停用或挂失，不能换卡或补卡！";
    const char *const walkInRecharge = "“无卡客户”是系统默认客户，不能充值！";
    const char *const discountRecharge = "“折扣卡”不能充值！";
    const char *const lostRecharge = "该会员卡已挂失，不能充值！";
    const char *const stoppedRecharge = "该会员卡已停用，不能充值！";
    const char *const walkInTransfer = "“无卡客户”是系统默认客户，不能转帐！";
    const char *const discountTransfer = "“折扣卡”不能转帐！";
    const char *const countTransfer = "“计次卡”不能转帐！";
    const char *const lostTransfer = "该会员卡已挂失，不能转帐！";
    const char *const stoppedTransfer = "该会员卡已停用，不能转帐！";
    const char *const storedOnly = "必须是储值卡才能转帐！";
    const char *const expired = "该会员已到期，不能进行积分兑换！";
    const char *const unusable = "该会员不可用，不能进行积分兑换！";

    // Where several reasons apply, the rows fix which is told. A lost and expired member is
    // refused a redemption for its expiry, and a lost discount card is refused a recharge for its
    // kind. Transfers differ by direction: a lost or stopped stored-value card may receive but not
    // give.
    const struct {
        MemberPickPurpose purpose;
        const char *expected[N];
    } purposes[] = {
        {MemberPickPurpose::PickMemberForRedemption,
         {"", "", "", "", unusable, unusable, expired, unusable, expired, unusable}},
        {MemberPickPurpose::PickMemberForStatus, {walkInStatus, "", "", "", "", "", "", "", "", walkInStatus}},
        {MemberPickPurpose::PickMemberForCardChange,
         {walkInChange, "", "", "", stoppedOrLost, stoppedOrLost, "", stoppedOrLost, stoppedOrLost, walkInChange}},
        {MemberPickPurpose::PickMemberForRecharge,
         {walkInRecharge, discountRecharge, "", "", lostRecharge, stoppedRecharge, "", discountRecharge, lostRecharge,
          walkInRecharge}},
        {MemberPickPurpose::PickMemberForTransferOut,
         {walkInTransfer, discountTransfer, "", countTransfer, lostTransfer, stoppedTransfer, "", discountTransfer,
          lostTransfer, walkInTransfer}},
        {MemberPickPurpose::PickMemberForTransferIn,
         {walkInTransfer, storedOnly, "", storedOnly, "", "", "", storedOnly, "", walkInTransfer}},
    };
    for (const auto &p : purposes)
        for (int i = 0; i < N; ++i) {
            const auto refusal = CheckMemberPick(p.purpose, members[i].member, now);
            const QString expected = QString::fromUtf8(p.expected[i]);
            // No refusal is read as an empty text, which compares equal to the "" of the table.
            EXPECT_EQ(refusal ? refusal->text : QString(), expected)
                << "purpose " << int(p.purpose) << ", " << members[i].label;
            if (refusal) {
                // Only the card change's refusal of a stopped or lost card is a plain notice.
                const auto icon =
                    expected == QString::fromUtf8(stoppedOrLost) ? RefusalIcon::Information : RefusalIcon::Warning;
                EXPECT_EQ(refusal->icon, icon) << members[i].label;
            }
        }

    // The one-argument form reads the program's clock.
    Clock::setFixed(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    // Member 6 expires on 2024-03-10. One second before midnight it may still be picked, and one
    // second after it may not, so the expiry date itself is no longer a valid day.
    EXPECT_FALSE(CheckMemberPick(MemberPickPurpose::PickMemberForRedemption, members[6].member));
    Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1)));
    EXPECT_TRUE(CheckMemberPick(MemberPickPurpose::PickMemberForRedemption, members[6].member));
    // The fixed time is shared by the whole program; left in place, it would reach tests that run
    // later.
    Clock::reset();
}

// ---------------------------------------------------------------- list commands

TEST(ListMember, RefusalsOfTheCurrentRow)
{
    // These commands act on a row of the list and do not share all texts with the picker: a lost
    // card's transfer is refused here with 该会员已挂失, there with 该会员卡已挂失.
    const QDateTime now(QDate(2024, 3, 10), QTime(12, 0, 0));
    const MemberRecord walkIn = memberOf("无卡客户", "折扣卡", "可用");
    const MemberRecord expiredWalkIn = memberOf("无卡客户", "折扣卡", "可用", "2024-03-01");
    const MemberRecord storedExpired = memberOf("O'Neil", "储值卡", "可用", "2024-03-10");
    const MemberRecord countLost = memberOf("100%_张", "计次卡", "挂失");
    const MemberRecord storedStopped = memberOf("张_三", "储值卡", "停用");
    const MemberRecord storedLost = memberOf("李四", "储值卡", "挂失");
    const MemberRecord discount = memberOf("王五", "折扣卡", "可用");

    using C = ListMemberCommand;
    // The kind is judged before the status for a transfer: countLost is told that 计次卡 cannot
    // transfer, not that it is lost. CancelLoss has no special text for the walk-in member, who is
    // refused simply for not being lost.
    const struct {
        C command;
        const MemberRecord &member;
        const char *expected;
    } cases[] = {
        {C::Edit, walkIn, "“无卡客户”是系统默认客户，不能被修改！"},
        {C::Edit, storedStopped, ""},
        {C::Delete, walkIn, "“无卡客户”是系统默认客户，不能删除！"},
        {C::RechargeFromList, walkIn, "“无卡客户”是系统默认客户，不能充值！"},
        {C::RechargeFromView, discount, "“折扣卡”不能充值！"},
        {C::RechargeFromList, countLost, "该会员卡已挂失，不能充值！"},
        {C::RechargeFromView, storedStopped, "该会员卡已停用，不能充值！"},
        {C::RechargeFromList, storedExpired, ""}, // expiry does not stop a recharge
        {C::Status, walkIn, "“无卡客户”是系统默认客户，不能设置会员的状态！"},
        {C::Status, storedLost, ""},
        {C::CardChange, walkIn, "“无卡客户”是系统默认客户，不能换卡或补卡！"},
        {C::CardChange, storedStopped, ""}, // the card change's save refuses it
        {C::Redemption, walkIn, ""},        // the walk-in member may redeem
        {C::Redemption, expiredWalkIn, "该会员已到期，不能进行积分兑换！"},
        {C::Redemption, storedExpired, "该会员已到期，不能进行积分兑换！"},
        {C::Redemption, countLost, "该会员不可用，不能进行积分兑换！"},
        {C::Transfer, walkIn, "“无卡客户”是系统默认客户，不能转帐！"},
        {C::Transfer, discount, "“折扣卡”不能转帐！"},
        {C::Transfer, countLost, "“计次卡”不能转帐！"},
        {C::Transfer, storedLost, "该会员已挂失，不能转帐！"},
        {C::Transfer, storedStopped, "该会员已停用，不能转帐！"},
        {C::Transfer, storedExpired, ""},
        {C::ReportLoss, walkIn, "“无卡客户”是系统默认客户，不能挂失！"},
        {C::ReportLoss, storedLost, "该会员已经挂失了！"},
        {C::ReportLoss, storedStopped, ""},
        {C::CancelLoss, walkIn, "该会员卡没有挂失！"},
        {C::CancelLoss, storedLost, ""},
        {C::PointsLog, walkIn, ""},
        {C::ZeroPoints, walkIn, ""},
    };
    for (const auto &c : cases) {
        const auto refusal = CheckListMember(c.command, c.member, now);
        EXPECT_EQ(refusal ? refusal->text : QString(), QString::fromUtf8(c.expected))
            << int(c.command) << " " << c.member.hyxm.toStdString();
        if (refusal) {
            // Unlike in the picker, every refusal in this table is a warning; the card change that
            // gives a plain notice there is let through here.
            EXPECT_EQ(refusal->icon, RefusalIcon::Warning);
        }
    }

    // The two places word the recharge's empty-list notice differently.
    EXPECT_EQ(EmptyListNotice(C::RechargeFromList).text, QStringLiteral("表格内没有要充值的会员数据！"));
    EXPECT_EQ(EmptyListNotice(C::RechargeFromView).text, QStringLiteral("表格内没有要充值的会员资料！"));
    // An empty list is not a refusal of a member, so its notice carries the information icon.
    EXPECT_EQ(EmptyListNotice(C::Edit).icon, RefusalIcon::Information);
}

// ---------------------------------------------------------------- red rows

TEST(DrawMemberRow, RedWhenNotUsableOrExpired)
{
    // The shared cases pair an expiry date with a time. With the status 可用 the colour follows the
    // expiry alone; with the other two the row is red whatever the date.
    for (const auto &c : zv::test::expiryCases()) {
        EXPECT_EQ(MemberRowDrawnRed(QStringLiteral("可用"), c.dqrq, c.now), c.expired) << c.label;
        EXPECT_TRUE(MemberRowDrawnRed(QStringLiteral("停用"), c.dqrq, c.now)) << c.label;
        EXPECT_TRUE(MemberRowDrawnRed(QStringLiteral("挂失"), c.dqrq, c.now)) << c.label;
        Clock::setFixed(c.now);
        // The form without a time must agree with the one above once the clock is set to the same
        // moment.
        EXPECT_EQ(MemberRowDrawnRed(QStringLiteral("可用"), c.dqrq), c.expired) << c.label;
    }
    Clock::reset();
    // An empty status is not 可用, so the row is red although no expiry date is set.
    EXPECT_TRUE(MemberRowDrawnRed(QString(), QString(), QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
}

TEST_F(MemberListData, RowOfASavedMemberAndItsRecord)
{
    // The card number is found in either letter case, but only when typed whole, as the last check
    // shows with A00.
    const auto row = LoadMemberRow(db(), QStringLiteral("a002"));
    // Must be an ASSERT: the next line reads through row, which holds nothing if the member was
    // not found.
    ASSERT_TRUE(row);
    const MemberRecord m = MemberFromRecord(*row);
    EXPECT_EQ(m.hykh, QStringLiteral("A002"));
    EXPECT_EQ(m.hyxm, QStringLiteral("100%_张"));
    EXPECT_EQ(m.hyzt, QStringLiteral("挂失"));
    // Stored as 100000 ten-thousandths, the balance must be read back as 10, while czcs is a plain
    // count and stays 1.
    EXPECT_EQ(m.knye_cs.toShortest(), QStringLiteral("10"));
    EXPECT_EQ(m.czcs, 1);
    EXPECT_FALSE(LoadMemberRow(db(), QStringLiteral("A00")));
}

} // namespace

} // namespace memberlists_test
