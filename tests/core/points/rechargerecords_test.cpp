/*
 * Checks which recharge rows the record statements list, in what order, and how typed criteria
 * narrow them. The fixture writes five rows to chongzhi. The tests run a key statement through
 * listed(), which reads the row IDs first and the shown columns second, and compare the resulting
 * text with what the fixture rows should give. A search takes the same path once buildSearch has
 * turned a criterion, found by its caption, into SQL text and bound values. Changing the time,
 * amount or remark of one fixture row therefore shifts the expected lists of several tests.
 */
#include "core/points/rechargerecords.h"

#include "pointsfixture.h"

#include <QSqlQuery>

namespace rechargerecords_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

class RechargeRecords : public zv::test::PointsTest
{
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        addMember({.hykh = QStringLiteral("1001"), .hyxm = QStringLiteral("O'Neil")});
        addMember({.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("百分之100%_")});
        addRow(QStringLiteral("2024-01-14 23:59:59"), QStringLiteral("1001"), QStringLiteral("50"),
               QStringLiteral("备注'一"));
        addRow(QStringLiteral("2024-01-15 00:00:00"), QStringLiteral("1002"), QStringLiteral("100"),
               QStringLiteral("满100%送_"));
        addRow(QStringLiteral("2024-01-16 23:59:59"), QStringLiteral("1001"), QStringLiteral("200"),
               QStringLiteral("满100送10"));
        // A card changed to a new number keeps its rows under the old one: they are not listed.
        addRow(QStringLiteral("2024-01-16 12:00:00"), QStringLiteral("OLD-9"), QStringLiteral("300"), QString());
        addRow(QStringLiteral("2024-01-17 00:00:00"), QStringLiteral("1002"), QStringLiteral("-20"),
               QStringLiteral("转出"));
    }
    void addRow(const QString &czid, const QString &hykh, const QString &czje, const QString &bz)
    {
        // One amount goes into both czje and sjczje, so a fixture row has no difference between
        // the two columns for a search to find.
        runQuery(db(),
                 QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values (?, ?, ?, ?, ?, ?)"),
                 {czid, hykh, money(czje), money(czje), operatorName(), bz});
    }
    // The rows a statement lists, as "czid|hykh|hyxm", in their order.
    QStringList listed(const criteria::SqlText &keys) const
    {
        // The statement's placeholders are positional, so the values must be bound in exactly the
        // order in which keys.binds holds them.
        QSqlQuery q = prepareQuery(db(), keys.sql);
        for (const QVariant &v : keys.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        QStringList out;
        // Without IDs there is nothing to put into the second statement's list, so the method
        // stops here with an empty result.
        if (ids.isEmpty())
            return out;
        QSqlQuery rows = runQuery(db(), RechargeRecordRowsByKey().arg(ids.join(QLatin1Char(','))));
        // The second query need not return rows in the order of the IDs. They are stored by ID and
        // read back along ids, which keeps the order of the key statement. An ID without a row
        // would give an empty string and fail the comparison.
        QHash<QString, QString> byId;
        while (rows.next())
            byId.insert(rows.value(0).toString(), rows.value(QStringLiteral("czid")).toString() + QLatin1Char('|') +
                                                      rows.value(QStringLiteral("hykh")).toString() + QLatin1Char('|') +
                                                      rows.value(QStringLiteral("hyxm")).toString());
        for (const QString &id : ids)
            out << byId.value(id);
        return out;
    }
    // The pointer leads into the list that RechargeRecordCriteria() returns, so it can be used
    // only while that list exists.
    static const criteria::Criterion *criterion(const QString &caption)
    {
        for (const RecordCriterion &c : RechargeRecordCriteria())
            if (c.criterion.caption == caption)
                return &c.criterion;
        ADD_FAILURE() << "no criterion " << caption.toStdString();
        return nullptr;
    }
    criteria::Search search(const QString &caption, const QString &text, bool fuzzy = true,
                            const QString &comparison = QString())
    {
        criteria::SearchInput in;
        in.criterion = criterion(caption);
        in.fuzzy = fuzzy;
        in.text = text;
        in.comparison = comparison;
        return criteria::buildSearch(RechargeRecordKeys(), in);
    }
};

} // namespace

