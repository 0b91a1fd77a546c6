#include "dbfixture.h"
#include "util/gridreader.h"
#include "util/sql.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace gridreader_test
{

using namespace zv;

namespace
{

class Reader : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Transaction t(db());
        QSqlQuery q = prepareQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values "
                                                        "('2024-03-01 09:00:00', '房租', '收入', ?, 'a', '')"));
        for (int i = 1; i <= Rows; ++i) {
            q.bindValue(0, i);
            execQuery(q);
        }
        t.commit();
    }
    // Waits until the statement has ended and its rows are with the reading thread.
    static void waitEnded(BackgroundQuery &query)
    {
        query.wait();
        QCoreApplication::processEvents();
    }
    static constexpr int Rows = 1000;
    const QString m_keys = QStringLiteral("select srje from szjl order by srje desc");
};

TEST_F(Reader, KeysAreTakenInPiecesInTheStatementsOrderAndEndWithTheLast)
{
    BackgroundQuery query(db(), m_keys, {}, BackgroundQuery::Result::Keys, [] {});
    waitEnded(query);
    std::vector<qint64> all;
    std::vector<std::size_t> pieces;
    for (;;) {
        const BackgroundQuery::Taken t = query.take(300);
        all.insert(all.end(), t.keys.begin(), t.keys.end());
        pieces.push_back(t.keys.size());
        // The statement has ended, but not for the caller until every key has been taken.
        EXPECT_EQ(t.finished, !t.more);
        EXPECT_TRUE(t.error.isEmpty());
        if (!t.more)
            break;
    }
    EXPECT_EQ(pieces, (std::vector<std::size_t>{300, 300, 300, 100}));
    ASSERT_EQ(all.size(), std::size_t(Rows));
    for (int i = 0; i < Rows; ++i)
        EXPECT_EQ(all[std::size_t(i)], Rows - i) << "row " << i;
    // Nothing is left, and the end is told again.
    const BackgroundQuery::Taken after = query.take(300);
    EXPECT_TRUE(after.keys.empty());
    EXPECT_FALSE(after.more);
    EXPECT_TRUE(after.finished);
}

TEST_F(Reader, TakingEverythingAtOnceGivesEveryKeyAndTheEnd)
{
    BackgroundQuery query(db(), m_keys, {}, BackgroundQuery::Result::Keys, [] {});
    waitEnded(query);
    const BackgroundQuery::Taken t = query.take();
    EXPECT_EQ(t.keys.size(), std::size_t(Rows));
    EXPECT_FALSE(t.more);
    EXPECT_TRUE(t.finished);
}

TEST_F(Reader, AFailedStatementEndsWithItsErrorOnceItsKeysAreTaken)
{
    BackgroundQuery query(db(), QStringLiteral("select nothing from nowhere"), {}, BackgroundQuery::Result::Keys,
                          [] {});
    waitEnded(query);
    const BackgroundQuery::Taken t = query.take(10);
    EXPECT_TRUE(t.keys.empty());
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(t.error.isEmpty());
}

} // namespace

} // namespace gridreader_test
