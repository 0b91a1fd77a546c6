/*
 * Checks what MemberRecordSearch finds in redemption lines and recharge rows, above all when
 * nothing is typed. The fixture leaves one saved and one pending line in jifen, and three rows in
 * chongzhi whose remarks are empty, filled and NULL. For each case, cards() finds the criterion by
 * caption, runs the key statement and turns the IDs into card numbers. A case therefore only names
 * the cards it expects, in order and with repeats.
 */
#include "core/points/rechargerecords.h"
#include "core/points/recordsearch.h"
#include "core/points/redemption.h"
#include "core/points/redemptionrecords.h"

#include "redemptionfixture.h"

#include <QSqlQuery>

namespace recordsearch_test
{

using namespace zv;
using namespace zv::points;

namespace
{

class RecordSearch : public zv::test::RedemptionTest
{
protected:
    void SetUp() override
    {
        RedemptionTest::SetUp();
        addMember({.hykh = QStringLiteral("1001"), .hyxm = QStringLiteral("张三")});
        addMember({.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("李四")});
        addGift(QStringLiteral("GA"), QStringLiteral("水杯"), 10, 100, QStringLiteral("6901"));
        addGift(QStringLiteral("GB"), QStringLiteral("雨伞"), 10, 300);
        // 1001 took a cup with a barcode; 1002 has an umbrella without one still pending.
        runQuery(db(), QStringLiteral("update hyxx set hyjf=1000000 where hykh='1001'"));
        const QString saved = batchAt(moment());
        pend(saved, QStringLiteral("1001"), QStringLiteral("GA"), 1, 100);
        // Member 1001 was given hyjf 1000000, which is 100 points because stored amounts are
        // scaled by 10000. That pays for exactly one cup. Saving also fills in the operator, which
        // leaves the later line of 1002 as the only one without.
        ASSERT_TRUE(SaveRedemption(db(), saved, QStringLiteral("1001"), operatorName()).saved());
        // One second later gives this line a mark of its own, so it does not belong to the batch
        // just saved.
        pend(batchAt(moment().addSecs(1)), QStringLiteral("1002"), QStringLiteral("GB"), 1, 300);
        // Recharges of 1001 with an empty and with an unset remark, one of 1002 with a remark.
        for (const auto &[card, remark] :
             {std::pair{"1001", QVariant(QStringLiteral(""))}, std::pair{"1002", QVariant(QStringLiteral("满100送10"))},
              std::pair{"1001", QVariant()}})
            runQuery(db(),
                     QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) "
                                    "values ('2024-01-15 10:00:00', ?, 1000000, 1000000, ?, ?)"),
                     {QString::fromLatin1(card), operatorName(), remark});
    }

    // The cards of the rows a search lists, in their order.
    QStringList cards(bool redemption, const char *caption, const char *typed, bool fuzzy) const
    {
        const criteria::Criterion *criterion = nullptr;
        // Redemption criteria are plain Criterion objects, while the recharge ones are wrapped in
        // RecordCriterion, hence the two loops. The pointer is used after its loop, so the lists
        // must outlive it.
        if (redemption) {
            for (const criteria::Criterion &c : RedemptionRecordCriteria())
                if (c.caption == QString::fromUtf8(caption))
                    criterion = &c;
        } else {
            for (const RecordCriterion &c : RechargeRecordCriteria())
                if (c.criterion.caption == QString::fromUtf8(caption))
                    criterion = &c.criterion;
        }
        if (!criterion) {
            ADD_FAILURE() << "no criterion " << caption;
            return {};
        }
        criteria::SearchInput in;
        in.criterion = criterion;
        in.fuzzy = fuzzy;
        in.text = QString::fromUtf8(typed);
        const criteria::SqlText keys =
            zv::test::passed(MemberRecordSearch(redemption ? RedemptionRecordKeys() : RechargeRecordKeys(), in));
        QSqlQuery q = prepareQuery(db(), keys.sql);
        for (const QVariant &v : keys.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        // The key statement's first column is the row ID in the searched table. Looking up the
        // card for one ID at a time keeps the order of the search.
        const QString card = redemption ? QStringLiteral("select hykh from jifen where ID=?")
                                        : QStringLiteral("select hykh from chongzhi where ID=?");
        while (q.next())
            out << value(card, {q.value(0)}).toString();
        return out;
    }
};

} // namespace

TEST_F(RecordSearch, AnExactSearchWithNothingTypedFindsTheEmptyTexts)
{
    struct Case {
        bool redemption;
        const char *caption, *typed;
        bool fuzzy;
        QStringList cards;
    };
    // An exact search for nothing matches both an empty text and NULL, and typed blanks count as
    // nothing. A fuzzy search for nothing sets no limit and lists all rows. Since every row has a
    // card number, the exact blank search on that column finds none. The three recharge rows share
    // one czid, and their cards 1001, 1002, 1001 read the same in both directions, so these cases
    // do not show which of the equal times comes first.
    const Case cases[] = {
        // Redemption lines: the umbrella has no barcode; the pending line has no operator yet.
        {true, "条形码", "", false, {"1002"}},
        {true, "条形码", "  ", false, {"1002"}},
        {true, "条形码", "", true, {"1002", "1001"}},
        {true, "条形码", "6901", false, {"1001"}},
        {true, "操作员", "", false, {"1002"}},
        {true, "会员卡号", "", false, {}},
        // Recharge rows: 1001's have no remark, the newer one not even an empty one.
        {false, "备注", "", false, {"1001", "1001"}},
        {false, "备注", "满100送10", false, {"1002"}},
        {false, "备注", "", true, {"1001", "1002", "1001"}},
        {false, "会员卡号", "", false, {}},
        {false, "会员卡号", "", true, {"1001", "1002", "1001"}},
        {false, "操作员", "", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.redemption ? "redemption " : "recharge ") + c.caption +
                     (c.fuzzy ? " fuzzy" : " exact"));
        EXPECT_EQ(cards(c.redemption, c.caption, c.typed, c.fuzzy), c.cards);
    }
}

} // namespace recordsearch_test