TEST_F(RechargeRecords, AllRowsNewestFirstWithoutCardsNoMemberHas)
{
    EXPECT_EQ(listed(criteria::compose(RechargeRecordKeys(), {})),
              (QStringList{"2024-01-17 00:00:00|1002|百分之100%_", "2024-01-16 23:59:59|1001|O'Neil",
                           "2024-01-15 00:00:00|1002|百分之100%_", "2024-01-14 23:59:59|1001|O'Neil"}));
    EXPECT_EQ(listed(criteria::compose(RechargeRecordKeysOfMember(QStringLiteral("1001")), {})),
              (QStringList{"2024-01-16 23:59:59|1001|O'Neil", "2024-01-14 23:59:59|1001|O'Neil"}));
    EXPECT_TRUE(listed(criteria::compose(RechargeRecordKeysOfMember(QStringLiteral("OLD-9")), {})).isEmpty());
}

TEST_F(RechargeRecords, SearchesTakeTypedTextLiterally)
{
    struct Case {
        const char *caption, *text;
        bool fuzzy;
        QStringList cards;
    };
    // Only the name and remark of 1002 contain % and _. If these acted as wildcards, the rows of
    // 1001 would appear as well. The number 100 finds no card exactly but is part of 1001 and
    // 1002.
    const Case cases[] = {
        {"会员姓名", "'", true, {"1001", "1001"}},
        {"会员姓名", "O'Neil", false, {"1001", "1001"}},
        {"会员姓名", "%", true, {"1002", "1002"}},
        {"会员姓名", "_", true, {"1002", "1002"}},
        {"备注", "100%", true, {"1002"}},
        {"备注", "_", true, {"1002"}},
        {"备注", "'", true, {"1001"}},
        {"会员卡号", "", true, {"1002", "1001", "1002", "1001"}},
        {"会员卡号", "100", false, {}},
        {"会员卡号", "100", true, {"1002", "1001", "1002", "1001"}},
        {"会员卡类型", "储值卡", false, {"1002", "1001", "1002", "1001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.text);
        QStringList cards;
        for (const QString &row :
             listed(zv::test::passed(search(QString::fromUtf8(c.caption), QString::fromUtf8(c.text), c.fuzzy))))
            cards << row.section(QLatin1Char('|'), 1, 1);
        EXPECT_EQ(cards, c.cards);
    }
}

TEST_F(RechargeRecords, TimeTakesWholeDaysAndAmountsCompareAsMoney)
{
    // Both end days count in full: 23:59:59 on the 16th is in, while 23:59:59 on the 14th and
    // 00:00:00 on the 17th are out.
    criteria::SearchInput in;
    in.criterion = criterion(QStringLiteral("充值时间"));
    in.from = QDate(2024, 1, 15);
    in.to = QDate(2024, 1, 16);
    EXPECT_EQ(listed(zv::test::passed(criteria::buildSearch(RechargeRecordKeys(), in))),
              (QStringList{"2024-01-16 23:59:59|1001|O'Neil", "2024-01-15 00:00:00|1002|百分之100%_"}));

    // Of 50, 100, 200 and -20, only 100 and 200 qualify. Compared as text, 50 would pass too,
    // because 5 sorts after 1.
    QStringList amounts;
    for (const QString &row : listed(
             zv::test::passed(search(QStringLiteral("充值金额"), QStringLiteral("100"), true, QStringLiteral(">=")))))
        amounts << row.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(amounts, (QStringList{"2024-01-16 23:59:59", "2024-01-15 00:00:00"}));
    EXPECT_EQ(listed(zv::test::passed(
                         search(QStringLiteral("实际金额或次数"), QStringLiteral("-20"), true, QStringLiteral("="))))
                  .size(),
              1);
    // An amount without a comparison sign is refused; no default sign is assumed.
    EXPECT_TRUE(search(QStringLiteral("充值金额"), QStringLiteral("100"), true, QString()).refused());
}

} // namespace rechargerecords_test
